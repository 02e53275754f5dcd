/*
 * Holds the built-in chord tables and the lookups that turn family, chord, inversion and pitch
 * numbers into chords and display text. Out-of-range numbers give a fallback entry instead of
 * failing, so callers need not check them first. Chords are returned by reference: built-in ones
 * stay valid while the program runs, others only as long as the caller's list is unchanged.
 */
#include "pianoroll/tools/ChordTables.h"

#include <array>
#include <cstddef>
#include <string>

namespace vt::roll
{
namespace
{
// The position in the array is the family number, so its order must match the names in
// getChordFamilyName. Intervals may pass the octave: the 21 in Dom13 is 9 semitones plus 12.
const std::array<std::vector<ChordType>, 6>& families()
{
    static const std::array<std::vector<ChordType>, 6> tables {
        std::vector<ChordType> { { "Single", { 0 } } },
        std::vector<ChordType> { { "Power", { 0, 7 } }, { "Octave", { 0, 12 } } },
        std::vector<ChordType> { { "Major", { 0, 4, 7 } }, { "Minor", { 0, 3, 7 } }, { "Dim", { 0, 3, 6 } },
                                  { "Aug", { 0, 4, 8 } },   { "Sus2", { 0, 2, 7 } },  { "Sus4", { 0, 5, 7 } } },
        std::vector<ChordType> { { "Dom7", { 0, 4, 7, 10 } }, { "Maj7", { 0, 4, 7, 11 } },    { "Min7", { 0, 3, 7, 10 } },
                                  { "m7b5", { 0, 3, 6, 10 } }, { "Dim7", { 0, 3, 6, 9 } },     { "MinMaj7", { 0, 3, 7, 11 } },
                                  { "Aug7", { 0, 4, 8, 10 } }, { "Maj6", { 0, 4, 7, 9 } },     { "Min6", { 0, 3, 7, 9 } } },
        std::vector<ChordType> { { "Add9", { 0, 4, 7, 14 } },          { "Maj9", { 0, 4, 7, 11, 14 } },
                                  { "Min9", { 0, 3, 7, 10, 14 } },      { "Dom9", { 0, 4, 7, 10, 14 } },
                                  { "7#9", { 0, 4, 7, 10, 15 } },       { "Add11", { 0, 4, 7, 17 } },
                                  { "Maj11", { 0, 4, 7, 11, 14, 17 } }, { "Min11", { 0, 3, 7, 10, 14, 17 } },
                                  { "Dom13", { 0, 4, 7, 10, 14, 21 } }, { "Min13", { 0, 3, 7, 10, 14, 21 } } },
        std::vector<ChordType> { { "Quartal", { 0, 5, 10 } }, { "Quintal", { 0, 7, 14 } }, { "Cluster", { 0, 2, 4 } },
                                  { "So What", { 0, 5, 10, 15, 19 } } },
    };
    return tables;
}
} // namespace

const std::vector<ChordType>& builtInChordFamily (int family)
{
    return family >= 1 && family <= 5 ? families()[static_cast<std::size_t> (family)] : families()[0];
}

const ChordType& chordAt (const std::vector<ChordType>& family, int index)
{
    if (family.empty())
        return families()[0].front();
    // In a family of nine chords, index 12 gives entry 8 and index -1 gives entry 0.
    return family[static_cast<std::size_t> (index < 0 ? 0 : (index >= static_cast<int> (family.size()) ? static_cast<int> (family.size()) - 1 : index))];
}
const char* getChordFamilyName (int family) noexcept
{
    static constexpr std::array<const char*, 7> names { "Single", "Intervals", "Triads", "7ths", "Extended", "Special", "Custom" };
    return family >= 0 && family < 7 ? names[static_cast<std::size_t> (family)] : names[0];
}

const char* getInversionName (int inversion) noexcept
{
    static constexpr std::array<const char*, 4> names { "Root", "1st Inv", "2nd Inv", "3rd Inv" };
    return inversion >= 0 && inversion < 4 ? names[static_cast<std::size_t> (inversion)] : names[0];
}

std::string getChordNoteName (int pitch)
{
    static constexpr std::array<const char*, 12> names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Integer division truncates towards zero, so negative pitches are shifted by 11 to round
    // down. Pitch -1 gives -12 / 12 - 1 = -2, where plain division would give -1.
    const int octave = pitch >= 0 ? pitch / 12 - 1 : (pitch - 11) / 12 - 1;
    // The remainder of a negative pitch is negative too; adding 12 and reducing again keeps the
    // index within 0 to 11, so pitch -1 picks entry 11 and reads "B-2".
    return std::string (names[static_cast<std::size_t> (((pitch % 12) + 12) % 12)]) + std::to_string (octave);
}
} // namespace vt::roll
