#pragma once
#include <juce_core/juce_core.h>

/** The value texts of the synthesiser and sampler panels. */
namespace vt::panels
{
/** Synthesiser time: "0 ms" below 1 ms, whole milliseconds below 1 s, else seconds with two decimals. */
juce::String formatTime (double seconds);
/** Sampler time: milliseconds in the shortest form below 1 s ("5ms", "12.5ms"), else "1.50s". */
juce::String formatEnvelopeTime (double seconds);
/** "C", "C#" ... by n mod 12, followed by n / 12: 60 is "C5", 0 "C0", 127 "G10". */
juce::String noteNameWithOctave (int note);

/** "+0", "+2", "-1". */
juce::String signedText (int value);
/** The percentage truncated to a whole number, followed by "%". */
juce::String percentText (double fraction);
/** "Sine", "Saw", "Triangle", "Square", "Pulse", "?" for anything else. */
juce::String waveformName (int waveform);

/** "-inf" at -59 dB or below, else one decimal and " dB". */
juce::String synthLevelText (double db);
/** One decimal of kHz and " kHz" from 1000 Hz on, else whole hertz and " Hz". */
juce::String synthCutoffText (double hz);
/** One decimal followed by "dB": "-6.0dB". */
juce::String samplerLevelText (double db);
/** Whole hertz and "Hz" below 1000 Hz ("440Hz"), else kHz with one decimal and "k" ("2.5k"). */
juce::String samplerCutoffText (double hz);
} // namespace vt::panels
