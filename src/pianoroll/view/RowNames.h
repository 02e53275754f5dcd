#pragma once
#include <juce_core/juce_core.h>

/** Row classes and names of the piano roll for 12 and other divisions of the octave. The
    roll always has one row per semitone; the division only changes how rows look and read. */
namespace vt::roll
{
/** The division step of a pitch: round(pitch class x N / 12), wrapped into 0..N-1. */
int divisionStep (int pitch, int divisions) noexcept;
/** With 12 divisions the sharps; otherwise the odd division steps. */
bool isBlackKeyRow (int pitch, int divisions) noexcept;
/** "C5" for 60, "C0" for 0. */
juce::String noteName (int pitch);
/** A custom name when given, else the note name (12), the division's own names (19, 24, 31)
    or the step number, a middle dot and the octave ("1·5"). */
juce::String rowName (int pitch, int divisions, const juce::String& customName = {});
} // namespace vt::roll
