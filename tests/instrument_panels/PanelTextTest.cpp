/*
 * Pins the exact text that the value formatters give for chosen numbers, by holding each result
 * beside the expected string in one table and comparing them in a single loop.
 */
#include "instrument_panels/PanelText.h"

#include <gtest/gtest.h>

using namespace vt::panels;

TEST (PanelText, ValueTextsOfBothPanels)
{
    struct Case
    {
        juce::String got, expected;
    };
    // Several rows sit right at a switch. Times and frequencies are cut, not rounded: 0.9999 s
    // reads 999 ms and 999.9 Hz reads 999 Hz, while 1000 Hz moves on to 1.0 kHz. The synth's level
    // reads -inf from -59.0 down, but -58.9 still shows its number. Waveform 7 has no name and
    // gives a question mark.
    const Case cases[] {
        { formatTime (0.0009), "0 ms" },
        { formatTime (0.001), "1 ms" },
        { formatTime (0.5), "500 ms" },
        { formatTime (0.9999), "999 ms" },
        { formatTime (1.5), "1.50 s" },
        { formatTime (32.0), "32.00 s" },
        { synthLevelText (-59.0), "-inf" },
        { synthLevelText (-60.0), "-inf" },
        { synthLevelText (-58.9), "-58.9 dB" },
        { synthLevelText (-8.0), "-8.0 dB" },
        { synthCutoffText (999.0), "999 Hz" },
        { synthCutoffText (999.9), "999 Hz" },
        { synthCutoffText (1000.0), "1.0 kHz" },
        { synthCutoffText (20000.0), "20.0 kHz" },
        { samplerLevelText (-6.0), "-6.0dB" },
        { formatEnvelopeTime (0.005), "5ms" },
        { formatEnvelopeTime (0.0125), "12.5ms" },
        { formatEnvelopeTime (0.0), "0ms" },
        { formatEnvelopeTime (1.5), "1.50s" },
        { samplerCutoffText (440.0), "440Hz" },
        { samplerCutoffText (2500.0), "2.5k" },
        { samplerCutoffText (20000.0), "20.0k" },
        { noteNameWithOctave (60), "C5" },
        { noteNameWithOctave (0), "C0" },
        { noteNameWithOctave (127), "G10" },
        { noteNameWithOctave (61), "C#5" },
        { signedText (0), "+0" },
        { signedText (2), "+2" },
        { signedText (-1), "-1" },
        { percentText (0.709), "70%" },
        { waveformName (4), "Pulse" },
        { waveformName (7), "?" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got, c.expected);
}
