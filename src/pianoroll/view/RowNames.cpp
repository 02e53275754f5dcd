/*
 * Turns a pitch into the text and key shade of its row. The pitch is reduced to its class within
 * twelve semitones, scaled to a step of the chosen division, and that step picks a name from a
 * table or is printed as a number. The octave number is appended to every generated name, while a
 * custom name replaces the whole text.
 */
#include "pianoroll/view/RowNames.h"

#include <array>
#include <cmath>

namespace vt::roll
{
namespace
{
// Each table is indexed by the result of divisionStep for its own division, so its length and
// order must match the steps counted up from C.
constexpr std::array<const char*, 12> names12 { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr std::array<const char*, 19> names19 { "C", "C#", "Db", "D", "D#", "Eb", "E", "E#", "F", "F#",
                                                "Gb", "G", "G#", "Ab", "A", "A#", "Bb", "B", "B#" };
constexpr std::array<const char*, 24> names24 { "C", "C\xe2\x86\x91", "C#", "C#\xe2\x86\x91", "D", "D\xe2\x86\x91",
                                                "D#", "D#\xe2\x86\x91", "E", "E\xe2\x86\x91", "F", "F\xe2\x86\x91",
                                                "F#", "F#\xe2\x86\x91", "G", "G\xe2\x86\x91", "G#", "G#\xe2\x86\x91",
                                                "A", "A\xe2\x86\x91", "A#", "A#\xe2\x86\x91", "B", "B\xe2\x86\x91" };
constexpr std::array<const char*, 31> names31 { "C", "C\xe2\x86\x91", "C#", "Db", "D\xe2\x86\x93", "D", "D\xe2\x86\x91",
                                                "D#", "Eb", "E\xe2\x86\x93", "E", "E\xe2\x86\x91", "E#", "F",
                                                "F\xe2\x86\x91", "F#", "Gb", "G\xe2\x86\x93", "G", "G\xe2\x86\x91",
                                                "G#", "Ab", "A\xe2\x86\x93", "A", "A\xe2\x86\x91", "A#", "Bb",
                                                "B\xe2\x86\x93", "B", "B\xe2\x86\x91", "B#" };

// The second modulo brings negative pitches into range: -1 % 12 is -1 in C++, which becomes 11.
int pitchClass (int pitch) noexcept { return ((pitch % 12) + 12) % 12; }
juce::String octaveOf (int pitch) { return juce::String (pitch / 12); }
// The tables hold multi-byte characters, which must be read as UTF-8 rather than through the plain
// char constructor.
juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }
} // namespace

int divisionStep (int pitch, int divisions) noexcept
{
    // At least one division is assumed, so zero or a negative count cannot divide by zero.
    const int n = std::max (1, divisions);
    // The step is the semitone's distance in cents over the size of one division. For pitch 61 in
    // 19 divisions, 100 / 63.16 is 1.58, which rounds to 2, "Db" in names19.
    const double step = std::round (pitchClass (pitch) * 100.0 / (1200.0 / n));
    // Rounding can reach n itself: pitch class 11 in 5 divisions gives 4.58, rounded to 5, which
    // wraps to 0.
    return (n + static_cast<int> (step) % n) % n;
}

bool isBlackKeyRow (int pitch, int divisions) noexcept
{
    if (divisions == 12)
    {
        const int pc = pitchClass (pitch);
        return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
    }
    return divisionStep (pitch, divisions) % 2 == 1;
}

juce::String noteName (int pitch)
{
    return juce::String (names12[static_cast<size_t> (pitchClass (pitch))]) + octaveOf (pitch);
}

juce::String rowName (int pitch, int divisions, const juce::String& customName)
{
    if (customName.isNotEmpty())
        return customName;
    // The step is below the division count, so it stays inside the table that the matching case
    // reads.
    const auto step = static_cast<size_t> (divisionStep (pitch, divisions));
    switch (divisions)
    {
        case 12: return noteName (pitch);
        case 19: return utf8 (names19[step]) + octaveOf (pitch);
        case 24: return utf8 (names24[step]) + octaveOf (pitch);
        case 31: return utf8 (names31[step]) + octaveOf (pitch);
        // Pitch 61 in 17 divisions has step 1 and octave 5, hence "1·5".
        default: return juce::String (static_cast<int> (step)) + utf8 ("\xc2\xb7") + octaveOf (pitch);
    }
}
} // namespace vt::roll
