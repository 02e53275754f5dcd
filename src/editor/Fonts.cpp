/*
 * Builds fonts from typefaces embedded as resources, with the system sans-serif as fallback. The
 * first call of typeface loads all three weights; a resource that is not found stays a null entry,
 * which tells make to fall back.
 */
#include "editor/Fonts.h"

#include "EmbeddedResources.h"

namespace vt::fonts
{
namespace
{
const char* fileFor (Weight w)
{
    switch (w)
    {
        case Weight::semiBold: return "Rajdhani-SemiBold.otf";
        case Weight::bold: return "Rajdhani-Bold.otf";
        case Weight::regular: break;
    }
    return "Rajdhani-Regular.otf";
}

juce::Typeface::Ptr load (Weight w)
{
    if (const auto* r = vt::resources::find (fileFor (w)))
        return juce::Typeface::createSystemTypefaceFor (r->data, r->size);
    return nullptr;
}
} // namespace

juce::Typeface::Ptr typeface (Weight w)
{
    // Created once per process; the framework keeps typefaces reference counted.
    static const juce::Typeface::Ptr faces[3] = { load (Weight::regular), load (Weight::semiBold), load (Weight::bold) };
    // The array's order must match Weight: regular 0, semiBold 1, bold 2.
    return faces[static_cast<int> (w)];
}

bool haveEmbeddedFace() { return typeface (Weight::regular) != nullptr; }

juce::Font make (Weight w, float height)
{
    if (auto face = typeface (w))
        return juce::Font (face).withHeight (height);
    // The fallback knows two styles, so semiBold comes out as bold.
    juce::Font f (juce::Font::getDefaultSansSerifFontName(), height,
                  w == Weight::regular ? juce::Font::plain : juce::Font::bold);
    return f;
}
} // namespace vt::fonts
