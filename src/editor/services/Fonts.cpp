/*
 * Serves three weights of an embedded typeface and builds sized fonts from them. make() asks
 * typeface(), which fills one shared cache under a mutex on its first call; where a face could not
 * be loaded, make() uses the default sans-serif font instead. releaseTypefaces() empties the
 * cache, and the next request fills it again.
 */
#include "editor/services/Fonts.h"

#include "EmbeddedResources.h"

#include <array>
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

juce::Typeface::Ptr load (Weight w)
{
    if (const auto* r = vt::resources::find (fileFor (w)))
        return juce::Typeface::createSystemTypefaceFor (r->data, r->size);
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
        // The order must match the numeric values of Weight, because the lookup below indexes the
        // array with them. A face that failed to load stays null and is not tried again until
        // releaseTypefaces() clears the flag.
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
