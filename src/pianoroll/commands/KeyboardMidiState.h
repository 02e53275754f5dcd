#pragma once
#include <cstdint>
#include <map>
#include <memory>

class KeyboardMidiDialog;

/** The computer keyboard as a MIDI keyboard: on/off, the keys held and where their notes
    went, and the open dialog. The octave is a saved display option ("uiKbOctave"). */
struct KeyboardMidiState
{
    KeyboardMidiState();
    ~KeyboardMidiState();
    KeyboardMidiState (const KeyboardMidiState&) = delete;
    KeyboardMidiState& operator= (const KeyboardMidiState&) = delete;

    bool keyboardMidiEnabled = false;
    std::map<int, std::int32_t> keyboardHeldNotes;    ///< key code -> MIDI note
    std::map<int, std::int32_t> keyboardHeldChannels; ///< key code -> channel 1..16
    std::map<int, double> keyboardHeldStarts;         ///< key code -> beat, while recording
    std::int32_t keyboardNextChannel = 2;             ///< cycles 2..15
    std::unique_ptr<KeyboardMidiDialog> keyboardMidiDialog;
};
