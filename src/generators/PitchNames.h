#pragma once

#include <juce_core/juce_core.h>

// Sharp name of a pitch class ("C", "C#", ... "B"); any integer is taken modulo 12.
juce::String pitchClassName (int i);

// A pitch label with its deviation from the nearest semitone: "C5" when within
// half a cent, else e.g. "A5 +14¢" or "C5 -31¢" (MIDI 60 is C5).
juce::String noteNameWithCents (int basePitch, double semitoneOffset);
