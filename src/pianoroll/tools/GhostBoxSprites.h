#pragma once
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vt::roll
{
/** Draws the translucent rounded boxes of a ghost (fill, then a one-pixel outline) from small
    images rendered once per box size, colours and position within a pixel, so a ghost of a
    hundred equal boxes costs a hundred image copies instead of two hundred path fills.

    Positions are taken to an eighth of a pixel; boxes too large to be worth an image are drawn
    directly. Used on the message thread. */
class GhostBoxSprites
{
public:
    /** Draws the box as drawBoxDirectly would (to within an eighth of a pixel's position). */
    void draw (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour fill, juce::Colour outline);

    /** The box drawn as paths: the look the images copy. */
    static void drawBoxDirectly (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour fill, juce::Colour outline);

    /** Images kept (each a few hundred pixels); the oldest go past a bound. */
    size_t size() const noexcept { return sprites.size(); }

private:
    struct Key
    {
        float width = 0.0f, height = 0.0f;
        juce::uint32 fill = 0, outline = 0;
        int phaseX = 0, phaseY = 0;
        bool operator== (const Key&) const = default;
    };
    std::vector<std::pair<Key, juce::Image>> sprites;
};
/** What the chord ghost keeps between paints: its box images, and the info box's texts as
    last measured with their widths. */
struct ChordGhostCache
{
    GhostBoxSprites sprites;
    juce::StringArray texts;
    float textWidth = 0.0f, boxWidth = 0.0f;
};
} // namespace vt::roll
