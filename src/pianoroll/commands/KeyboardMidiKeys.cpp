/*
 * Turns key codes into MIDI note numbers for three letter layouts, and builds the matching rows of
 * key caps and the note names. A code is looked up in its layout's two tables, and the semitone
 * offset found there is added to the first note of the octave. The cap rows hold the same offsets
 * a second time, so a key moved in a table has to move in keyRows as well. No state is kept
 * between calls.
 */
#include "pianoroll/commands/KeyboardMidiKeys.h"

#include <cstdio>

namespace vt::keys
{
namespace
{
struct Pair
{
    // Stored as the upper-case code and compared exactly, so 'z' finds nothing where 'Z' does.
    char key;
    int offset;
};
using Table = std::array<Pair, 17>;

// The lower tables run from 0 to 16 and the upper ones from 12 to 28, so five semitones lie on two
// keys: here ',' gives 12, as 'Q' does.
constexpr Table qwertyLower { { { 'Z', 0 }, { 'S', 1 }, { 'X', 2 }, { 'D', 3 }, { 'C', 4 }, { 'V', 5 }, { 'G', 6 }, { 'B', 7 }, { 'H', 8 },
                                { 'N', 9 }, { 'J', 10 }, { 'M', 11 }, { ',', 12 }, { 'L', 13 }, { '.', 14 }, { ';', 15 }, { '/', 16 } } };
constexpr Table qwertyUpper { { { 'Q', 12 }, { '2', 13 }, { 'W', 14 }, { '3', 15 }, { 'E', 16 }, { 'R', 17 }, { '5', 18 }, { 'T', 19 },
                                { '6', 20 }, { 'Y', 21 }, { '7', 22 }, { 'U', 23 }, { 'I', 24 }, { '9', 25 }, { 'O', 26 }, { '0', 27 }, { 'P', 28 } } };
constexpr Table azertyLower { { { 'W', 0 }, { 'S', 1 }, { 'X', 2 }, { 'D', 3 }, { 'C', 4 }, { 'V', 5 }, { 'G', 6 }, { 'B', 7 }, { 'H', 8 },
                                { 'N', 9 }, { 'J', 10 }, { ',', 11 }, { ';', 12 }, { 'L', 13 }, { ':', 14 }, { 'M', 15 }, { '!', 16 } } };
constexpr Table azertyUpper { { { 'A', 12 }, { '2', 13 }, { 'Z', 14 }, { '3', 15 }, { 'E', 16 }, { 'R', 17 }, { '5', 18 }, { 'T', 19 },
                                { '6', 20 }, { 'Y', 21 }, { '7', 22 }, { 'U', 23 }, { 'I', 24 }, { '9', 25 }, { 'O', 26 }, { '0', 27 }, { 'P', 28 } } };
constexpr Table qwertzLower { { { 'Y', 0 }, { 'S', 1 }, { 'X', 2 }, { 'D', 3 }, { 'C', 4 }, { 'V', 5 }, { 'G', 6 }, { 'B', 7 }, { 'H', 8 },
                                { 'N', 9 }, { 'J', 10 }, { 'M', 11 }, { ',', 12 }, { 'L', 13 }, { '.', 14 }, { ';', 15 }, { '/', 16 } } };
constexpr Table qwertzUpper { { { 'Q', 12 }, { '2', 13 }, { 'W', 14 }, { '3', 15 }, { 'E', 16 }, { 'R', 17 }, { '5', 18 }, { 'T', 19 },
                                { '6', 20 }, { 'Z', 21 }, { '7', 22 }, { 'U', 23 }, { 'I', 24 }, { '9', 25 }, { 'O', 26 }, { '0', 27 }, { 'P', 28 } } };

// -1 can stand for no match because no table holds a negative offset.
int find (const Table& t, int keyCode) noexcept
{
    for (const auto& p : t)
        if (p.key == keyCode)
            return p.offset;
    return -1;
}

constexpr KeyCap gap {};
constexpr KeyCap cap (char c, int semitone, bool black) { return { c, c, semitone, black }; }
} // namespace

// A layout other than 1 or 2 is read as QWERTY.
int keyOffset (int layout, int keyCode) noexcept
{
    const Table* lower = &qwertyLower;
    const Table* upper = &qwertyUpper;
    if (layout == 1)
        lower = &azertyLower, upper = &azertyUpper;
    else if (layout == 2)
        lower = &qwertzLower, upper = &qwertzUpper;
    const int low = find (*lower, keyCode);
    // Offset 0 is a real key, hence the test against 0 and not for a non-zero value.
    return low >= 0 ? low : find (*upper, keyCode);
}

int keyToMidiNote (int layout, int octave, int keyCode) noexcept
{
    const int offset = keyOffset (layout, keyCode);
    // A miss is caught before the sum, or octave 4 would turn it into note 47. With octave 4,
    // QWERTY 'E' gives 48 + 16 = 64. The result is not limited to 127; the caller checks that.
    return offset < 0 ? -1 : octave * 12 + offset;
}

std::array<KeyRow, 4> keyRows (int layout) noexcept
{
    std::array<KeyRow, 4> rows {
        KeyRow { gap, cap ('2', 13, true), cap ('3', 15, true), gap, cap ('5', 18, true), cap ('6', 20, true), cap ('7', 22, true), gap,
                 cap ('9', 25, true), cap ('0', 27, true) },
        KeyRow { cap ('Q', 12, false), cap ('W', 14, false), cap ('E', 16, false), cap ('R', 17, false), cap ('T', 19, false),
                 cap ('Y', 21, false), cap ('U', 23, false), cap ('I', 24, false), cap ('O', 26, false), cap ('P', 28, false) },
        KeyRow { cap ('S', 1, true), cap ('D', 3, true), gap, cap ('G', 6, true), cap ('H', 8, true), cap ('J', 10, true), gap,
                 cap ('L', 13, true), cap (';', 15, true), gap },
        KeyRow { cap ('Z', 0, false), cap ('X', 2, false), cap ('C', 4, false), cap ('V', 5, false), cap ('B', 7, false),
                 cap ('N', 9, false), cap ('M', 11, false), cap (',', 12, false), cap ('.', 14, false), cap ('/', 16, false) },
    };
    // The row decides the colour here, overriding the flag passed to cap.
    for (auto& row : rows)
        for (auto& c : row)
            c.black = c.semitone >= 0 && (&row == &rows[0] || &row == &rows[2]);
    // The semitone belongs to the position, so only label and key code change, and they change
    // together: row 3, position 0 stays 0 as Z, W or Y.
    const auto relabel = [&] (int row, int pos, char c) {
        rows[(size_t) row][(size_t) pos].label = c;
        rows[(size_t) row][(size_t) pos].keyCode = c;
    };
    if (layout == 1)
    {
        relabel (1, 0, 'A');
        relabel (1, 1, 'Z');
        relabel (2, 8, 'M');
        relabel (3, 0, 'W');
        relabel (3, 6, ',');
        relabel (3, 7, ';');
        relabel (3, 8, ':');
        relabel (3, 9, '!');
    }
    else if (layout == 2)
    {
        relabel (1, 5, 'Z');
        relabel (3, 0, 'Y');
    }
    return rows;
}

// Note 60 gives "C4" and note 0 "C-1". The result points into the caller's buffer, and is empty
// for a note outside 0..127.
const char* noteName (int note, char (&buffer)[8]) noexcept
{
    static constexpr const char* names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    buffer[0] = 0;
    if (note >= 0 && note <= 127)
        std::snprintf (buffer, sizeof (buffer), "%s%d", names[note % 12], note / 12 - 1);
    return buffer;
}
} // namespace vt::keys
