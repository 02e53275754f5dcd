#include "pianoroll/tools/GhostBoxSprites.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
namespace
{
constexpr int phasesPerPixel = 8;
/** Room left of and above the box in its image: the outline reaches half a pixel out. */
constexpr int margin = 1;
/** Boxes larger than this are drawn directly (there are few of them, and their images would be large). */
constexpr float largestSpriteSide = 96.0f;
constexpr size_t maxSprites = 64;
} // namespace

void GhostBoxSprites::drawBoxDirectly (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour fill, juce::Colour outline)
{
    g.setColour (fill);
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (box, 2.0f, 1.0f);
}

void GhostBoxSprites::draw (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour fill, juce::Colour outline)
{
    // Images are drawn pixel for pixel: under a scaling transform the paths draw sharper.
    if (std::abs (g.getInternalContext().getPhysicalPixelScaleFactor() - 1.0f) > 1.0e-6f || box.getWidth() > largestSpriteSide || box.getHeight() > largestSpriteSide || ! std::isfinite (box.getX())
        || ! std::isfinite (box.getY()) || std::abs (box.getX()) > 1.0e6f || std::abs (box.getY()) > 1.0e6f)
        return drawBoxDirectly (g, box, fill, outline);

    // Whole pixels place the image; the fraction (in eighths) chooses which image.
    auto split = [] (float v, int& whole, int& phase)
    {
        const float floor = std::floor (v);
        phase = juce::roundToInt ((v - floor) * static_cast<float> (phasesPerPixel));
        whole = static_cast<int> (floor) + phase / phasesPerPixel;
        phase %= phasesPerPixel;
    };
    int x = 0, y = 0;
    Key key { box.getWidth(), box.getHeight(), fill.getARGB(), outline.getARGB(), 0, 0 };
    split (box.getX(), x, key.phaseX);
    split (box.getY(), y, key.phaseY);

    auto found = std::find_if (sprites.begin(), sprites.end(), [&] (const auto& s) { return s.first == key; });
    if (found == sprites.end())
    {
        if (sprites.size() >= maxSprites)
            sprites.erase (sprites.begin());
        // The box starts under an eighth short of a pixel past the margin; its outline ends half a pixel past it.
        const int w = static_cast<int> (std::ceil (key.width + 1.5f)) + margin;
        const int h = static_cast<int> (std::ceil (key.height + 1.5f)) + margin;
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics ig (image);
            const float step = 1.0f / static_cast<float> (phasesPerPixel);
            drawBoxDirectly (ig, { static_cast<float> (margin) + static_cast<float> (key.phaseX) * step,
                                   static_cast<float> (margin) + static_cast<float> (key.phaseY) * step, key.width, key.height },
                             fill, outline);
        }
        sprites.emplace_back (key, image);
        found = sprites.end() - 1;
    }
    g.drawImageAt (found->second, x - margin, y - margin);
}
} // namespace vt::roll
