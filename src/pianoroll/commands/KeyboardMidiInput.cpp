// The computer keyboard as a MIDI keyboard while the roll has the keys: letter keys sound
// notes through the preview queue and, while recording is armed, become recorded notes.
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/KeyboardMidiDialog.h"

#include <algorithm>
#include <vector>


namespace
{
/** Letters arrive as their upper-case code on every platform; the tables want that form. */
int normalisedKeyCode (const juce::KeyPress& key) noexcept
{
    const int code = key.getKeyCode();
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

bool isOctaveDown (const juce::KeyPress& key) noexcept
{
    return key.getKeyCode() == '-' || key.getKeyCode() == juce::KeyPress::numberPadSubtract || key.getTextCharacter() == '-';
}

bool isOctaveUp (const juce::KeyPress& key) noexcept
{
    const auto c = key.getTextCharacter();
    return c == '+' || c == '=' || key.getKeyCode() == '=' || key.getKeyCode() == '+'
           || key.getKeyCode() == juce::KeyPress::numberPadAdd;
}

constexpr int pitchBendCentre = 8192;
constexpr double shortestRecordedBeats = 1.0 / 32.0;
constexpr double longestRecordedBeats = 64.0;
} // namespace

bool PianoRollEditor::keyboardMidiTakesKeys (const juce::ModifierKeys& mods) const noexcept
{
    return keyboardMidiEnabled && previewOutbox.getSink() != nullptr && ! mods.isCtrlDown();
}

void PianoRollEditor::repaintKeyboardMidi()
{
    if (keyboardMidiDialog != nullptr)
        keyboardMidiDialog->repaint();
    repaint();
}

bool PianoRollEditor::playKeyboardMidiKey (const juce::KeyPress& key)
{
    if (! keyboardMidiTakesKeys (key.getModifiers()))
        return false;

    if (isOctaveDown (key) || isOctaveUp (key))
    {
        const int next = keyboardOctave + (isOctaveUp (key) ? 1 : -1);
        if (next < 0 || next > 8)
            return true; // at the end of the range the key is only taken
        // Notes sounding in the old octave would never see their release: end them first.
        releaseKeyboardMidiNotes();
        keyboardOctave = next;
        repaintKeyboardMidi();
        return true;
    }

    const int code = normalisedKeyCode (key);
    const int note = keyToMidiNote (*this, code);
    if (note < 0 || note > 127)
    {
        // Unmapped letters and digits would otherwise reach the tool keys mid-performance.
        const auto c = key.getTextCharacter();
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    }
    if (keyboardHeldNotes.count (code) != 0)
        return true; // auto-repeat of a held key

    const int channel = std::clamp<int> (keyboardNextChannel, 2, 15);
    keyboardNextChannel = channel >= 15 ? 2 : channel + 1;
    keyboardHeldNotes[code] = note;
    keyboardHeldChannels[code] = channel;
    keyboardMidiHeldNotes.insert (note);
    previewOutbox.send (juce::MidiMessage::pitchWheel (channel, pitchBendCentre));
    previewOutbox.send (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100));
    if (processor != nullptr && processor->recordingState.armed.load())
        keyboardHeldStarts[code] = playheadBeat.load();
    repaintKeyboardMidi();
    return true;
}

bool PianoRollEditor::releaseLiftedKeyboardKeys()
{
    if (! keyboardMidiEnabled || previewOutbox.getSink() == nullptr || keyboardHeldNotes.empty())
        return false;

    // A held key repeating on X sends a release and a press each time; the events can read up
    // between them while the keyboard itself has the key down throughout.
    std::vector<int> lifted;
    for (const auto& [code, note] : keyboardHeldNotes)
        if (! environment->isKeyDown (code) && ! environment->isKeyHeldOnKeyboard (code).value_or (false))
            lifted.push_back (code);
    if (lifted.empty())
        return false;

    for (const int code : lifted)
    {
        const int note = std::clamp<int> (keyboardHeldNotes[code], 0, 127);
        const auto ch = keyboardHeldChannels.find (code);
        const int channel = std::clamp (ch == keyboardHeldChannels.end() ? 16 : (int) ch->second, 1, 16);
        previewOutbox.send (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0));
        previewOutbox.send (juce::MidiMessage::pitchWheel (channel, pitchBendCentre));

        if (const auto start = keyboardHeldStarts.find (code); start != keyboardHeldStarts.end())
        {
            const double length = std::max (playheadBeat.load() - start->second, shortestRecordedBeats);
            if (processor != nullptr && length > 0.0 && length < longestRecordedBeats)
            {
                NoteData recorded;
                recorded.nn = note;
                recorded.start = start->second;
                recorded.len = length;
                recorded.vel = 100;
                processor->pushRecordedNote (recorded); // a full ring drops the note
            }
            keyboardHeldStarts.erase (start);
        }
        keyboardHeldNotes.erase (code);
        keyboardHeldChannels.erase (code);
        keyboardMidiHeldNotes.erase (note);
    }
    repaintKeyboardMidi();
    return true;
}
