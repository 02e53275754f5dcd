/*
 * Splits a one-line bar into button rectangles and supplies the colour pulse for a listening
 * state, all as plain functions without state. The layout reserves the right end for "New Synth"
 * first, centres the remaining group in what is left, then corrects that group for the name's
 * width. The glow works in two calls per tick: the phase is advanced, then turned into two alphas.
 */
#include "instrument_panels/MappingStripLayout.h"

#include <cmath>

namespace vt::panels
{
MappingStripLayout layoutMappingStrip (int w, int h, bool hasName, float nameWidth) noexcept
{
    MappingStripLayout l;
    int c = w < 13 ? 0 : w - 12;
    const int b = h < 9 ? 0 : h - 8;
    if (hasName)
    {
        const int n = std::min (72, c);
        l.newSynth = { w - 6 - n, 4, n, b };
        c -= n;
        c -= std::min (4, c);
    }
    int m = std::min (c / 3, 180);
    // At w 800 without a name, c is 788 and m 180, so o is 234: help starts at 270 and clear ends
    // at 590.
    int o = (c - m - 140) / 2;
    if (hasName)
    {
        l.guide = { static_cast<int> (nameWidth + 10.0f) + 10, 4, 24, b };
        // A long name pushes the centred group right, clear of the guide button; the slot box
        // gives up what would then run into "New Synth".
        if (const int shift = l.guide.getRight() + 4 - (o + 36); shift > 0)
        {
            o += shift;
            // Uses the already shifted o: clear ends at o + m + 176, so this bound keeps it within
            // c.
            m = std::max (0, std::min (m, c - o - 176));
        }
    }
    l.help = { o + 36, 4, 24, b };
    l.slots = { o + 64, 4, m, b };
    l.learn = { o + m + 68, 4, 80, b };
    l.clear = { o + m + 152, 4, 24, b };
    return l;
}

float advanceGlowPhase (float phase) noexcept
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    phase += 0.12f;
    if (phase > twoPi)
        phase -= twoPi;
    return phase;
}

std::pair<int, int> learnGlowAlphas (float phase) noexcept
{
    // g swings between 0.05 and 0.55, giving inner alphas of 13 to 140 and outer ones of 5 to 56.
    const double g = 0.25 * std::sin (static_cast<double> (phase)) + 0.3;
    const auto alpha = [] (double v) { return std::clamp (static_cast<int> (std::lround (v)), 0, 255); };
    return { alpha (255.0 * g), alpha (255.0 * 0.4 * g) };
}

juce::String generalMpeTips()
{
    return "No specific MPE guide available for this synth.\n\nGeneral tips:\n- Enable MPE mode in the synth's settings\n"
           "- Set MPE pitch bend range to 48 semitones\n- Ensure your DAW passes MPE data to the plugin";
}
} // namespace vt::panels
