// Simplify on a run of selected pitch points, on an expression curve of the selected notes,
// and on a CC lane: one undo step pushed at launch, previews from the saved curves, Apply
// keeps the preview, Cancel puts the saved curves (and a lane's LFO segments) back and takes
// the step back (SimplifyLaunch.h).
#include "model/LfoAnchors.h"
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/PointReduction.h"
#include "pianoroll/transforms/PreviewSettle.h"
#include "pianoroll/transforms/SimplifyLaunch.h"
#include "pianoroll/transforms/TransformLaunch.h"

#include <algorithm>

namespace
{
using Roll = PianoRollEditor;

/** Opens the dialog centred, with the slider up to the count (2..64), and runs the first
    preview at half the count (the launch has cancelled an open one). */
void openSimplifyDialog (Roll& roll, int count, int noteCount, int totalPoints, std::function<void (int)> preview,
                         std::function<void()> apply, std::function<void()> cancel)
{
    vt::transforms::closeTransformDialog (roll, roll.simplifyDialog);
    roll.simplifyDialog = createSimplifyDialog (vt::transforms::transformLook (roll));
    auto& dialog = *roll.simplifyDialog;
    dialog.maxPoints = std::max (2, std::min (count, 64));
    dialog.noteCount = noteCount;
    dialog.totalPoints = totalPoints;
    dialog.onPreview = std::move (preview);
    dialog.onApply = std::move (apply);
    dialog.onCancel = std::move (cancel);
    vt::transforms::showTransformDialog (roll, vt::transforms::TransformKind::simplify, dialog);
    dialog.points = std::min (dialog.maxPoints, std::max (2, count / 2));
    if (auto first = dialog.onPreview)
        first (dialog.points);
}

/** Deletes the dialog; it may be the caller, so nothing of it is used afterwards. */
void dropSimplifyDialog (Roll& roll) { vt::transforms::closeTransformDialog (roll, roll.simplifyDialog); }

std::vector<PitchPoint>& curveOf (NoteData& n, int mode) { return mode == 2 ? n.SlideP : mode == 3 ? n.PanP : n.PressP; }
const std::vector<PitchPoint>& curveOf (const NoteData& n, int mode) { return mode == 2 ? n.SlideP : mode == 3 ? n.PanP : n.PressP; }
ExprLfoTarget targetOf (int mode) { return mode == 2 ? ExprLfoTarget::slide : mode == 3 ? ExprLfoTarget::pan : ExprLfoTarget::pressure; }

bool& editedFlag (NoteData& n, int mode) { return mode == 2 ? n.slEd : mode == 3 ? n.paEd : n.prEd; }
bool editedFlag (const NoteData& n, int mode) { return mode == 2 ? n.slEd : mode == 3 ? n.paEd : n.prEd; }

/** Writes the expression kind's curves in one change, each note from its launch copy: the
    curve from `reduced` (marked edited) or, with null, the saved curve with its own edited
    flag; the saved LFO segments come back with the curve's anchors following their points by
    time (-1 when the point is gone), so a later preview or Cancel finds them again. */
void writeExprCurves (Roll& roll, const std::map<int, std::vector<PitchPoint>>* reduced)
{
    const int mode = roll.simplifyExprMode;
    std::vector<NoteData> changed;
    for (const auto& [id, saved] : roll.simplifyExprOriginals)
    {
        auto n = roll.sketchStore->findNote (id);
        const auto& before = curveOf (saved, mode);
        const auto* points = &before;
        if (reduced != nullptr)
        {
            const auto it = reduced->find (id);
            points = it != reduced->end() ? &it->second : nullptr;
        }
        if (! n.has_value() || points == nullptr)
            continue;
        curveOf (*n, mode) = *points;
        editedFlag (*n, mode) = reduced != nullptr || editedFlag (saved, mode);
        n->ExprLFO = saved.ExprLFO;
        for (auto& s : n->ExprLFO)
            if (s.type == targetOf (mode))
                for (auto* ai : { &s.ai0, &s.ai1 })
                {
                    const int k = vt::anchors::valid (*ai, before.size());
                    *ai = k < 0 ? -1 : vt::anchors::indexAtTime (*points, before[static_cast<size_t> (k)].t);
                }
        changed.push_back (std::move (*n));
    }
    if (! changed.empty())
        roll.sketchStore->replaceNotesById (changed);
}

void writeLane (Roll& roll, const std::vector<PitchPoint>& points)
{
    const auto segments = remapLfoAnchorsByTime (roll.simplifyLaneLfoOriginals, roll.simplifyLaneOriginals, points);
    roll.sketchStore->editLane (roll.simplifyLaneId, [&] (CCLane& lane) {
        lane.CCP = points;
        lane.CCLFO = segments;
    });
    roll.ccLanes = roll.sketchStore->getLanes();
}
} // namespace

void PianoRollEditor::showSimplifyPointsDialog (int noteId)
{
    vt::transforms::cancelOpenSimplify (*this);
    std::vector<int> indices;
    for (const auto& [id, index] : selectedPoints)
        if (id == noteId)
            indices.push_back (index);
    const auto* n = findRollNote (noteId);
    if (indices.size() < 3 || n == nullptr || n->PP.empty())
        return;
    vt::transforms::pushSimplifyLaunchStep (*this);
    n = findRollNote (noteId); // the launch has synced the notes again
    if (n == nullptr)
    {
        vt::transforms::dropSimplifyLaunchStep (*this);
        vt::transforms::previewClosed (*this);
        return;
    }
    simplifyPitchOriginals.clear();
    simplifyPitchOriginals[noteId] = n->PP;
    simplifyPitchLfoOriginals.clear();
    simplifyPitchLfoOriginals[noteId] = n->LFO;
    const int m = (int) indices.size();
    openSimplifyDialog (
        *this, m, 1, m,
        [this, noteId, indices] (int count) {
            const auto saved = simplifyPitchOriginals.find (noteId);
            const auto* note = findRollNote (noteId);
            if (saved == simplifyPitchOriginals.end() || note == nullptr || simplifyDialog == nullptr)
                return;
            auto copy = *note;
            copy.PP = saved->second;
            sketchStore->setPitchCurveFollowingAnchors (
                noteId, reducePointRun (copy, indices, count, simplifyDialog->removeBeziers, simplifyDialog->roundToSemitone),
                saved->second, simplifyPitchLfoOriginals[noteId]);
            syncFromStore();
            repaint();
        },
        [this] {
            simplifyPitchOriginals.clear();
            simplifyPitchLfoOriginals.clear();
            selectedPoints.clear();
            dropSimplifyDialog (*this);
            repaint();
        },
        [this, noteId] {
            if (const auto saved = simplifyPitchOriginals.find (noteId); saved != simplifyPitchOriginals.end())
                sketchStore->setPitchCurveFollowingAnchors (noteId, saved->second, saved->second, simplifyPitchLfoOriginals[noteId]);
            vt::transforms::dropSimplifyLaunchStep (*this);
            simplifyPitchOriginals.clear();
            simplifyPitchLfoOriginals.clear();
            dropSimplifyDialog (*this);
            syncFromStore();
            repaint();
        });
}

void PianoRollEditor::showSimplifyExpressionDialog()
{
    vt::transforms::cancelOpenSimplify (*this);
    const int mode = exprLaneMode;
    if (mode < 1 || mode > 3)
        return;
    const auto takeOriginals = [this, mode] (size_t& largest, size_t& total) {
        std::map<int, NoteData> taken;
        largest = total = 0;
        for (const auto& n : notes)
            if ((selectedNoteIds.count (n.id) > 0 || n.id == activeNoteId) && curveOf (n, mode).size() >= 3)
            {
                taken[n.id] = n;
                largest = std::max (largest, curveOf (n, mode).size());
                total += curveOf (n, mode).size();
            }
        return taken;
    };
    size_t largest = 0, total = 0;
    if (takeOriginals (largest, total).empty())
        return;
    vt::transforms::pushSimplifyLaunchStep (*this);
    // The launch has applied another kind's previewing dialog (an LFO on these curves leaves
    // other points than its preview showed): the copies are taken from what it left.
    auto originals = takeOriginals (largest, total);
    if (originals.empty())
    {
        vt::transforms::dropSimplifyLaunchStep (*this);
        vt::transforms::previewClosed (*this);
        return;
    }
    simplifyExprOriginals = std::move (originals);
    simplifyExprMode = mode;
    openSimplifyDialog (
        *this, (int) largest, (int) simplifyExprOriginals.size(), (int) total,
        [this] (int count) {
            std::map<int, std::vector<PitchPoint>> reduced;
            for (const auto& [id, saved] : simplifyExprOriginals)
            {
                const auto& curve = curveOf (saved, simplifyExprMode);
                reduced[id] = reducePointsToCount (curve, std::min (count, (int) curve.size()));
            }
            writeExprCurves (*this, &reduced);
            syncFromStore();
            repaint();
        },
        [this] {
            simplifyExprOriginals.clear();
            dropSimplifyDialog (*this);
            repaint();
        },
        [this] {
            writeExprCurves (*this, nullptr);
            vt::transforms::dropSimplifyLaunchStep (*this);
            simplifyExprOriginals.clear();
            dropSimplifyDialog (*this);
            syncFromStore();
            repaint();
        });
}

void PianoRollEditor::showSimplifyLaneDialog()
{
    vt::transforms::cancelOpenSimplify (*this);
    if (exprLaneMode != 4 || activeCcLaneId < 0)
        return;
    if (const auto shown = sketchStore->findLane (activeCcLaneId); ! shown.has_value() || shown->CCP.size() < 3)
        return;
    vt::transforms::pushSimplifyLaunchStep (*this);
    // Read after the launch has applied another kind's previewing dialog: an LFO applied on
    // this lane leaves its points and a segment, not the points its preview showed.
    const auto lane = sketchStore->findLane (activeCcLaneId);
    if (! lane.has_value() || lane->CCP.size() < 3)
    {
        vt::transforms::dropSimplifyLaunchStep (*this);
        vt::transforms::previewClosed (*this);
        return;
    }
    simplifyLaneId = lane->id;
    simplifyLaneOriginals = lane->CCP;
    simplifyLaneLfoOriginals = lane->CCLFO;
    const int count = (int) lane->CCP.size();
    openSimplifyDialog (
        *this, count, 1, count,
        [this] (int n) {
            writeLane (*this, n < (int) simplifyLaneOriginals.size() ? reducePointsToCount (simplifyLaneOriginals, n)
                                                                      : simplifyLaneOriginals);
            repaint();
        },
        [this] {
            simplifyLaneOriginals.clear();
            simplifyLaneLfoOriginals.clear();
            simplifyLaneId = -1;
            dropSimplifyDialog (*this);
            ccLanes = sketchStore->getLanes();
            repaint();
        },
        [this] {
            const int laneId = simplifyLaneId;
            const auto points = std::move (simplifyLaneOriginals);
            const auto segments = std::move (simplifyLaneLfoOriginals);
            sketchStore->editLane (laneId, [&] (CCLane& l) {
                l.CCP = points;
                l.CCLFO = segments;
            });
            vt::transforms::dropSimplifyLaunchStep (*this);
            simplifyLaneOriginals.clear();
            simplifyLaneLfoOriginals.clear();
            simplifyLaneId = -1;
            dropSimplifyDialog (*this);
            ccLanes = sketchStore->getLanes();
            repaint();
        });
}
