#include "pianoroll/PianoRollEditor.h"

bool PianoRollEditor::keyPressed (const juce::KeyPress& key)
{
    wakeTimer();
    if (key == juce::KeyPress::escapeKey && handleEscapeKey())
        return true;
    // With the computer keyboard playing notes, its keys are notes before they are commands.
    if (playKeyboardMidiKey (key))
        return true;
    // The running figure on the active note's curve.
    if (key.getModifiers().isCtrlDown() && key.getModifiers().isShiftDown() && (key.getKeyCode() == 'R' || key.getKeyCode() == 'r'))
    {
        runnerEnabled = ! runnerEnabled;
        repaint();
        return true;
    }
    if (runShortcutKey (key))
        return true;
    if (key == juce::KeyPress::spaceKey)
    {
        // In the Stamp tool a held Space auditions the chord; a tap still toggles playback.
        if (currentTool == Tool::stamp && (spaceHoldPending || chordPreviewActive))
            return true;
        if (currentTool == Tool::stamp)
            beginSpaceHold();
        return handleSpaceKey();
    }
    // The view's arrow keys: beats left and right (4 with Shift), a row step up and down.
    const auto mods = key.getModifiers();
    if (! mods.isCtrlDown() && ! mods.isAltDown() && ! mods.isCommandDown())
    {
        const float beats = mods.isShiftDown() ? 4.0f : 1.0f;
        if (key.getKeyCode() == juce::KeyPress::leftKey)
            return scrollByBeats (-beats), true;
        if (key.getKeyCode() == juce::KeyPress::rightKey)
            return scrollByBeats (beats), true;
        if (! mods.isShiftDown() && key.getKeyCode() == juce::KeyPress::upKey)
            return scrollByRows (-1.0f), true;
        if (! mods.isShiftDown() && key.getKeyCode() == juce::KeyPress::downKey)
            return scrollByRows (1.0f), true;
    }
    return false;
}

bool PianoRollEditor::keyStateChanged (bool isKeyDown) { return ! isKeyDown && releaseLiftedKeyboardKeys(); }
void PianoRollEditor::modifierKeysChanged (const juce::ModifierKeys&) {}

void PianoRollEditor::focusLost (FocusChangeType)
{
    // Key releases go to whoever has the focus now: silence what the keys were holding.
    if (! keyboardHeldNotes.empty())
        releaseKeyboardMidiNotes();
}
