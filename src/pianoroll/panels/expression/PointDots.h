#pragma once
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace vt::roll::expr
{
/** A lane point's dot: a disc of radius e with a ring of `ring` px around its edge, drawn as a
    larger disc in the ring colour under a smaller one in the fill colour. */
void paintPointDot (juce::Graphics&, juce::Point<float> centre, float e, float ring, juce::Colour ringColour, juce::Colour fillColour);

/** Dots of one look, stamped from pictures instead of filled disc by disc. A picture is drawn
    on first use for each of 8 × 8 places of the centre within a pixel, so a stamp lands within
    1/16 px of the true centre; one image copy per point replaces two disc fills, which matters
    on lanes of thousands of points. Changing the look throws the pictures away. */
class PointDotStamps
{
public:
    /** Leaves the Graphics' colour opaque. */
    void draw (juce::Graphics&, juce::Point<float> centre, float e, float ring, juce::Colour ringColour, juce::Colour fillColour);

    /** Pictures drawn since the stamps were made (tests watch it). */
    int picturesDrawn() const noexcept { return drawn; }

private:
    static constexpr int phases = 8;
    static constexpr int side = 16; ///< room for dots up to 6.5 px from the centre with their edge

    std::array<juce::Image, phases * phases> pictures;
    float lookE = 0.0f, lookRing = 0.0f;
    std::uint32_t lookRingColour = 0, lookFillColour = 0;
    int drawn = 0;
};
} // namespace vt::roll::expr
