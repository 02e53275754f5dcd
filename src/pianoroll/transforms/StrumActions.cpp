// Strum: the selected notes start one after another like a strummed chord. The dialog
// previews into the store from the notes as they were at launch; Apply is one undo step.
#include "model/SketchStore.h"
#include "generators/algorithms/Strum.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/PreviewSettle.h"
#include "pianoroll/transforms/NoteOriginals.h"
#include "pianoroll/transforms/TransformLaunch.h"

namespace
{
// Settings of one strum, from the dialog or from lastStrum, so both ways end in strumNotes.
// choiceOf and quickStrum fill it by position: a change in field order must be made in both.
struct StrumChoice
{
    double amount = 0.125;
    int direction = 0;
    bool keepEnd = true;
    std::vector<PitchPoint> curve;
    int seed = 42;
};

StrumChoice choiceOf (const StrumDialog& d)
{
    // A direction other than 0 or 1 becomes 2, so -1 and 5 both give 2; keepEnd is true just for
    // endMode 0.
    return { d.amount, d.direction == 0 || d.direction == 1 ? d.direction : 2, d.endMode == 0, d.curveCanvas.points, d.seed };
}

/** Strums the notes in `notes` (as they are in the store now) in one store change. */
void strumNotes (SketchStore& store, const std::vector<NoteData>& notes, const StrumChoice& c)
{
    std::vector<int> ids;
    ids.reserve (notes.size());
    for (const auto& n : notes)
        ids.push_back (n.id);
    std::vector<NoteSpanTarget> targets;
    for (const auto& r : strumTimings (notes, ids, c.amount, c.direction, c.keepEnd, c.curve, c.seed))
        targets.push_back ({ r.id, r.start, r.length });
    // With no timings to set, the store is left untouched.
    if (! targets.empty())
        store.retimeNotes (targets);
}

void restoreOriginals (PianoRollEditor& roll) { vt::transforms::restoreTimingAndCurves (*roll.sketchStore, roll.strumOriginals); }

void closeStrumDialog (PianoRollEditor& roll)
{
    // Clearing the originals makes a preview call that comes after the close return at once.
    roll.strumOriginals.clear();
    vt::transforms::closeTransformDialog (roll, roll.strumDialog);
    roll.syncFromStore();
    roll.repaint();
}
} // namespace

void PianoRollEditor::showStrumDialog()
{
    using namespace vt::transforms;
    TransformLaunchSteps<StrumDialog> steps;
    // The launcher asks this before it touches an open dialog, so an empty selection leaves that
    // dialog as it is.
    steps.check = [this] { return ! selectedNoteIds.empty(); };
    steps.collect = [this] {
        // Runs after an open strum has been cancelled, so the copies hold the notes without its
        // preview.
        syncFromStore();
        strumOriginals.clear();
        for (const auto& n : notes)
            if (selectedNoteIds.count (n.id) > 0)
                strumOriginals.push_back (n);
        return ! strumOriginals.empty();
    };
    steps.setUp = [this] (StrumDialog& dialog) {
        if (hostBpm != nullptr)
        {
            dialog.bpm = hostBpm->load();
            dialog.updateAmountLabel();
        }
        dialog.onPreview = [this] { previewStrum(); };
        dialog.onApply = [this] { applyStrum(); };
        dialog.onCancel = [this] { cancelStrum(); };
    };
    launchTransformDialog (*this, TransformKind::strum, strumDialog, steps);
}

void PianoRollEditor::previewStrum()
{
    if (strumOriginals.empty() || strumDialog == nullptr)
        return;
    // Puts back what the previous preview retimed, so each preview starts from the launch notes
    // and not from the last result.
    restoreOriginals (*this);
    strumNotes (*sketchStore, strumOriginals, choiceOf (*strumDialog));
    syncFromStore();
    repaint();
}

void PianoRollEditor::applyStrum()
{
    if (strumDialog == nullptr)
        return;
    const vt::transforms::OwnTransformSteps own (*this); // its one step
    // Taken by value while the dialog is still there; closeStrumDialog below gives it up.
    const auto c = choiceOf (*strumDialog);
    lastStrum.amount = c.amount;
    lastStrum.direction = c.direction;
    lastStrum.keepEnd = c.keepEnd;
    lastStrum.curve = c.curve;
    lastStrum.seed = c.seed;
    lastStrum.saved = true;
    // The restore comes before the snapshot, so undo returns to the launch notes and not to the
    // last preview. The originals must last until strumNotes has read them, hence the close at the
    // end.
    restoreOriginals (*this);
    sketchStore->pushUndoSnapshot();
    strumNotes (*sketchStore, strumOriginals, c);
    closeStrumDialog (*this);
}

void PianoRollEditor::cancelStrum()
{
    // Previews push no undo step, so putting the notes back is enough and no step has to be
    // dropped.
    restoreOriginals (*this);
    closeStrumDialog (*this);
}

void PianoRollEditor::quickStrum()
{
    if (selectedNoteIds.empty())
        return;
    if (! lastStrum.saved)
    {
        showStrumDialog();
        return;
    }
    // An open strum is cancelled and another kind's preview applied first; the sync then reads the
    // notes that result.
    vt::transforms::cancelForQuickApply (*this, vt::transforms::TransformKind::strum);
    syncFromStore();
    std::vector<NoteData> chosen;
    for (const auto& n : notes)
        if (selectedNoteIds.count (n.id) > 0)
            chosen.push_back (n);
    // Direction 2 draws a new seed for each quick strum and keeps it in lastStrum; 0 and 1 reuse
    // the applied one.
    if (lastStrum.direction == 2)
        lastStrum.seed = juce::Random::getSystemRandom().nextInt();
    sketchStore->pushUndoSnapshot();
    strumNotes (*sketchStore, chosen, { lastStrum.amount, lastStrum.direction, lastStrum.keepEnd, lastStrum.curve, lastStrum.seed });
    syncFromStore();
    repaint();
}
