#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/ShortcutOverlay.h"
#include "pianoroll/panels/design/DesignPanel.h"
#include "pianoroll/panels/design/NoteDesignPanel.h"

namespace
{
/** The shortcut reference's search field takes every key while it is shown: "/", "?" and
    Escape close it, Backspace and printable characters edit the search. */
bool typeIntoShortcutSearch (PianoRollEditor& roll, const juce::KeyPress& key)
{
    const auto c = key.getTextCharacter();
    if (c == '/' || c == '?' || key == juce::KeyPress::escapeKey)
    {
        roll.shortcutOverlayOpen = false;
        roll.shortcutSearchText.clear();
    }
    else if (key.getKeyCode() == juce::KeyPress::backspaceKey)
        roll.shortcutSearchText = roll.shortcutSearchText.dropLastCharacters (1);
    else if (c >= 32 && c <= 126 && ! key.getModifiers().isCtrlDown())
        roll.shortcutSearchText << juce::String::charToString (c);
    else
        return true;
    roll.shortcutScroll = 0.0f;
    roll.repaint();
    return true;
}

/** A text field of the roll takes every key the roll receives: it gets the keyboard and the
    key, and no command sees it. A key that comes up from the field itself was one the field
    left alone; handing it over again changes nothing. */
bool typeIntoField (juce::TextEditor& field, const juce::KeyPress& key)
{
    if (! field.hasKeyboardFocus (false) && field.isShowing())
        field.grabKeyboardFocus();
    field.keyPressed (key);
    return true;
}
} // namespace

bool PianoRollEditor::keyPressed (const juce::KeyPress& key)
{
    wakeTimer();
    if (shortcutOverlayOpen && shortcutRebindMode)
        return vt::roll::rebindViewKey (*this, key);
    if (shortcutOverlayOpen && ! shortcutRebindMode)
        return typeIntoShortcutSearch (*this, key);
    if (vt::roll::designPanelKey (*this, key) || vt::roll::noteDesignPanelKey (*this, key))
        return true;
    // An open prompt's field, or the pattern search while it has the keyboard, is typed into;
    // the custom chord editor takes every key itself.
    if (auto* field = textFieldTakingKeys())
        return typeIntoField (*field, key);
    if (customChordEditorKey (key))
        return true;
    if (key == juce::KeyPress::escapeKey && handleEscapeKey())
        return true;
    // With the computer keyboard playing notes, its keys are notes before they are commands.
    if (playKeyboardMidiKey (key))
        return true;
    // Every other key runs the first command row it matches, in the table's order.
    return commandTable.dispatchKey (*this, key);
}

bool PianoRollEditor::isHeldSpaceRepeat()
{
    // A held key comes back as more presses while it stays down; only a press after a
    // release is a new one.
    const bool repeat = spaceHeldSincePress && environment->isSpaceKeyDown();
    if (! repeat)
    {
        spaceTakenMs = environment->nowMs();
        spacePressesAtTake = environment->spacePressesOnKeyboard();
    }
    spaceHeldSincePress = true;
    return repeat;
}

void PianoRollEditor::forgetLiftedSpace()
{
    if (! spaceHeldSincePress || environment->isSpaceKeyDownByEvents())
        return; // another key's release
    // A held key may repeat as a release and a press; a release the keyboard contradicts is
    // that, unless it comes sooner than any key repeats, or the keyboard has pressed Space
    // again since the press was taken (the release was handled late, after the next press:
    // that press is a new one).
    const bool real = ! environment->isSpaceKeyDown() || environment->nowMs() - spaceTakenMs < vt::roll::shortestKeyRepeatDelayMs
                      || spacePressedAgainSinceTaken();
    if (real)
        endSpaceHold();
}

bool PianoRollEditor::spacePressedAgainSinceTaken()
{
    if (! spacePressesAtTake.has_value())
        return false;
    const auto now = environment->spacePressesOnKeyboard();
    return now.has_value() && *now > *spacePressesAtTake;
}

void PianoRollEditor::endSpaceHold()
{
    spaceHeldSincePress = false;
    if (spacePressesAtTake.has_value())
        environment->stopCountingSpacePresses();
    spacePressesAtTake.reset();
}

bool PianoRollEditor::pressSpace (bool shift)
{
    const bool canSound = processor != nullptr || previewOutbox.getSink() != nullptr;
    // Shift+Space in the Stamp tool sounds the chord at the pointer at once; elsewhere it is Space.
    if (shift && (currentTool != Tool::stamp || ! canSound))
        return false;
    if (isHeldSpaceRepeat())
        return true;
    if (shift)
    {
        if (chordPreviewActive)
            return true;
        releaseHeldPreviewNotes();
        releaseSingleVoices();
        arpRunning = false;
        sendAllNotesOffOnMemberChannels();
        spaceHoldPending = ghostPreviewArmed = ghostPreviewSounding = false;
        const int pitch = chordPreviewPitch();
        if (pitch < 0 || pitch > 127)
            return true;
        startChordPreview (pitch);
        wakeTimer();
        return true;
    }
    if (currentTool == Tool::stamp)
    {
        // In the Stamp tool a held Space auditions the chord; a tap still toggles playback.
        // Key repeats and bounces closer than 200 ms count once.
        const auto now = environment->nowMs();
        if (spaceHoldPending || chordPreviewActive || now - lastStampSpaceMs < 200)
            return true;
        lastStampSpaceMs = now;
        beginSpaceHold();
    }
    return handleSpaceKey();
}

bool PianoRollEditor::keyStateChanged (bool isKeyDown)
{
    if (isKeyDown)
        return false;
    forgetLiftedSpace();
    return releaseLiftedKeyboardKeys();
}

void PianoRollEditor::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    const bool ctrl = mods.isCtrlDown() || mods.isCommandDown();
    if (currentTool == Tool::point && ! ctrl && ! mods.isAltDown())
        hoverPointNote = hoverPointIndex = -1;
    if (currentTool == Tool::pencil)
    {
        // Ctrl in the Pencil selects: show the Select tool's cursor while it is held.
        const auto pencil = currentTool;
        if (ctrl)
            currentTool = Tool::select;
        setMouseCursor (getToolCursor());
        currentTool = pencil;
    }
    repaint();
}

juce::TextEditor* PianoRollEditor::promptFieldTakingKeys() const noexcept
{
    if (auto* entry = setPitchEntryField())
        return entry;
    if (savePatternPanelOpen && patternNameEditor != nullptr)
        return patternNameEditor.get();
    return nullptr;
}

juce::TextEditor* PianoRollEditor::textFieldTakingKeys() const noexcept
{
    if (auto* prompt = promptFieldTakingKeys())
        return prompt;
    auto* focused = dynamic_cast<juce::TextEditor*> (getCurrentlyFocusedComponent());
    return focused != nullptr && focused->getParentComponent() == this ? focused : nullptr;
}

void PianoRollEditor::focusGained (FocusChangeType)
{
    // Whoever hands the keyboard to the roll while a prompt or a dialog over it is open (the
    // window when a menu closes, a press on the prompt's card) hands it on to that prompt.
    juce::Component* keeper = dialogTakingKeys ? dialogTakingKeys() : nullptr;
    if (keeper == nullptr)
        keeper = promptFieldTakingKeys();
    if (keeper != nullptr && keeper->isShowing())
        keeper->grabKeyboardFocus();
}

void PianoRollEditor::focusLost (FocusChangeType)
{
    // Key releases go to whoever has the focus now: end everything the keys and the pointer
    // were sounding, so nothing is left hanging.
    const bool canSound = processor != nullptr || previewOutbox.getSink() != nullptr;
    releaseHeldPreviewNotes();
    releaseSingleVoices();
    chordPreviewBasePitch = -1;
    chordPreviewActive = spaceHoldPending = arpRunning = false;
    endSpaceHold(); // its release goes elsewhere
    if (canSound)
        sendAllNotesOffOnMemberChannels();
    releaseAudition();
    if (! keyboardHeldNotes.empty())
        releaseKeyboardMidiNotes();
}
