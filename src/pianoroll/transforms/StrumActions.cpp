// Strum: the selected notes start one after another like a strummed chord. The dialog
// previews into the store from the notes as they were at launch; Apply is one undo step.
#include "core/model/SketchStore.h"
#include "generators/algorithms/Strum.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/TransformPlacement.h"

namespace
{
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
    return { d.amount, d.direction == 0 || d.direction == 1 ? d.direction : 2, d.endMode == 0, d.curveCanvas.points, d.seed };
}

/** Strums the notes in `notes` (as they are in the store now) in one store change. */
void writeStrum (SketchStore& store, const std::vector<NoteData>& notes, const StrumChoice& c)
{
    std::vector<int> ids;
    ids.reserve (notes.size());
    for (const auto& n : notes)
        ids.push_back (n.id);
    std::vector<NoteSpanTarget> targets;
    for (const auto& r : strumTimings (notes, ids, c.amount, c.direction, c.keepEnd, c.curve, c.seed))
        targets.push_back ({ r.id, r.start, r.length });
    if (! targets.empty())
        store.retimeNotes (targets);
}

void closeStrumDialog (PianoRollEditor& roll)
{
    roll.strumOriginals.clear();
    if (auto dialog = std::move (roll.strumDialog))
        roll.removeChildComponent (dialog.get());
    roll.syncFromStore();
    roll.repaint();
}
} // namespace

void PianoRollEditor::showStrumDialog()
{
    if (selectedNoteIds.empty())
        return;
    helpOverlayOpen = false;
    if (auto old = std::move (strumDialog)) // its last preview stays in the store
        removeChildComponent (old.get());
    syncFromStore();
    strumOriginals.clear();
    for (const auto& n : notes)
        if (selectedNoteIds.count (n.id) > 0)
            strumOriginals.push_back (n);
    if (strumOriginals.empty())
        return;

    strumDialog = std::make_unique<StrumDialog>();
    auto& dialog = *strumDialog;
    if (hostBpm != nullptr)
    {
        dialog.bpm = hostBpm->load();
        dialog.updateAmountLabel();
    }
    dialog.onPreview = [this] { previewStrum(); };
    dialog.onApply = [this] { applyStrum(); };
    dialog.onCancel = [this] { cancelStrum(); };
    dialog.setBounds (vt::roll::bottomRightPlacement (getWidth(), getHeight(), { 480, 400 }));
    addAndMakeVisible (dialog);
    dialog.toFront (true);
}

void PianoRollEditor::previewStrum()
{
    if (strumOriginals.empty() || strumDialog == nullptr)
        return;
    sketchStore->replaceNotesById (strumOriginals);
    writeStrum (*sketchStore, strumOriginals, choiceOf (*strumDialog));
    syncFromStore();
    repaint();
}

void PianoRollEditor::applyStrum()
{
    if (strumDialog == nullptr)
        return;
    const auto c = choiceOf (*strumDialog);
    strumAmount = c.amount;
    strumDirection = c.direction;
    strumKeep = c.keepEnd;
    lastStrumCurve = c.curve;
    lastStrumSeed = c.seed;
    lastStrumSaved = true;
    sketchStore->replaceNotesById (strumOriginals);
    sketchStore->pushUndoSnapshot();
    writeStrum (*sketchStore, strumOriginals, c);
    closeStrumDialog (*this);
}

void PianoRollEditor::cancelStrum()
{
    sketchStore->replaceNotesById (strumOriginals);
    closeStrumDialog (*this);
}

void PianoRollEditor::quickStrum()
{
    if (selectedNoteIds.empty())
        return;
    if (! lastStrumSaved)
    {
        showStrumDialog();
        return;
    }
    syncFromStore();
    std::vector<NoteData> chosen;
    for (const auto& n : notes)
        if (selectedNoteIds.count (n.id) > 0)
            chosen.push_back (n);
    if (strumDirection == 2)
        lastStrumSeed = juce::Random::getSystemRandom().nextInt();
    sketchStore->pushUndoSnapshot();
    writeStrum (*sketchStore, chosen, { strumAmount, strumDirection, strumKeep, lastStrumCurve, lastStrumSeed });
    syncFromStore();
    repaint();
}
