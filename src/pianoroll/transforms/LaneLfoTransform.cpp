/*
 * Runs the LFO dialog over two anchor points of a CC lane and carries its result back into the
 * store. Opening takes one snapshot of the lane, a LaneLaunch, which the preview, apply, cancel
 * and commit callbacks share. Previews and results are computed from that snapshot, not from the
 * lane's current points, so repeated previews do not build on each other. Where an undo step is
 * pushed, the launch state is put back first, so that Undo returns to the lane as it was before
 * the dialog. The menu handlers at the end edit, bake or delete a stored segment.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/LfoAnchors.h"
#include "model/SketchStore.h"
#include "generators/lfo/LfoPoints.h"
#include "pianoroll/transforms/CurveLfoLaunch.h"
#include "pianoroll/transforms/LfoValueMapping.h"
#include "pianoroll/transforms/PreviewAnchors.h"

#include <optional>

// The LFO dialog on a range of a CC lane's points. The dialog's time 0..1 spans the two
// anchor points (beats), its values are the lane's v x 12 - 6. Previews write the lane's
// points, Apply restores them and appends an LFO segment (one undo step), Cancel restores.

namespace
{
using Roll = PianoRollEditor;
using vt::lfomap::toDialog;
using vt::transforms::CurveLfoKind;
using vt::transforms::CurveLfoRange;

// The state of one dialog session, filled by the check in openLaneLfo and read by the callbacks
// below.
struct LaneLaunch
{
    // first and last index `points`, not the lane's current list, which a preview may have made
    // longer.
    int laneId = -1, first = 0, last = 1;
    std::vector<PitchPoint> points; ///< the lane's points at launch
    // Times are in beats and values in the lane's own 0..1; span is tLast - tFirst.
    double tFirst = 0.0, tLast = 1.0, span = 1.0, vFirst = 0.5, vLast = 0.5;
    std::optional<LfoSegment> edited; ///< an edited segment, out of the list while the dialog is open
    // The segment's index before it left the list, -1 for a new LFO.
    int editedIndex = -1;
    std::vector<LfoSegment> segments; ///< the lane's LFOs at launch, anchored on `points`
};

// The straight line between the two anchor values, in dialog units. From 0.25 to 0.75 it gives -3
// at t = 0 and 0 at t = 0.5; a t outside 0..1 is held at the nearer end.
vt::lfo::BaseCurve baseLine (double vf, double vl)
{
    return [vf, vl] (double t) { return toDialog ((vl - vf) * std::clamp (t, 0.0, 1.0) + vf); };
}

/** Replaces the lane's points, its LFO anchors following their points by time. */
void setLanePoints (CCLane& lane, std::vector<PitchPoint> points)
{
    // The old points are kept until the remap, which needs both lists to match each anchor by
    // time.
    const auto before = std::move (lane.CCP);
    lane.CCP = std::move (points);
    vt::anchors::remapByTime (lane.CCLFO, before, lane.CCP);
}

/** Replaces the lane's points during a transform: its LFO segments stay on their points, and
    those on points a preview took out find them again when the launch points come back. */
void setLanePoints (CCLane& lane, std::vector<PitchPoint> points, const LaneLaunch& l)
{
    // Sorted first, because the segments' anchor indices must refer to the order that is stored.
    // The lane's present points are still needed for the matching, so they are replaced last.
    const auto next = vt::transforms::sortedByTime (std::move (points));
    vt::transforms::followAcrossPreview (lane.CCLFO, lane.CCP, l.segments, l.points, next, [] (const LfoSegment&) { return true; });
    lane.CCP = next;
}

/** The lane as at launch, an edited segment back at its place. */
bool restoreLaunchState (Roll& roll, const LaneLaunch& l)
{
    return roll.sketchStore->editLane (l.laneId, [&l] (CCLane& lane) {
        // The points go back before the segment does: its anchor indices already refer to the
        // launch points and must not be remapped.
        setLanePoints (lane, l.points, l);
        if (l.edited.has_value())
        {
            // The upper bound is the list's size, so a segment that was last can be inserted at
            // the end again.
            const auto at = std::clamp (l.editedIndex, 0, static_cast<int> (lane.CCLFO.size()));
            lane.CCLFO.insert (lane.CCLFO.begin() + at, *l.edited);
        }
    });
}

// Splices the generated points between the untouched launch points. With 5 launch points, first 1,
// last 3 and 10 generated points the lane shows 1 + 10 + 1 = 12. No undo step is pushed here.
void previewLane (Roll& roll, const LaneLaunch& l, const std::vector<PitchPoint>& generated)
{
    const auto mapped = vt::lfomap::pointsFromDialog (generated, l.tFirst, l.span);
    roll.sketchStore->editLane (l.laneId, [&] (CCLane& lane) {
        setLanePoints (lane, vt::lfomap::spliceRange (l.points, l.first, l.last, mapped), l);
    });
    roll.syncFromStore();
    roll.repaint();
}

void closeLane (Roll& roll)
{
    vt::transforms::onReplace (roll, vt::transforms::TransformKind::lfo) = {};
    vt::transforms::closeTransformDialog (roll, roll.lfoDialog);
    roll.syncFromStore();
    roll.repaint();
}

// Stores the dialog's LFO as a segment in lane units, replacing the edited one if there is one.
void applyLane (Roll& roll, const LaneLaunch& l)
{
    if (roll.lfoDialog == nullptr || ! roll.sketchStore->findLane (l.laneId).has_value())
        return; // the lane is gone: nothing happens, the dialog stays
    // `s` stays in dialog units for the generator, with times 0..1; `segment` is the same LFO in
    // beats and 0..1 values, for the lane.
    auto s = roll.lfoDialog->buildSegment();
    s.t0 = 0.0;
    s.t1 = 1.0;
    s.p0 = toDialog (l.vFirst);
    s.p1 = toDialog (l.vLast);
    s.ai0 = s.ai1 = -1;
    LfoSegment segment = s;
    segment.t0 = l.tFirst;
    segment.t1 = l.tLast;
    segment.p0 = l.vFirst;
    segment.p1 = l.vLast;
    segment.ai0 = l.first;
    segment.ai1 = l.last;
    // Generated in dialog units, then mapped. With tFirst 4 and span 2, a point at t 0.25 and
    // value 3 lands on beat 4.5 with value 0.75.
    segment.GP = vt::lfomap::pointsFromDialog (generateLfoPoints (s, baseLine (l.vFirst, l.vLast)), l.tFirst, l.span);

    // The snapshot must come after the restore and before the edit; otherwise Undo would bring
    // back a preview, or a lane without the edited segment.
    restoreLaunchState (roll, l);
    roll.sketchStore->pushUndoSnapshot();
    roll.sketchStore->editLane (l.laneId, [&] (CCLane& lane) {
        // The restore has just put the edited segment back at this index for the undo step; now it
        // gives way to the new one, which goes to the end of the list.
        if (l.edited.has_value() && ! lane.CCLFO.empty())
            lane.CCLFO.erase (lane.CCLFO.begin() + std::clamp (l.editedIndex, 0, static_cast<int> (lane.CCLFO.size()) - 1));
        lane.CCLFO.push_back (segment);
    });
    roll.ccSelectedPoints.clear();
    roll.ccSelectionLaneId = -1;
    closeLane (roll);
}

// Gives the lane its launch points and the edited segment back without pushing an undo step.
void cancelLane (Roll& roll, const LaneLaunch& l)
{
    roll.sketchStore->editLane (l.laneId, [&l] (CCLane& lane) {
        setLanePoints (lane, l.points, l);
        if (l.edited.has_value())
            lane.CCLFO.push_back (*l.edited);
    });
    closeLane (roll);
}

// Keeps the previewed points in the lane as an undo step of their own. Nothing is pushed when the
// points equal those at launch and no segment was being edited.
void commitLanePreview (Roll& roll, const LaneLaunch& l)
{
    const auto now = roll.sketchStore->findLane (l.laneId);
    if (! now.has_value() || (now->CCP == l.points && ! l.edited.has_value()))
        return;
    // Copied out before the restore overwrites it; it is written again once the snapshot holds the
    // launch state.
    const auto preview = now->CCP;
    restoreLaunchState (roll, l);
    roll.sketchStore->pushUndoSnapshot();
    roll.sketchStore->editLane (l.laneId, [&] (CCLane& lane) { setLanePoints (lane, preview, l); });
    roll.syncFromStore();
}

// Hands the dialog a range of 0..1 with values in its own units; the real length in beats goes
// along separately as the span.
CurveLfoRange rangeOf (const LaneLaunch& l)
{
    return { 0.0, toDialog (l.vFirst), 1.0, toDialog (l.vLast), l.span, baseLine (l.vFirst, l.vLast) };
}

// Opens the dialog on points first..last and returns it, or null when the launch does not go
// through. Both the new and the edit path come through here.
LFODialog* openLaneLfo (Roll& roll, int laneId, int first, int last, const std::optional<LfoSegment>& edited, int editedIndex)
{
    auto launch = std::make_shared<LaneLaunch>();
    // Checks the range and fills the snapshot in one go, reading the lane from the store at each
    // call, so the snapshot matches the lane that was checked.
    const auto valid = [&roll, launch, laneId, first, last, edited, editedIndex] {
        const auto lane = roll.sketchStore->findLane (laneId);
        if (! lane.has_value() || first < 0 || first >= last || last >= static_cast<int> (lane->CCP.size()))
            return false;
        auto& l = *launch;
        l = { laneId, first, last, lane->CCP, 0.0, 1.0, 1.0, 0.5, 0.5, edited, editedIndex, lane->CCLFO };
        l.tFirst = l.points[static_cast<size_t> (first)].t;
        l.tLast = l.points[static_cast<size_t> (last)].t;
        l.span = l.tLast - l.tFirst;
        l.vFirst = l.points[static_cast<size_t> (first)].value;
        l.vLast = l.points[static_cast<size_t> (last)].value;
        // Anchors closer than 0.01 beat are refused, such as 2.0 and 2.005. A span of zero would
        // also make pointsFromDialog leave the times unscaled.
        return l.span >= 0.01;
    };
    const CurveLfoKind<LaneLaunch> kind { rangeOf, previewLane, applyLane, cancelLane, commitLanePreview };
    return vt::transforms::launchCurveLfo (roll, valid, launch, kind);
}
} // namespace

void PianoRollEditor::showLaneLfoDialog (int laneId, int firstIndex, int lastIndex)
{
    if (auto* d = openLaneLfo (*this, laneId, firstIndex, lastIndex, std::nullopt, -1))
        d->generateAndPreview();
}

// Reopens a stored segment in the dialog: finds its anchor points, opens on them, then takes the
// segment out of the lane.
void PianoRollEditor::editLaneLfo (int laneId, int segmentIndex)
{
    const auto lane = sketchStore->findLane (laneId);
    if (! lane.has_value() || segmentIndex < 0 || segmentIndex >= static_cast<int> (lane->CCLFO.size()))
        return;
    const auto segment = lane->CCLFO[static_cast<size_t> (segmentIndex)];
    const int count = static_cast<int> (lane->CCP.size());
    int first = 0, last = count - 1;
    // The stored anchor indices are used only when both are within the curve; otherwise the
    // anchors are looked up by time.
    if (segment.ai0 >= 0 && segment.ai0 < count && segment.ai1 >= 0 && segment.ai1 < count)
    {
        first = segment.ai0;
        last = segment.ai1;
    }
    else
        for (int i = 0; i < count; ++i)
        {
            // Takes the latest point at or before each end, with 0.001 beat of tolerance. For
            // points at 0, 1, 2 and 4 and a segment from 1 to 2 this gives first 1 and last 2.
            if (lane->CCP[static_cast<size_t> (i)].t <= segment.t0 + 0.001)
                first = i;
            if (lane->CCP[static_cast<size_t> (i)].t <= segment.t1 + 0.001)
                last = i;
        }
    auto* d = openLaneLfo (*this, laneId, first, last, segment, segmentIndex);
    if (d == nullptr)
        return; // nothing opened: the segment never left its list
    // Removed only after the launch, whose snapshot has to include it; the copy in
    // LaneLaunch::edited is what puts it back.
    sketchStore->editLane (laneId, [segmentIndex] (CCLane& l) {
        if (segmentIndex < static_cast<int> (l.CCLFO.size()))
            l.CCLFO.erase (l.CCLFO.begin() + segmentIndex);
    });
    // The reverse of the conversion in applyLane: times 0..1 and values in dialog units, so a
    // stored 0.5 loads as 0. Lane anchors and generated points mean nothing on that scale and are
    // dropped.
    LfoSegment loaded = segment;
    loaded.t0 = 0.0;
    loaded.t1 = 1.0;
    loaded.p0 = toDialog (segment.p0);
    loaded.p1 = toDialog (segment.p1);
    loaded.ai0 = loaded.ai1 = -1;
    loaded.GP.clear();
    d->loadSegment (loaded);
    syncFromStore();
    repaint();
}

void PianoRollEditor::showLaneLfoMenu (int laneId, int segmentIndex, juce::Point<float> at)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Edit LFO...");
    menu.addItem (2, "Bake LFO to Points");
    menu.addSeparator();
    menu.addItem (3, "Delete LFO");
    // The answer arrives through a callback, by which time the roll may have been deleted.
    juce::Component::SafePointer<Roll> safe (this);
    environment->showMenu (*this, menu, at, [safe, laneId, segmentIndex] (int id) {
        if (safe != nullptr)
            safe->onLaneLfoMenuResult (id, laneId, segmentIndex);
    });
}

void PianoRollEditor::onLaneLfoMenuResult (int itemId, int laneId, int segmentIndex)
{
    auto& store = *sketchStore;
    const auto lane = store.findLane (laneId);
    // Looked up again when the answer arrives, since the segment may have gone while the menu was
    // open.
    const bool found = lane.has_value() && segmentIndex >= 0 && segmentIndex < static_cast<int> (lane->CCLFO.size());
    switch (itemId)
    {
        case 1:
            if (found)
                editLaneLfo (laneId, segmentIndex);
            return;
        case 2:
        {
            if (! found)
                return;
            // Copied because the edit below both reads it and erases it from the list.
            const auto seg = lane->CCLFO[static_cast<size_t> (segmentIndex)];
            store.pushUndoSnapshot();
            store.editLane (laneId, [&seg, segmentIndex] (CCLane& l) {
                // Baking swaps the points from t0 to t1, anchors included, for the generated ones,
                // which bring their own ends. Points at 0, 1, 2, 3 and 4 with a segment from 1 to
                // 3 keep only 0 and 4 around them. A segment without generated points is just
                // removed.
                if (! seg.GP.empty())
                {
                    std::vector<PitchPoint> points;
                    for (const auto& p : l.CCP)
                        if (p.t < seg.t0 - 0.0001)
                            points.push_back (p);
                    points.insert (points.end(), seg.GP.begin(), seg.GP.end());
                    for (const auto& p : l.CCP)
                        if (p.t > seg.t1 + 0.0001)
                            points.push_back (p);
                    setLanePoints (l, std::move (points));
                }
                l.CCLFO.erase (l.CCLFO.begin() + segmentIndex);
            });
            break;
        }
        case 3:
            store.pushUndoSnapshot();
            if (found)
                store.editLane (laneId, [segmentIndex] (CCLane& l) { l.CCLFO.erase (l.CCLFO.begin() + segmentIndex); });
            break;
        default: return;
    }
    syncFromStore();
    repaint();
}
