#include "pianoroll/PianoRollEditor.h"

#include "model/CurveEvaluation.h"
#include "model/SketchStore.h"
#include "pianoroll/transforms/PitchLfoCurve.h"
#include "pianoroll/transforms/PreviewAnchors.h"
#include "pianoroll/transforms/TransformLaunch.h"

#include <cmath>
#include <memory>
#include <optional>

// The pitch LFO dialog on a range of one note's pitch points. Previews write the generated
// curve into the note (no undo step; each starts again from the originals), Apply and Bake
// push one undo step over the original curve, Cancel restores the note as it was.

namespace
{
using Roll = PianoRollEditor;

vt::lfo::BaseCurve baseCurveOver (std::vector<PitchPoint> points)
{
    return [points = std::move (points)] (double t) { return evaluatePitchCurve (points, t); };
}

/** The note's LFO segments as the launch found them, anchored on `lfoOriginalPoints`; the
    transform's callbacks hold them. */
using LaunchSegments = std::vector<LfoSegment>;

/** The LFO's note gets `points` as its pitch curve in one store change, its other LFO
    segments staying on their points; `withSavedGenerated` also gives an edited segment its
    generated points back. */
void writePitchCurve (Roll& roll, int noteId, const std::vector<PitchPoint>& points, bool withSavedGenerated,
                      const LaunchSegments& launch)
{
    auto& store = *roll.sketchStore;
    const auto now = store.findNote (noteId);
    if (! now.has_value())
        return;
    const auto next = vt::transforms::sortedByTime (points);
    auto lfo = now->LFO;
    vt::transforms::followAcrossPreview (lfo, now->PP, launch, roll.lfoOriginalPoints, next,
                                         [] (const LfoSegment&) { return true; });
    const auto edited = static_cast<size_t> (roll.lfoEditIndex);
    if (withSavedGenerated && roll.lfoEditIndex >= 0 && edited < lfo.size() && ! roll.lfoSavedGenerated.empty())
        lfo[edited].GP = roll.lfoSavedGenerated;
    store.setPitchCurveFollowingAnchors (noteId, next, next, lfo);
}

/** The note's curve as it was before the launch: Cancel and the undo steps write it back. */
const std::vector<PitchPoint>& curveBeforeLaunch (const Roll& roll)
{
    return roll.lfoPointsBeforeEnds.has_value() ? *roll.lfoPointsBeforeEnds : roll.lfoOriginalPoints;
}

/** The roll forgets its pitch-LFO transform (no dialog touched). */
void forgetPitchLfo (Roll& roll)
{
    roll.lfoNoteId = -1;
    roll.lfoPreviewPoints.clear();
    roll.notePaint.pitchLfoDialogOpen = false;
    roll.notePaint.pitchLfoNoteId = -1;
    roll.pitchLfoDragToken = 0;
}

/** True while the step the dialog's drags took is the newest undo entry. */
bool dragStepIsNewest (const Roll& roll)
{
    return roll.pitchLfoDragToken != 0 && roll.sketchStore->getUndoToken() == roll.pitchLfoDragToken;
}

/** Closes the dialog (destroyed once its callback has returned) and forgets the transform. */
void closeDialog (Roll& roll)
{
    roll.pitchLfoDragStep = {};
    vt::transforms::onReplace (roll, vt::transforms::TransformKind::lfo) = {};
    vt::transforms::closeTransformDialog (roll, roll.lfoDialog);
    forgetPitchLfo (roll);
}

/** One undo step holding the note as before the launch (its curve, and an edited segment's
    generated points), the preview staying in the note. */
void pushStepUnderPreview (Roll& roll, const LaunchSegments& launch)
{
    const int noteId = roll.lfoNoteId;
    auto& store = *roll.sketchStore;
    const auto now = store.findNote (noteId);
    if (! now.has_value())
        return;
    const bool editing = roll.lfoEditIndex >= 0 && ! roll.lfoSavedGenerated.empty();
    const auto preview = now->PP;
    writePitchCurve (roll, noteId, curveBeforeLaunch (roll), true, launch);
    store.pushUndoSnapshot();
    writePitchCurve (roll, noteId, preview, false, launch);
    if (editing)
        store.setPitchLfoGenerated (noteId, roll.lfoEditIndex, {});
}

/** A new LFO launch replaces this one: the preview stays in the note as its own undo step
    (Undo gives back the curve and the edited segment as they were at launch). */
void commitPitchPreview (Roll& roll, const LaunchSegments& launch)
{
    const int noteId = roll.lfoNoteId;
    auto& store = *roll.sketchStore;
    if (const auto now = store.findNote (noteId))
    {
        const bool editing = roll.lfoEditIndex >= 0 && ! roll.lfoSavedGenerated.empty();
        if ((now->PP != curveBeforeLaunch (roll) || editing) && ! dragStepIsNewest (roll))
            pushStepUnderPreview (roll, launch);
    }
    roll.lfoSavedGenerated.clear();
    forgetPitchLfo (roll);
    roll.syncFromStore();
}

/** The segment the dialog describes, spanning the anchors recorded at launch. */
LfoSegment segmentFromDialog (const Roll& roll)
{
    LfoSegment s;
    if (roll.lfoNoteId < 0 || roll.lfoDialog == nullptr)
        return s;
    s = roll.lfoDialog->buildSegment();
    s.t0 = roll.lfoT0;
    s.t1 = roll.lfoT1;
    s.p0 = roll.lfoP0;
    s.p1 = roll.lfoP1;
    s.ai0 = roll.lfoFirstPointIndex;
    s.ai1 = roll.lfoLastPointIndex;
    s.GP = roll.lfoPreviewPoints;
    return s;
}

/** Apply and Bake: the original curve back, one undo step, the segment stored (baked too). */
void storeSegment (Roll& roll, bool bake, const LaunchSegments& launch)
{
    const int noteId = roll.lfoNoteId;
    const auto segment = segmentFromDialog (roll);
    // The dialog's drags took its step already: Apply keeps it as the one step.
    const bool stepTaken = dragStepIsNewest (roll);
    closeDialog (roll);
    if (noteId >= 0)
    {
        auto& store = *roll.sketchStore;
        // The undo step holds the edited segment as it was, generated points and all, and
        // the curve without the end points the launch gave it.
        writePitchCurve (roll, noteId, curveBeforeLaunch (roll), true, launch);
        if (! stepTaken)
            store.pushUndoSnapshot();
        if (roll.lfoPointsBeforeEnds.has_value())
            writePitchCurve (roll, noteId, roll.lfoOriginalPoints, false, launch);
        roll.lfoSavedGenerated.clear();
        if (roll.lfoEditIndex >= 0)
            store.removePitchLfo (noteId, roll.lfoEditIndex);
        store.addPitchLfo (noteId, segment);
        if (bake)
            if (const auto n = store.findNote (noteId); n && ! n->LFO.empty())
                store.bakePitchLfo (noteId, static_cast<int> (n->LFO.size()) - 1);
        roll.lastLfo = segment;
        roll.hasLastLfo = true;
    }
    roll.activeNoteId = -1;
    roll.selectedNoteIds.clear();
    roll.selectedPoints.clear();
    roll.syncFromStore();
    roll.repaint();
}

void previewCurve (Roll& roll, const std::vector<PitchPoint>& generated, const LaunchSegments& launch)
{
    if (roll.lfoNoteId < 0)
        return;
    const bool tied = roll.lfoDialog == nullptr || roll.lfoDialog->getTiedEndpoints();
    const auto curve = vt::roll::buildLfoPreviewCurve (roll.lfoOriginalPoints, roll.lfoFirstPointIndex, roll.lfoLastPointIndex, generated, tied);
    writePitchCurve (roll, roll.lfoNoteId, curve, false, launch);
    roll.lfoPreviewPoints = generated;
    roll.syncFromStore();
    roll.repaint();
}

void cancelCurve (Roll& roll, const LaunchSegments& launch)
{
    if (roll.lfoNoteId >= 0)
        writePitchCurve (roll, roll.lfoNoteId, curveBeforeLaunch (roll), true, launch);
    // The drags' step stays with the points they moved; none when they moved nothing.
    if (dragStepIsNewest (roll))
        roll.sketchStore->dropUndoSnapshotIfUnchanged (roll.pitchLfoDragToken);
    closeDialog (roll);
    roll.lfoSavedGenerated.clear();
    roll.syncFromStore();
    roll.repaint();
}
} // namespace

void PianoRollEditor::showPitchLfoDialog (int noteId, int firstIndex, int lastIndex)
{
    using namespace vt::transforms;
    // A note of fewer than two points gets its end points at launch, the range spanning them;
    // Cancel takes them out again, Apply's undo step holds the note without them.
    struct Range
    {
        int first = 0, last = 0;
        std::optional<std::vector<PitchPoint>> beforeEnds;
    };
    const auto range = std::make_shared<Range> (Range { firstIndex, lastIndex, std::nullopt });
    const auto validRange = [this, noteId, range] {
        const auto* note = findRollNote (noteId);
        if (note == nullptr)
            return false;
        const int size = static_cast<int> (note->PP.size());
        return size < 2 || (range->first >= 0 && range->first < range->last && range->last < size);
    };
    TransformLaunchSteps<LFODialog> steps;
    steps.check = [validRange, this] {
        helpOverlayOpen = false;
        return validRange();
    };
    // A replaced transform may have changed the note (its preview stays): check again.
    steps.collect = [validRange, this, noteId, range] {
        if (! validRange())
            return false;
        range->beforeEnds.reset();
        if (const auto fresh = sketchStore->findNote (noteId); fresh.has_value() && fresh->PP.size() < 2)
        {
            range->beforeEnds = fresh->PP;
            sketchStore->ensurePitchCurveEnds (noteId);
            syncFromStore();
            const auto* note = findRollNote (noteId);
            if (note == nullptr || note->PP.size() < 2)
                return false;
            range->first = 0;
            range->last = static_cast<int> (note->PP.size()) - 1;
        }
        return true;
    };
    const auto launch = std::make_shared<LaunchSegments>();
    steps.setUp = [this, noteId, range, launch] (LFODialog& d) {
        const int first = range->first, last = range->last;
        const NoteData n = *findRollNote (noteId);
        *launch = n.LFO;
        lfoPointsBeforeEnds = range->beforeEnds;
        lfoNoteId = noteId;
        lfoFirstPointIndex = first;
        lfoLastPointIndex = last;
        lfoOriginalPoints = n.PP;
        lfoEditIndex = -1;
        const auto& a = n.PP[static_cast<size_t> (first)];
        const auto& b = n.PP[static_cast<size_t> (last)];
        for (size_t i = 0; i < n.LFO.size() && lfoEditIndex < 0; ++i)
            if (std::abs (n.LFO[i].t0 - a.t) < 0.005 && std::abs (n.LFO[i].t1 - b.t) < 0.005)
                lfoEditIndex = static_cast<int> (i);
        d.setEndpoints (a.t, a.value, b.t, b.value);
        lfoT0 = a.t;
        lfoT1 = b.t;
        lfoP0 = a.value;
        lfoP1 = b.value;
        lfoBasePoints = n.PP;
        d.noteLengthBeats = n.len;
        d.updateRateLabel (1.0);
        if (hostBpm != nullptr && hostBpm->load() > 0.0)
        {
            d.bpm = hostBpm->load();
            d.updateRateLabel (1.0);
        }
        lfoBaseCurvePoints = lfoBasePoints;
        d.setBaseCurve (baseCurveOver (lfoBaseCurvePoints));

        lfoSavedGenerated.clear();
        if (lfoEditIndex >= 0)
        {
            const auto& edited = n.LFO[static_cast<size_t> (lfoEditIndex)];
            d.loadSegment (edited);
            lfoSavedGenerated = edited.GP;
            // Without its generated points the stored segment no longer hides the previews.
            sketchStore->setPitchLfoGenerated (noteId, lfoEditIndex, {});
        }

        juce::Component::SafePointer<Roll> safe (this);
        // Apply, Bake and Cancel close the dialog that holds them: they act on a copy.
        // Only the open dialog previews: one closed lives on until its callback has returned.
        d.onPreview = [safe, launch, self = &d] (std::vector<PitchPoint> generated) {
            if (safe != nullptr && safe->lfoDialog.get() == self)
                previewCurve (*safe, generated, *launch);
        };
        d.onApply = [safe, launch] {
            if (safe != nullptr)
                storeSegment (*safe, false, LaunchSegments (*launch));
        };
        d.onBake = [safe, launch] {
            if (safe != nullptr)
                storeSegment (*safe, true, LaunchSegments (*launch));
        };
        d.onCancel = [safe, launch] {
            if (safe != nullptr)
                cancelCurve (*safe, LaunchSegments (*launch));
        };
        notePaint.pitchLfoDialogOpen = true;
        notePaint.pitchLfoNoteId = noteId;
    };
    auto* dialog = launchTransformDialog (*this, TransformKind::lfo, lfoDialog, steps);
    if (dialog == nullptr)
        return;
    onReplace (*this, TransformKind::lfo) = [safe = juce::Component::SafePointer<Roll> (this), launch] {
        if (safe != nullptr)
            commitPitchPreview (*safe, *launch);
    };
    // The musician's drags of this note's curve in the roll belong to the dialog: their one
    // step holds the note as before the launch.
    pitchLfoDragToken = 0;
    pitchLfoDragStep = [safe = juce::Component::SafePointer<Roll> (this), launch] {
        if (safe == nullptr)
            return;
        pushStepUnderPreview (*safe, *launch);
        safe->pitchLfoDragToken = safe->sketchStore->getUndoToken();
    };
    dialog->generateAndPreview();
}

void PianoRollEditor::followLfoDialogAnchors (int noteId, int pointIndex)
{
    if (lfoDialog == nullptr || lfoNoteId != noteId)
        return;
    syncFromStore();
    const auto* n = findRollNote (noteId);
    if (n == nullptr || pointIndex < 0 || pointIndex >= static_cast<int> (n->PP.size()))
        return;
    lfoPointsBeforeEnds.reset(); // the musician works on the curve the launch gave ends
    const auto& q = n->PP[static_cast<size_t> (pointIndex)];
    const int F = lfoFirstPointIndex, L = lfoLastPointIndex;
    const int size = static_cast<int> (lfoBasePoints.size()), count = static_cast<int> (n->PP.size());
    const auto near = [&] (int k) { return k >= 0 && k < size && std::abs (q.t - lfoBasePoints[static_cast<size_t> (k)].t) < 0.005; };
    const bool first = pointIndex == F || near (F);
    bool last = pointIndex == L || near (L);
    bool updateFirst = first;
    if (! first && ! last)
    {
        last = pointIndex == L + count - size;
        const bool nearStart = F <= pointIndex && pointIndex < F + 3;
        if (! nearStart && ! last)
        {
            keepOutsideEdit (pointIndex, count);
            return;
        }
        updateFirst = nearStart;
    }
    const auto update = [&] (int k) {
        for (auto* list : { &lfoBasePoints, &lfoOriginalPoints })
            if (k >= 0 && k < static_cast<int> (list->size()))
            {
                (*list)[static_cast<size_t> (k)].t = q.t;
                (*list)[static_cast<size_t> (k)].value = q.value;
            }
    };
    if (updateFirst)
        update (F);
    if (last)
        update (L);
    refreshLfoDialogBase();
}

void PianoRollEditor::keepOutsideEdit (int shownIndex, int shownCount)
{
    // A point outside the dialog's range moved: the originals take it, so neither the next
    // preview nor Apply or Cancel puts the old point back.
    const auto* n = findRollNote (lfoNoteId);
    const int size = static_cast<int> (lfoOriginalPoints.size());
    if (n == nullptr || shownIndex < 0 || shownIndex >= static_cast<int> (n->PP.size()))
        return;
    const int k = shownIndex < lfoFirstPointIndex ? shownIndex : shownIndex - (shownCount - size);
    if (k <= lfoLastPointIndex && k >= lfoFirstPointIndex)
        return;
    if (k < 0 || k >= size)
        return;
    const auto& q = n->PP[static_cast<size_t> (shownIndex)];
    for (auto* list : { &lfoBasePoints, &lfoOriginalPoints })
        if (k < static_cast<int> (list->size()))
        {
            (*list)[static_cast<size_t> (k)].t = q.t;
            (*list)[static_cast<size_t> (k)].value = q.value;
        }
}

void PianoRollEditor::followLfoDialogShape (int noteId)
{
    if (lfoDialog == nullptr || lfoNoteId != noteId)
        return;
    syncFromStore();
    const auto* n = findRollNote (noteId);
    if (n == nullptr)
        return;
    lfoPointsBeforeEnds.reset(); // the musician works on the curve the launch gave ends
    // While the dialog previews, the note's curve holds generated points inside the range:
    // points up to the first anchor keep their index, those from the last anchor on are
    // shifted by the number of points the preview added.
    const int count = static_cast<int> (n->PP.size());
    for (auto* list : { &lfoBasePoints, &lfoOriginalPoints })
    {
        const int size = static_cast<int> (list->size()), shift = count - size;
        for (int k = 0; k < size; ++k)
        {
            if (k > lfoFirstPointIndex && k < lfoLastPointIndex)
                continue;
            const int shown = k <= lfoFirstPointIndex ? k : k + shift;
            if (shown < 0 || shown >= count)
                continue;
            const auto& q = n->PP[static_cast<size_t> (shown)];
            auto& p = (*list)[static_cast<size_t> (k)];
            // The anchors' handles facing the range are the preview's, not the user's.
            if (k != lfoLastPointIndex)
            {
                p.hix = q.hix;
                p.hiy = q.hiy;
            }
            if (k != lfoFirstPointIndex)
            {
                p.hox = q.hox;
                p.hoy = q.hoy;
            }
            if (k != lfoFirstPointIndex && k != lfoLastPointIndex)
                p.broken = q.broken;
        }
    }
    refreshLfoDialogBase();
}

void PianoRollEditor::refreshLfoDialogBase()
{
    if (lfoDialog == nullptr)
        return;
    lfoBaseCurvePoints = lfoBasePoints;
    lfoDialog->setBaseCurve (baseCurveOver (lfoBaseCurvePoints));
    const auto at = [this] (int k) {
        return k >= 0 && k < static_cast<int> (lfoBasePoints.size()) ? lfoBasePoints[static_cast<size_t> (k)] : PitchPoint {};
    };
    const auto a = at (lfoFirstPointIndex), b = at (lfoLastPointIndex);
    // Apply stores the segment where its anchors are now, not where they were at launch.
    lfoT0 = a.t;
    lfoP0 = a.value;
    lfoT1 = b.t;
    lfoP1 = b.value;
    lfoDialog->setEndpoints (a.t, a.value, b.t, b.value);
}
