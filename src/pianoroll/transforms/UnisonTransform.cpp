#include "pianoroll/PianoRollEditor.h"

#include "model/LfoAnchors.h"
#include "model/SketchStore.h"
#include "pianoroll/commands/RollCommands.h"
#include "pianoroll/transforms/TransformCommands.h"
#include "pianoroll/transforms/TransformLaunch.h"

// Detuned unison: the note leaves the store at launch (one undo snapshot), each preview puts
// its voices in its place, Apply keeps them, Cancel brings the note back with its id.

namespace
{
using Roll = PianoRollEditor;

void previewUnison (Roll& roll, std::vector<NoteData> voices)
{
    // Envelope points inserted into a voice's curve move its points: the LFO anchors follow
    // them by time, so each LFO stays on the points it was made on.
    for (auto& v : voices)
        vt::anchors::remapByTime (v.LFO, roll.unisonSourceNote.PP, v.PP);
    roll.sketchStore->addNotes ({ roll.unisonPreviewIds.begin(), roll.unisonPreviewIds.end() }, voices);
    roll.unisonPreviewIds.clear();
    for (const auto& v : voices)
        roll.unisonPreviewIds.push_back (v.id);
    roll.selectedNoteIds = { roll.unisonPreviewIds.begin(), roll.unisonPreviewIds.end() };
    if (! roll.unisonPreviewIds.empty())
        roll.activeNoteId = roll.unisonPreviewIds.front();
    roll.syncFromStore();
    roll.repaint();
}

/** The note back as it was: the sketch back to the launch snapshot, which goes without a redo
    step, while it is the newest undo entry; else the note put back with its id. */
void restoreSource (Roll& roll)
{
    auto& store = *roll.sketchStore;
    std::vector<NoteData> none;
    store.addNotes ({ roll.unisonPreviewIds.begin(), roll.unisonPreviewIds.end() }, none);
    roll.unisonPreviewIds.clear();
    if (! store.revertToUndoSnapshot (roll.unisonUndoToken))
        store.reinsertNotes ({ roll.unisonSourceNote });
    roll.activeNoteId = roll.unisonNoteId;
    // The selection of the launch comes back, the note always in it.
    roll.selectedNoteIds = roll.unisonSavedSelection;
    if (roll.unisonNoteId >= 0)
        roll.selectedNoteIds.insert (roll.unisonNoteId);
}

void finishUnison (Roll& roll)
{
    vt::transforms::onReplace (roll, vt::transforms::TransformKind::unison) = {};
    roll.unisonNoteId = -1;
    roll.unisonPreviewIds.clear();
    vt::transforms::closeTransformDialog (roll, roll.unisonDialog);
    roll.syncFromStore();
    roll.repaint();
}

void applyUnison (Roll& roll)
{
    // No voices (a detune of 0) would leave the note deleted: it comes back instead.
    if (roll.unisonPreviewIds.empty())
        restoreSource (roll);
    else
    {
        roll.selectedNoteIds = { roll.unisonPreviewIds.begin(), roll.unisonPreviewIds.end() };
        roll.activeNoteId = roll.unisonPreviewIds.front();
    }
    finishUnison (roll);
}

void cancelUnison (Roll& roll)
{
    restoreSource (roll);
    finishUnison (roll);
}
} // namespace

void PianoRollEditor::showUnisonDialog()
{
    using namespace vt::transforms;
    const int id = activeNoteId >= 0 ? activeNoteId : (selectedNoteIds.empty() ? -1 : *selectedNoteIds.begin());
    TransformLaunchSteps<UnisonDialog> steps;
    steps.check = [id] { return id >= 0; };
    steps.collect = [this, id] {
        // An open unison's voices stay as ordinary notes.
        unisonNoteId = id;
        unisonPreviewIds.clear();
        const auto note = sketchStore->findNote (id);
        if (! note.has_value())
        {
            unisonNoteId = -1;
            return false;
        }
        unisonSourceNote = *note;
        unisonSavedSelection = selectedNoteIds;
        sketchStore->pushUndoSnapshot();
        unisonUndoToken = sketchStore->getUndoToken();
        sketchStore->removeNote (id);
        return true;
    };
    steps.setUp = [this] (UnisonDialog& d) {
        d.sourceNote = unisonSourceNote;
        d.updatePreview();
        juce::Component::SafePointer<Roll> safe (this);
        d.onPreview = [safe] (std::vector<NoteData> voices) {
            if (safe != nullptr)
                previewUnison (*safe, std::move (voices));
        };
        d.onApply = [safe] {
            if (safe != nullptr)
                applyUnison (*safe);
        };
        d.onCancel = [safe] {
            if (safe != nullptr)
                cancelUnison (*safe);
        };
    };
    // A relaunch keeps these voices as notes: the launch snapshot is their undo step, and the
    // active one is the next source.
    if (launchTransformDialog (*this, TransformKind::unison, unisonDialog, steps) != nullptr)
        onReplace (*this, TransformKind::unison) = [] {};
}

namespace vt::transforms
{
void installUnisonActions (vt::roll::RollCommandTable& table)
{
    table.setAction (vt::roll::CommandId::unison, [] (Roll& r, const vt::roll::CommandTarget& t) {
        if (r.selectedNoteIds.empty() && r.activeNoteId < 0 && t.noteId >= 0)
            r.activeNoteId = t.noteId;
        r.showUnisonDialog();
        return true;
    });
}
} // namespace vt::transforms
