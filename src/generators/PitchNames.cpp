/*
 * Turns pitches into text: the sounding pitch is rounded to its nearest semitone for the name and
 * octave, and what is left over is shown in cents.
 */
#include "generators/PitchNames.h"

#include "generators/Tuning.h"

#include <cmath>

juce::String pitchClassName (int i)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names[((i % 12) + 12) % 12];
}

juce::String noteNameWithCents (int basePitch, double semitoneOffset)
{
    const double sounding = basePitch + semitoneOffset;
    if (! std::isfinite (sounding))
        return pitchClassName (basePitch) + juce::String (basePitch / 12);

    const int p = vt::nearestInt (sounding);
    const juce::String name = pitchClassName (p) + juce::String (p / 12);
    const double c = (sounding - p) * 100.0;
    if (std::abs (c) < 0.5)
        return name;

    // A negative number brings its own minus sign, so only the plus is added: 69.14 gives "A5
    // +14¢".
    return name + (c > 0 ? " +" : " ") + juce::String (vt::nearestInt (c)) + juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));
}
