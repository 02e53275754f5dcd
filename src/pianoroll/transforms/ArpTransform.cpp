#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/commands/RollCommands.h"
#include "pianoroll/transforms/TransformCommands.h"
#include "pianoroll/transforms/TransformLaunch.h"

// Arpeggiate: the selected notes leave the store at launch (one undo snapshot), each preview
// puts its arpeggio in their place, Apply keeps it, Cancel brings the chord back.

namespace
{
using Roll = PianoRollEditor;

std::set<int> idSet (const std::vector<int>& ids) { return { ids.begin(), ids.end() }; }

void selectOnly (Roll& roll, const std::vector<int>& ids)
{
    roll.selectedNoteIds = idSet (ids);
    if (! ids.empty())
        roll.activeNoteId = ids.front();
}

/** The preview's notes replace the previous preview's, in one store change. */
void previewArp (Roll& roll, std::vector<NoteData> generated)
{
    roll.sketchStore->addNotes (idSet (roll.arpPreviewIds), generated);
    roll.arpPreviewIds.clear();
    for (const auto& n : generated)
        roll.arpPreviewIds.push_back (n.id);
    roll.selectedNoteIds = idSet (roll.arpPreviewIds);
    if (! roll.arpPreviewIds.empty())
        roll.activeNoteId = roll.arpPreviewIds.front();
    roll.syncFromStore();
    roll.repaint();
}

/** The chord back as it was at launch: the sketch back to the launch snapshot, which goes
    without a redo step, while it is the newest undo entry; else the notes put back with their
    ids (an edit meanwhile keeps its step). */
void restoreChord (Roll& roll)
{
    auto& store = *roll.sketchStore;
    std::vector<NoteData> none;
    store.addNotes (idSet (roll.arpPreviewIds), none);
    roll.arpPreviewIds.clear();
    if (! store.revertToUndoSnapshot (roll.arpUndoToken))
        store.reinsertNotes (roll.arpOriginals);
    roll.selectedNoteIds = roll.arpSavedSelection;
    if (! roll.selectedNoteIds.empty())
        roll.activeNoteId = *roll.selectedNoteIds.begin();
}

void finishArp (Roll& roll)
{
    vt::transforms::onReplace (roll, vt::transforms::TransformKind::arp) = {};
    roll.arpOriginals.clear();
    roll.arpSavedSelection.clear();
    roll.arpPreviewIds.clear();
    vt::transforms::closeTransformDialog (roll, roll.arpDialog);
    roll.syncFromStore();
    roll.repaint();
}

void applyArp (Roll& roll)
{
    // An arpeggio of nothing would leave the chord deleted: it comes back instead.
    if (roll.arpPreviewIds.empty())
        restoreChord (roll);
    else
        selectOnly (roll, roll.arpPreviewIds);
    finishArp (roll);
}

void cancelArp (Roll& roll)
{
    restoreChord (roll);
    finishArp (roll);
}
} // namespace

void PianoRollEditor::showArpDialog()
{
    using namespace vt::transforms;
    TransformLaunchSteps<ArpDialog> steps;
    steps.check = [this] { return ! selectedNoteIds.empty(); };
    steps.collect = [this] {
        // An open arpeggio's preview notes, selected, become the new chord.
        arpOriginals.clear();
        arpSavedSelection = selectedNoteIds;
        arpPreviewIds.clear();
        for (const auto& n : sketchStore->getNotes())
            if (selectedNoteIds.count (n.id) != 0)
                arpOriginals.push_back (n);
        if (arpOriginals.empty())
            return false;
        sketchStore->pushUndoSnapshot();
        arpUndoToken = sketchStore->getUndoToken();
        std::set<int> ids;
        for (const auto& n : arpOriginals)
            ids.insert (n.id);
        std::vector<NoteData> none;
        sketchStore->addNotes (ids, none);
        return true;
    };
    steps.setUp = [this] (ArpDialog& d) {
        d.notes = arpOriginals;
        d.updatePreview();
        juce::Component::SafePointer<Roll> safe (this);
        d.onPreview = [safe] (std::vector<NoteData> generated) {
            if (safe != nullptr)
                previewArp (*safe, std::move (generated));
        };
        d.onApply = [safe] {
            if (safe != nullptr)
                applyArp (*safe);
        };
        d.onCancel = [safe] {
            if (safe != nullptr)
                cancelArp (*safe);
        };
    };
    // A relaunch keeps this arpeggio: the launch snapshot is its undo step, and its notes,
    // selected, are the next chord.
    if (launchTransformDialog (*this, TransformKind::arp, arpDialog, steps) != nullptr)
        onReplace (*this, TransformKind::arp) = [] {};
}

namespace vt::transforms
{
void installArpActions (vt::roll::RollCommandTable& table)
{
    table.setAction (vt::roll::CommandId::arpeggiate, [] (Roll& r, const vt::roll::CommandTarget&) {
        r.showArpDialog();
        return true;
    });
}
} // namespace vt::transforms
