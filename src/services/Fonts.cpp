#include "services/Fonts.h"

#include "EmbeddedResources.h"

#include <array>
#include <cmath>
#include <vector>
#include <mutex>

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

/** The embedded face with its missing characters (the music notes, warning sign and arrows the
    interface uses) taken from an installed face that has them, so they never draw as the empty
    box of the embedded face. Every character the embedded face has keeps its outline, advance
    and kerning exactly. */
class FaceWithFallback final : public juce::CustomTypeface
{
public:
    FaceWithFallback (juce::Typeface::Ptr embedded, juce::Typeface::Ptr fallbackFace)
        : primary (std::move (embedded)), fallback (std::move (fallbackFace))
    {
        setCharacteristics (primary->getName(), primary->getStyle(), primary->getAscent(), L' ');
        // A private-use character no interface face defines gives the embedded face's empty box.
        missingBox = outlineOf (*primary, (juce::juce_wchar) 0xf8ff);
    }

protected:
    bool loadGlyphIfPossible (juce::juce_wchar c) override
    {
        juce::Path shape = outlineOf (*primary, c);
        float advance = advanceOf (*primary, c);
        if (c > 0x7f && shape == missingBox && ! missingBox.isEmpty() && fallback != nullptr)
        {
            auto other = outlineOf (*fallback, c);
            if (! other.isEmpty())
            {
                // Same em: both faces' outlines are in units of their own ascent plus descent.
                shape = std::move (other);
                advance = advanceOf (*fallback, c);
                addGlyph (c, shape, advance);
                return true; // no kerning against the embedded face's letters
            }
        }
        addGlyph (c, shape, advance);
        addKerningWithLoaded (c, advance);
        return true;
    }

private:
    static juce::Path outlineOf (juce::Typeface& face, juce::juce_wchar c)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        juce::Path p;
        if (! glyphs.isEmpty())
            face.getOutlineForGlyph (glyphs.getFirst(), p);
        return p;
    }

    static float advanceOf (juce::Typeface& face, juce::juce_wchar c)
    {
        return face.getStringWidth (juce::String::charToString (c));
    }

    void addKerningWithLoaded (juce::juce_wchar c, float advance)
    {
        for (const auto other : loaded)
        {
            const auto pairWidth = [this] (juce::juce_wchar a, juce::juce_wchar b)
            { return primary->getStringWidth (juce::String::charToString (a) + juce::String::charToString (b)); };
            const auto otherAdvance = advanceOf (*primary, other);
            if (const auto k = pairWidth (c, other) - advance - otherAdvance; std::abs (k) > 1.0e-6f)
                addKerningPair (c, other, k);
            if (const auto k = pairWidth (other, c) - advance - otherAdvance; std::abs (k) > 1.0e-6f)
                addKerningPair (other, c, k);
        }
        loaded.push_back (c);
    }

    juce::Typeface::Ptr primary, fallback;
    juce::Path missingBox;
    std::vector<juce::juce_wchar> loaded;
};

juce::Typeface::Ptr fallbackFace()
{
    for (const auto* name : { "DejaVu Sans", "Noto Sans Symbols2", "FreeSans" })
    {
        const juce::Font f (name, 12.0f, juce::Font::plain);
        if (auto face = juce::Typeface::createSystemTypefaceFor (f); face != nullptr && face->getName() == name)
            return face;
    }
    return nullptr;
}

juce::Typeface::Ptr load (Weight w)
{
    if (const auto* r = vt::resources::find (fileFor (w)))
        if (auto face = juce::Typeface::createSystemTypefaceFor (r->data, r->size))
            return new FaceWithFallback (face, fallbackFace());
    return nullptr;
}

struct LoadedFaces
{
    std::mutex mutex;
    std::array<juce::Typeface::Ptr, 3> faces;
    bool loaded = false;
};

LoadedFaces& loadedFaces()
{
    static LoadedFaces instance;
    return instance;
}
} // namespace

juce::Typeface::Ptr typeface (Weight w)
{
    // Loaded on first use; the framework keeps typefaces reference counted.
    auto& cache = loadedFaces();
    const std::lock_guard lock (cache.mutex);
    if (! cache.loaded)
    {
        cache.faces = { load (Weight::regular), load (Weight::semiBold), load (Weight::bold) };
        cache.loaded = true;
    }
    return cache.faces[static_cast<size_t> (w)];
}

void releaseTypefaces()
{
    auto& cache = loadedFaces();
    const std::lock_guard lock (cache.mutex);
    cache.faces = {};
    cache.loaded = false;
}

bool haveEmbeddedFace() { return typeface (Weight::regular) != nullptr; }

juce::Font make (Weight w, float height)
{
    if (auto face = typeface (w))
        return juce::Font (face).withHeight (height);
    juce::Font f (juce::Font::getDefaultSansSerifFontName(), height,
                  w == Weight::regular ? juce::Font::plain : juce::Font::bold);
    return f;
}
} // namespace vt::fonts
