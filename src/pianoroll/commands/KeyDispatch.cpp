#include "pianoroll/PianoRollEditor.h"

bool PianoRollEditor::keyPressed (const juce::KeyPress& key)
{
    wakeTimer();
    if (setPitchEditorOpen && key == juce::KeyPress::escapeKey)
    {
        closeSetPitchEditor();
        return true;
    }
    if (key == juce::KeyPress::spaceKey && currentTool == Tool::stamp && ! spaceHoldPending && ! chordPreviewActive)
    {
        beginSpaceHold();
        return true;
    }
    // The running figure on the active note's curve.
    if (key.getModifiers().isCtrlDown() && key.getModifiers().isShiftDown() && (key.getKeyCode() == 'R' || key.getKeyCode() == 'r'))
    {
        runnerEnabled = ! runnerEnabled;
        repaint();
        return true;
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

bool PianoRollEditor::keyStateChanged (bool) { return false; }
void PianoRollEditor::modifierKeysChanged (const juce::ModifierKeys&) {}
void PianoRollEditor::focusLost (FocusChangeType) {}
