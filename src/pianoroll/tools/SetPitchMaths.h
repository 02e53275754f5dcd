#pragma once
#include <juce_core/juce_core.h>

#include <optional>

/** Reading and showing exact pitches: note names with cents and frequencies. Pitches are
    MIDI numbers with a fraction (60 = "C5"). */
namespace vt::roll
{
/** "C5", "g#4", "Eb3 -20", "C4 +40¢", "B-1", "C10": letter, optional sharp or flat, optional
    octave of up to three digits (negative with "-"; 5 when left out), optional signed cents.
    Nothing for a text that is not a note name, or cents that are not finite or beyond ±1200.
    The result may lie outside 0..127 ("F#-1" is -6): callers check the range. */
std::optional<double> parseNoteName (const juce::String& text);

/** A typed number that is finite (leading spaces allowed); nothing for empty or other text. */
std::optional<double> parseFiniteNumber (const juce::String& text);

/** The pitch of a frequency against a reference for A4 (MIDI 69). */
double pitchOfFrequency (double hz, double referenceHz) noexcept;
double frequencyOfPitch (double pitch, double referenceHz) noexcept;

/** "1046.5 Hz" from 1000 Hz up, else two decimals: "261.63 Hz". */
juce::String frequencyText (double hz);

inline constexpr double minReferenceHz = 1.0, maxReferenceHz = 20000.0;
} // namespace vt::roll
