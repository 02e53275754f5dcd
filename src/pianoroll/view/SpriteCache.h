#pragma once
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace vt::roll
{
/** Small pictures of chrome elements (a button with its shadow and icon), kept by what they
    were painted from: an element drawn as it was last frame is copied, not painted again.

    The key must hold everything the painter reads besides the area. The picture keeps the
    area's place within a pixel, so a copy lands exactly where painting would, and the same
    key always gives the same pixels. */
class SpriteCache
{
public:
    static constexpr size_t maxSprites = 256;

    using Paint = std::function<void (juce::Graphics&)>;

    /** Draws what `paint` draws (at screen coordinates) inside `area`, nothing outside it. */
    void draw (juce::Graphics&, juce::Rectangle<float> area, std::vector<double> key, const Paint&);

    size_t spritesHeld() const noexcept { return sprites.size(); }
    /** Pictures painted since the cache was made (tests watch it). */
    std::int64_t spritesPainted() const noexcept { return painted; }

private:
    struct Sprite
    {
        juce::Image image; ///< null when the painter left the area empty
        std::uint64_t lastUse = 0;
    };
    std::map<std::vector<double>, Sprite> sprites;
    std::uint64_t uses = 0;
    std::int64_t painted = 0;
};
} // namespace vt::roll
