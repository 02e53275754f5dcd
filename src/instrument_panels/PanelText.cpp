/*
 * Turns numeric values into the short labels shown beside controls. The functions are independent
 * and stateless; those that cut a value to a whole number share one guarded conversion, while the
 * decimal forms leave rounding to juce::String. Synthesiser and sampler have separate functions
 * because their spacing and units differ.
 */
#include "instrument_panels/PanelText.h"

#include <algorithm>
#include <cmath>

namespace vt::panels
{
namespace
{
/** Truncation toward zero that cannot overflow on a wild value. */
long long truncated (double v)
{
    // Converting a non-finite or too large double to an integer is undefined in C++, hence this
    // test and the clamp below.
    if (! std::isfinite (v))
        return 0;
    return static_cast<long long> (std::clamp (v, -1.0e15, 1.0e15));
}
} // namespace

juce::String formatTime (double seconds)
{
    if (seconds < 0.001)
        return "0 ms";
    // Truncation keeps 0.9996 s at "999 ms" instead of showing 1000 ms.
    if (seconds < 1.0)
        return juce::String (truncated (seconds * 1000.0)) + " ms";
    return juce::String (seconds, 2) + " s";
}

juce::String formatEnvelopeTime (double seconds)
{
    if (seconds < 1.0)
    {
        // The shortest decimal form of the millisecond value, without float noise.
        const double ms = std::round (seconds * 1000.0 * 1.0e6) / 1.0e6;
        auto text = juce::String (ms, 6);
        // Zeros are trimmed only after a decimal point, so 12.500000 becomes 12.5 but a plain 100
        // would keep its zeros.
        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        // A tiny negative time rounds to minus zero, which would otherwise show its sign.
        if (text == "-0")
            text = "0";
        return text + "ms";
    }
    return juce::String (seconds, 2) + "s";
}

juce::String noteNameWithOctave (int note)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The remainder of a negative number is negative in C++; adding 12 keeps the index inside the
    // table, so -1 gives 11.
    const int pitchClass = ((note % 12) + 12) % 12;
    return juce::String (names[pitchClass]) + juce::String (note / 12);
}

juce::String signedText (int value) { return (value >= 0 ? "+" : "") + juce::String (value); }

juce::String percentText (double fraction) { return juce::String (truncated (fraction * 100.0)) + "%"; }

juce::String waveformName (int waveform)
{
    static const char* const names[] { "Sine", "Saw", "Triangle", "Square", "Pulse" };
    return waveform >= 0 && waveform < 5 ? juce::String (names[waveform]) : juce::String ("?");
}

juce::String synthLevelText (double db)
{
    // Written as a negated comparison so that NaN also reads "-inf".
    if (! (db > -59.0))
        return "-inf";
    return juce::String (db, 1) + " dB";
}

juce::String synthCutoffText (double hz)
{
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, 1) + " kHz";
    return juce::String (truncated (hz)) + " Hz";
}

juce::String samplerLevelText (double db) { return juce::String (db, 1) + "dB"; }

juce::String samplerCutoffText (double hz)
{
    if (hz < 1000.0)
        return juce::String (truncated (hz)) + "Hz";
    return juce::String (hz / 1000.0, 1) + "k";
}
} // namespace vt::panels
