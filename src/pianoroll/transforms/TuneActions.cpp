// Tune: the selected notes (and single selected points) retuned to a tuning in one undo step;
// the quick tune repeats the last applied tuning on the selection.
#include "model/SketchStore.h"
#include "generators/ApplyTuning.h"
#include "generators/BuiltInTunings.h"
#include "generators/TuningFiles.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/settings/TuningListRefresh.h"
#include "pianoroll/transforms/TransformLaunch.h"
#include "pianoroll/transforms/TuneMemory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
void dropTuneDialog (PianoRollEditor& roll) { vt::transforms::closeTransformDialog (roll, roll.tuneDialog); }

/** The dialog over `notes`, shown at the tune row's place (an open one goes without its cancel). */
TuneDialog& openTuneDialog (PianoRollEditor& roll, std::vector<NoteData> notes, std::set<std::pair<int, int>> pointsAlone = {})
{
    vt::transforms::applyOtherPreviews (roll, vt::transforms::TransformKind::tune); // as every launch does
    dropTuneDialog (roll);
    roll.tuneDialog = std::make_unique<TuneDialog> (vt::transforms::transformLook (roll), vt::roll::refreshingTuningList (roll));
    roll.tuneDialog->setNotes (std::move (notes), std::move (pointsAlone));
    vt::transforms::showTransformDialog (roll, vt::transforms::TransformKind::tune, *roll.tuneDialog);
    return *roll.tuneDialog;
}

/** What the dialog shows when Apply is pressed. */
struct TuneChoice
{
    Tuning tuning;
    bool autoRoot = false;
    int root = 0;
    double referenceHz = 440.0;
};

std::optional<TuneChoice> choiceOf (const TuneDialog& d)
{
    const auto* t = d.getSelectedTuning();
    if (t == nullptr)
        return std::nullopt;
    return TuneChoice { *t, d.autoRoot, d.getRoot(), d.referenceHz };
}

/** The pitch LFOs of the retuned notes follow their moved anchors, as after a point drag,
    within the tuning's undo step: what sounds under them is the tuned pitch. */
void regenerateLfosOf (PianoRollEditor& roll, const std::set<int>& retuned)
{
    for (const int id : retuned)
        roll.regeneratePitchLfos (id);
}

void rememberTuning (PianoRollEditor& roll, const TuneChoice& c)
{
    roll.hasLastTune = true;
    roll.lastTuneName = c.tuning.name;
    roll.lastTuneFile = c.tuning.filePath;
    roll.lastTuneRoot = c.root;
    roll.lastTuneReferenceHz = c.referenceHz;
    roll.lastTuneFixedRoot = ! c.autoRoot;
}

} // namespace

void PianoRollEditor::showTuneDialog()
{
    auto ids = selectedNoteIds;
    for (const auto& [noteId, index] : selectedPoints)
        ids.insert (noteId);
    if (ids.empty())
        return;
    dropTuneDialog (*this);
    std::vector<NoteData> chosen;
    for (const auto& n : sketchStore->getNotes())
        if (ids.count (n.id) > 0)
            chosen.push_back (n);
    if (chosen.empty())
        return;
    std::set<std::pair<int, int>> points;
    for (const auto& p : selectedPoints)
        if (selectedNoteIds.count (p.first) == 0)
            points.insert (p);

    auto& dialog = openTuneDialog (*this, chosen, points);
    dialog.onApply = [this, ids, points] { applyTuneDialog (ids, points); };
    dialog.onCancel = [this] { closeTuneDialog(); };
}

void PianoRollEditor::showTunePointsDialog()
{
    if (selectedPoints.empty())
        return;
    dropTuneDialog (*this);
    // The notes owning the points, whole: the dialog plans on them what Apply will write.
    std::vector<NoteData> owners;
    int lowest = std::numeric_limits<int>::max();
    for (const auto& n : sketchStore->getNotes())
    {
        bool owns = false;
        for (auto it = selectedPoints.lower_bound ({ n.id, 0 }); it != selectedPoints.end() && it->first == n.id; ++it)
        {
            if (it->second >= (int) n.PP.size())
                continue;
            owns = true;
            const double sounding = n.nn + n.PP[(size_t) it->second].value;
            if (std::isfinite (sounding))
                lowest = std::min (lowest, vt::nearestInt (sounding));
        }
        if (owns)
            owners.push_back (n);
    }
    if (owners.empty())
        return;
    auto& dialog = openTuneDialog (*this, owners, selectedPoints);
    // Points are tuned with the combo's root, so the dialog offers no Auto and shows that
    // root: the lowest pitch class the points sound.
    dialog.withoutAutoRoot();
    if (lowest != std::numeric_limits<int>::max())
        dialog.setRoot (lowest);
    dialog.onApply = [this, points = selectedPoints] { applyTunePointsDialog (points); };
    dialog.onCancel = [this] { closeTuneDialog(); };
}

void PianoRollEditor::applyTuneDialog (std::set<int> noteIds, std::set<std::pair<int, int>> points)
{
    if (tuneDialog == nullptr)
        return;
    const auto choice = choiceOf (*tuneDialog);
    if (! choice.has_value())
    {
        closeTuneDialog();
        return;
    }
    const auto& c = *choice;
    sketchStore->pushUndoSnapshot();
    // The plan the dialog's preview listed, made again from the notes as they are now.
    regenerateLfosOf (*this, applyTuning (*sketchStore, noteIds, points, c.tuning, c.autoRoot, c.root, c.referenceHz));
    rememberTuning (*this, c);
    closeTuneDialog();
    syncFromStore();
}

void PianoRollEditor::applyTunePointsDialog (std::set<std::pair<int, int>> points)
{
    if (tuneDialog == nullptr)
        return;
    const auto choice = choiceOf (*tuneDialog);
    if (! choice.has_value())
    {
        closeTuneDialog();
        return;
    }
    std::set<int> noteIds;
    for (const auto& point : points)
        noteIds.insert (point.first);
    sketchStore->pushUndoSnapshot();
    // Only the chosen points, each from the combo's root: the rows the dialog listed.
    regenerateLfosOf (*this, applyTuning (*sketchStore, noteIds, points, choice->tuning, false, choice->root, choice->referenceHz));
    rememberTuning (*this, *choice);
    closeTuneDialog();
    syncFromStore();
}

void PianoRollEditor::closeTuneDialog()
{
    dropTuneDialog (*this);
    repaint();
}

void PianoRollEditor::quickTune()
{
    if (! hasLastTune)
        return;
    auto ids = selectedNoteIds;
    for (const auto& [noteId, index] : selectedPoints)
        ids.insert (noteId);
    if (ids.empty())
        return;
    auto list = getBuiltInTunings();
    for (auto& t : loadCustomTunings())
        list.push_back (std::move (t));
    const auto* tuning = vt::roll::findRememberedTuning (list, lastTuneName, lastTuneFile);
    if (tuning == nullptr)
        return; // the tuning has gone: nothing happens, not even an undo step
    sketchStore->pushUndoSnapshot();
    regenerateLfosOf (*this, applyTuning (*sketchStore, ids, *tuning, lastTuneFixedRoot, lastTuneRoot, lastTuneReferenceHz));
    syncFromStore();
    repaint();
}
