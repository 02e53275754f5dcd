// Opening the computer-keyboard dialog from the roll and what its three controls do.
#include "services/GlobalSettings.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/KeyboardMidiDialog.h"
#include "pianoroll/view/DialogRoom.h"
#include "pianoroll/view/PanelsApart.h"

#include <algorithm>

KeyboardMidiState::KeyboardMidiState() = default;
KeyboardMidiState::~KeyboardMidiState() = default;

int keyToMidiNote (const PianoRollEditor& roll, int keyCode)
{
    return vt::keys::keyToMidiNote (KeyboardMidiDialog::currentLayout(), roll.keyboardOctave, keyCode);
}

void PianoRollEditor::releaseKeyboardMidiNotes()
{
    // Without an audio side nothing can be sent, and the held keys stay as they are.
    if (previewOutbox.getSink() == nullptr)
        return;
    for (const auto& [key, note] : keyboardHeldNotes)
    {
        const auto ch = keyboardHeldChannels.find (key);
        const int channel = std::clamp (ch == keyboardHeldChannels.end() ? 16 : (int) ch->second, 1, 16);
        previewOutbox.send (juce::MidiMessage::noteOff (channel, std::clamp ((int) note, 0, 127), (juce::uint8) 0));
    }
    keyboardHeldNotes.clear();
    keyboardHeldChannels.clear();
    keyboardHeldStarts.clear();
    keyboardMidiHeldNotes.clear();
}

void PianoRollEditor::showKeyboardMidiDialog()
{
    if (keyboardMidiDialog != nullptr)
    {
        vt::roll::raiseInRoom (*keyboardMidiDialog, true);
        return;
    }
    keyboardMidiDialog = std::make_unique<KeyboardMidiDialog>();
    auto& d = *keyboardMidiDialog;
    d.enabledFlag = &keyboardMidiEnabled;
    d.octave = &keyboardOctave;
    d.heldKeys = &keyboardHeldNotes;
    d.onToggle = [this] (bool on) {
        if (keyboardMidiEnabled && ! on)
            releaseKeyboardMidiNotes();
        keyboardMidiEnabled = on;
        keyboardMidiOn = on;
        keyboardMidiActive = on;
        if (keyboardMidiDialog != nullptr)
            keyboardMidiDialog->repaint();
        repaint();
    };
    d.onClose = [this] {
        if (keyboardMidiDialog == nullptr)
            return;
        vt::roll::takeOffRoll (*keyboardMidiDialog);
        // The dialog is inside its own mouse handler: it goes once that has returned.
        juce::MessageManager::callAsync ([dialog = std::shared_ptr<KeyboardMidiDialog> (std::move (keyboardMidiDialog))] {});
        repaint();
    };
    d.onOctaveChange = [this] (std::int32_t value) {
        releaseKeyboardMidiNotes();
        keyboardOctave = std::clamp<std::int32_t> (value, 0, 8);
        if (keyboardMidiDialog != nullptr)
            keyboardMidiDialog->repaint();
        repaint();
    };
    d.setScale (globalOptions().uiScaleFactor());
    // Under the Stamp panel where the room has no place for it beside it.
    vt::roll::showInRoom (
        *this, d, [this] (int W, int H) { return vt::roll::keyboardPanelCorner (*this, W, H); },
        [this] { return vt::roll::sharePanelRoom (*this).keyboardRoom; });
}
