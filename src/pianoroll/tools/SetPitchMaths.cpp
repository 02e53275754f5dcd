/*
 * Turns typed note names and numbers into fractional MIDI pitches, and converts between pitch and
 * frequency. parseNoteName walks the text once, from letter to accidental to octave, and hands
 * whatever is left to parseFiniteNumber as cents. Text that cannot be read comes back as an empty
 * optional, and no state is kept between calls.
 */
#include "pianoroll/tools/SetPitchMaths.h"

#include <cmath>

namespace vt::roll
{
namespace
{
int semitoneOfLetter (juce::juce_wchar c) noexcept
{
    switch (juce::CharacterFunctions::toUpperCase (c))
    {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default: return -1;
    }
}
} // namespace

std::optional<double> parseFiniteNumber (const juce::String& text)
{
    const auto t = text.trim();
    // getDoubleValue gives 0 for text without a number, so a digit is required first to tell a
    // typed 0 from plain words.
    if (t.isEmpty() || ! t.containsAnyOf ("0123456789"))
        return std::nullopt;
    // The framework's reading takes the leading number; words like "inf" or "nan" are refused.
    if (t.containsIgnoreCase ("inf") || t.containsIgnoreCase ("nan"))
        return std::nullopt;
    const double v = t.getDoubleValue();
    return std::isfinite (v) ? std::optional<double> (v) : std::nullopt;
}

std::optional<double> parseNoteName (const juce::String& text)
{
    const auto t = text.trim();
    auto p = t.getCharPointer();
    const int letter = semitoneOfLetter (*p);
    if (letter < 0)
        return std::nullopt;
    ++p;
    int semitone = letter;
    if (*p == '#')
        ++semitone, ++p;
    else if (*p == 'b' || (*p == 'B' && letter != semitoneOfLetter ('B')))
        --semitone, ++p;

    // The octave is every digit that follows ("C10" is octave 10), negative after "-".
    int octave = 5;
    // The minus belongs to the octave only when a digit follows it directly: "C-1" is 0 - 12 =
    // -12, while "C -1" keeps octave 5 and reads as one cent down, 59.99.
    const bool negative = *p == '-' && juce::CharacterFunctions::isDigit (*(p + 1));
    if (negative)
        ++p;
    if (juce::CharacterFunctions::isDigit (*p))
    {
        octave = 0;
        for (int digits = 0; juce::CharacterFunctions::isDigit (*p); ++p, ++digits)
        {
            // Refusing a fourth digit also keeps the sum far from int overflow.
            if (digits == 3)
                return std::nullopt;
            octave = octave * 10 + static_cast<int> (*p - '0');
        }
        octave = negative ? -octave : octave;
    }

    double cents = 0.0;
    const auto rest = juce::String (p).trim().trimCharactersAtEnd (juce::CharPointer_UTF8 ("\xc2\xa2")).trimEnd();
    if (rest.isNotEmpty())
    {
        const auto c = parseFiniteNumber (rest);
        // The first character is checked because a rest such as "x20" would otherwise read as 0
        // cents.
        if (! c || std::abs (*c) > 1200.0 || ! (rest[0] == '+' || rest[0] == '-' || juce::CharacterFunctions::isDigit (rest[0])))
            return std::nullopt;
        cents = *c;
    }
    return semitone + 12.0 * octave + cents / 100.0;
}

double pitchOfFrequency (double hz, double referenceHz) noexcept
{
    // Both values must be positive. With a reference of 440, 440 Hz gives 69 and 880 Hz gives 81.
    return 12.0 * std::log2 (hz / referenceHz) + 69.0;
}

double frequencyOfPitch (double pitch, double referenceHz) noexcept
{
    return std::pow (2.0, (pitch - 69.0) / 12.0) * referenceHz;
}

juce::String frequencyText (double hz)
{
    return juce::String (hz, hz >= 1000.0 ? 1 : 2) + " Hz";
}
} // namespace vt::roll
