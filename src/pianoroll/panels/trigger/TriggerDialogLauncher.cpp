// Opening and closing the trigger cue dialog from the toolbar, and handing its cues over to
// the processor.
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "model/SketchStore.h"
#include "pianoroll/panels/trigger/MidiTriggerDialog.h"
#include "pianoroll/panels/trigger/TriggerDialogLogic.h"
#include "pianoroll/view/DialogRoom.h"

#include <limits>

// Works as a toggle: a dialog that is already up is closed through closeMidiTriggerDialog, which
// also writes its state back. Otherwise a new one is filled, wired and only then shown.
void PianoRollEditor::toggleMidiTriggerDialog()
{
    if (triggerDialog != nullptr)
    {
        closeMidiTriggerDialog();
        return;
    }
    triggerDialog = std::make_unique<MidiTriggerDialog>();
    auto& d = *triggerDialog;
    if (processor != nullptr)
    {
        // The dialog edits its own copy of the cues. The processor's list changes only when
        // applyTriggerDialogChanges or closeMidiTriggerDialog copies it back.
        d.cues = processor->triggerCues;
        d.triggerEnabled = processor->triggerEnabled.load();
        d.triggerLoopWhileHeld = processor->triggerLoopWhileHeld.load();
        d.processor = processor;
    }
    // The dialog starts with at least one cue. Closing writes the list back unconditionally, so
    // this cue reaches the processor even if nothing was edited.
    if (d.cues.empty())
        d.cues.push_back (vt::trigger::dialog::firstCue());
    // The dialog's deletion is deferred on closing, so it can outlast the editor. Each callback
    // therefore tests this pointer before touching the editor.
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    d.getSelectionRange = [safe] { return safe != nullptr ? safe->getSelectionBeatRange() : std::pair<double, double> { -1.0, -1.0 }; };
    d.getNotes = [safe] { return safe != nullptr ? safe->sketchStore->getNotes() : std::vector<NoteData> {}; };
    d.onClose = [safe] {
        if (safe != nullptr)
            safe->closeMidiTriggerDialog();
    };
    d.onChange = [safe] {
        if (safe != nullptr)
            safe->applyTriggerDialogChanges();
    };
    // The point arrives in the dialog's coordinates and is converted to the editor's, where the
    // popup is placed.
    d.showMenu = [safe] (const juce::PopupMenu& menu, juce::Point<float> at, std::function<void (int)> done) {
        if (safe == nullptr || safe->triggerDialog == nullptr)
            return;
        const auto p = safe->getLocalPoint (safe->triggerDialog.get(), at);
        safe->showPopup (menu, { p.x, p.y, 1.0f, 0.0f }, 0, std::move (done));
    };
    d.askText = [safe] (const juce::String& title, const juce::String& message, const juce::String& initial,
                        std::function<void (const juce::String&)> done) {
        if (safe != nullptr)
            safe->promptForText (title, message, initial, std::move (done));
    };
    d.showFloating = [safe] (juce::Component& card) {
        if (safe != nullptr)
            vt::roll::showInRoom (*safe, card, [&card] (int W, int H) {
                return juce::Rectangle<int> (W, H).withSizeKeepingCentre (card.getWidth(), card.getHeight()).getPosition();
            });
    };
    midiTriggerDialog = &d;
    // Has to precede the placing below, which reads the dialog's width and height. In a room 1200
    // wide, a 400 wide dialog lands at x = 748.
    d.setInterfaceScale (globalOptions().uiScaleFactor());
    // Near the roll's right edge, vertically centred, at its grown size.
    vt::roll::showInRoom (*this, d, [&d] (int W, int H) { return juce::Point<int> (W - d.getWidth() - 52, (H - d.getHeight()) / 2); });
    vt::roll::raiseInRoom (d, true);
    repaint();
}

void PianoRollEditor::setTriggerPlaybackMode (bool on)
{
    playbackMode = on ? 1 : 0;
    // The exchange stores the new mode and yields the old one in a single step, so the engine is
    // reset only on a real change.
    if (processor != nullptr && processor->playbackMode.exchange (playbackMode) != playbackMode)
        requestEngineReset();
}

void PianoRollEditor::applyTriggerDialogChanges()
{
    if (processor == nullptr || triggerDialog == nullptr)
        return;
    const auto& d = *triggerDialog;
    // The cues and flags are in place before publishTriggerCues is called.
    processor->triggerCues = d.cues;
    processor->triggerEnabled.store (d.triggerEnabled);
    processor->triggerLoopWhileHeld.store (d.triggerLoopWhileHeld);
    processor->triggerLearnCue.store (d.learnCueIndex);
    processor->publishTriggerCues();
    // Learning a key needs trigger handling on.
    setTriggerPlaybackMode (d.triggerEnabled || d.learnCueIndex >= 0);
    repaint();
}

// Safe to call twice: the first call moves triggerDialog away, so a second finds null and returns.
void PianoRollEditor::closeMidiTriggerDialog()
{
    if (triggerDialog == nullptr)
        return;
    if (processor != nullptr)
    {
        const auto& d = *triggerDialog;
        processor->triggerCues = d.cues;
        processor->triggerEnabled.store (d.triggerEnabled);
        processor->triggerLoopWhileHeld.store (d.triggerLoopWhileHeld);
        processor->triggerLearnCue.store (-1); // a learn in progress is abandoned
        processor->publishTriggerCues();
        // The learn was dropped above, so the enabled flag alone decides the mode here, unlike in
        // applyTriggerDialogChanges.
        setTriggerPlaybackMode (d.triggerEnabled);
    }
    midiTriggerDialog = nullptr;
    triggerDialog->closeCurveEditor(); // it floats over the roll: it goes with the dialog
    // Needs the dialog, so it runs before the move below leaves triggerDialog null.
    vt::roll::takeOffRoll (*triggerDialog);
    // The close may come from inside the dialog's own handlers: it goes once they have returned.
    juce::MessageManager::callAsync ([dialog = std::shared_ptr<MidiTriggerDialog> (std::move (triggerDialog))] {});
    repaint();
}

// Spans from the earliest start to the latest end of the selected notes: notes at 2 (length 1) and
// 5 (length 0.5) give 2 to 5.5. Returns -1, -1 when there is no selection or processor, no id
// matches, or the span has no length.
std::pair<double, double> PianoRollEditor::getSelectionBeatRange() const
{
    if (selectedNoteIds.empty() || processor == nullptr)
        return { -1.0, -1.0 };
    double first = std::numeric_limits<double>::max(), last = std::numeric_limits<double>::lowest();
    bool found = false;
    for (const auto& n : sketchStore->getNotes())
        if (selectedNoteIds.count (n.id) > 0)
        {
            first = std::min (first, n.start);
            last = std::max (last, n.start + n.len);
            found = true;
        }
    return found && last > first ? std::pair<double, double> { first, last } : std::pair<double, double> { -1.0, -1.0 };
}
