#pragma once
#include <string>
#include <vector>

/** The Stamp tool's chord vocabulary: six built-in families of chords (Single, Intervals,
    Triads, 7ths, Extended, Special) and the Custom family, which holds the user's chords. */
namespace vt::roll
{
constexpr int numChordFamilies = 7;
constexpr int customChordFamily = 6;

struct ChordType
{
    std::string name; ///< held by value: a Custom chord's name outlives edits of the list
    std::vector<int> intervals; ///< semitones above the root, ascending
};

/** The chords of a built-in family in their fixed order; the Custom family (kept elsewhere)
    and any unknown family give the Single family here. */
const std::vector<ChordType>& builtInChordFamily (int family);

/** The family's chord at index (clamped: negative gives the first, past the end the last);
    an empty family gives the Single chord. */
const ChordType& chordAt (const std::vector<ChordType>& family, int index);

/** "Single", "Intervals", "Triads", "7ths", "Extended", "Special", "Custom"; "Single" for
    any other value. */
const char* getChordFamilyName (int family) noexcept;
/** "Root", "1st Inv", "2nd Inv", "3rd Inv"; "Root" for any other value. */
const char* getInversionName (int inversion) noexcept;
/** The chord texts' note name: pitch class and pitch / 12 - 1 (60 "C4", 61 "C#4", 0 "C-1"). */
std::string getChordNoteName (int pitch);

/** One step of the Stamp wheel through the chords, families and inversions. */
struct ChordSelection
{
    int family = 2, index = 0, inversion = 0;
};
enum class ChordWheelAxis
{
    chord,     ///< plain wheel: the next or previous chord of the family, wrapping
    family,    ///< Ctrl: the next or previous family, wrapping; an empty family is skipped over
    inversion, ///< Shift: up or down one inversion, stopping at root and the last inversion
};
/** `familySize(f)` counts the chords of family f (the Custom family may be empty). */
template <typename FamilySize>
ChordSelection stepChordWheel (ChordSelection s, ChordWheelAxis axis, int direction, FamilySize familySize,
                               int currentChordSize)
{
    if (axis == ChordWheelAxis::family)
    {
        const int next = ((s.family + direction) % numChordFamilies + numChordFamilies) % numChordFamilies;
        const int count = familySize (next);
        if (count <= 0)
            return s;
        s.family = next;
        s.index = s.index < 0 ? 0 : (s.index < count ? s.index : count - 1);
    }
    else if (axis == ChordWheelAxis::inversion)
    {
        const int top = currentChordSize > 1 ? currentChordSize - 1 : 0;
        s.inversion = s.inversion + direction < 0 ? 0 : (s.inversion + direction > top ? top : s.inversion + direction);
    }
    else
    {
        const int count = familySize (s.family);
        if (count <= 0)
            return s;
        s.index = (count + (s.index + direction) % count) % count;
    }
    return s;
}
} // namespace vt::roll
