#pragma once
#include <juce_core/juce_core.h>

#include <array>

/** The twelve scales of the scale highlight and scale lock, and snapping to them. */
namespace vt::roll
{
constexpr int numScales = 12;

/** The scale's name ("Major (Ionian)" ...); an index out of range gives the first. */
juce::String scaleName (int scaleIndex);
/** True when the degree (semitones above the root, 0..11) belongs to the scale. */
bool scaleHasDegree (int scaleIndex, int degree) noexcept;

struct ScaleSettings
{
    bool highlightOn = false;
    bool lock = false;
    int root = 0;
    int index = 0;
};

bool isPitchInScale (int pitch, const ScaleSettings&) noexcept;

/** With highlight and lock on, an out-of-scale pitch moves to the nearest in-scale pitch in
    0..127; at equal distance the stronger degree wins (root, fifth, third, others), the
    lower pitch on a tie. Otherwise the pitch comes back unchanged. */
int snapPitchToScale (int pitch, const ScaleSettings&) noexcept;
} // namespace vt::roll
