#pragma once
#include <array>
#include <cstdint>

/* The computer keyboard as a MIDI keyboard: two rows of letter keys per octave pair, in three
   layouts (0 QWERTY, 1 AZERTY, 2 QWERTZ; any other value reads as QWERTY). */
namespace vt::keys
{
/** The key's semitone offset from the lowest C of the layout's rows, -1 when it plays nothing.
    Key codes are the framework's: the upper-case letter, or the character itself. */
int keyOffset (int layout, int keyCode) noexcept;

/** The MIDI note a key plays at an octave (0..8): octave × 12 + offset, or -1. */
int keyToMidiNote (int layout, int octave, int keyCode) noexcept;

/** One cap of the dialog's key rows. */
struct KeyCap
{
    char label = ' ';
    std::int32_t keyCode = 0;
    std::int32_t semitone = -1; ///< -1: a gap, no key drawn
    bool black = false;
};

using KeyRow = std::array<KeyCap, 10>;

/** The four rows as drawn, top to bottom: upper black, upper white, lower black, lower white. */
std::array<KeyRow, 4> keyRows (int layout) noexcept;

/** "C", "C#", ... followed by the octave number (note 60 is C4); empty above 127 or below 0. */
const char* noteName (int note, char (&buffer)[8]) noexcept;
} // namespace vt::keys
