/*
 * Mirrors a group of notes in time or in pitch, and runs either mirror on the roll's selection.
 * The two public transforms edit a vector in place, while the template at the end feeds them
 * copies, so the store changes only when the result is written back. In a time flip the curves
 * have to be reversed before the LFO spans, because each reversal yields the index map through
 * which the span anchors are translated.
 */
#include "pianoroll/transforms/FlipSelection.h"

#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"

#include <algorithm>

namespace vt::roll
{
namespace
{
bool earlier (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; }

void mirrorPoint (PitchPoint& p)
{
    // The incoming handle is saved because it is overwritten before the outgoing one needs it. A
    // point at 0.2 with hix -0.1 and hox 0.05 ends at 0.8 with hix -0.05 and hox 0.1.
    const double inX = p.hix, inY = p.hiy;
    p.t = 1.0 - p.t;
    p.hix = -p.hox;
    p.hiy = p.hoy;
    p.hox = -inX;
    p.hoy = inY;
}

/** Runs the points backwards in time (handles swap sides) and sorts them again; returns
    where each old index went, so anchors can follow their points. */
std::vector<int> reverseCurve (std::vector<PitchPoint>& curve)
{
    for (auto& p : curve)
        mirrorPoint (p);
    std::vector<int> order (curve.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (int) i;
    // Indices are sorted instead of the points, so that the old position of each point is still
    // known afterwards.
    std::stable_sort (order.begin(), order.end(), [&curve] (int a, int b) { return curve[(size_t) a].t < curve[(size_t) b].t; });
    std::vector<PitchPoint> sorted;
    sorted.reserve (curve.size());
    std::vector<int> newIndexOf (curve.size());
    for (size_t k = 0; k < order.size(); ++k)
    {
        sorted.push_back (curve[(size_t) order[k]]);
        // Inverts the order: order[k] says which old point lands at k, while callers hold an old
        // index and need k.
        newIndexOf[(size_t) order[k]] = (int) k;
    }
    curve = std::move (sorted);
    return newIndexOf;
}

void reversePoints (std::vector<PitchPoint>& points)
{
    for (auto& p : points)
        mirrorPoint (p);
    std::stable_sort (points.begin(), points.end(), earlier);
}

int remapped (int anchor, const std::vector<int>& newIndexOf)
{
    // An anchor that names no point of the curve, negative or past its end, becomes -1.
    return anchor >= 0 && anchor < (int) newIndexOf.size() ? newIndexOf[(size_t) anchor] : -1;
}

/** An LFO span mirrored in time: its ends swap, its anchors follow their points, and its
    generated points, shape and envelopes run backwards, so a later regeneration keeps the
    mirrored phase. */
template <typename Segment>
void mirrorSpan (Segment& s, const std::vector<int>& newIndexOf)
{
    // Both old ends are needed after the first write, hence the copy. A span from 0.2 to 0.5
    // becomes 0.5 to 0.8.
    const double t0 = s.t0;
    s.t0 = 1.0 - s.t1;
    s.t1 = 1.0 - t0;
    const int a0 = s.ai0;
    s.ai0 = remapped (s.ai1, newIndexOf);
    s.ai1 = remapped (a0, newIndexOf);
}

void mirrorPitchLfo (LfoSegment& s, const std::vector<int>& newIndexOf)
{
    mirrorSpan (s, newIndexOf);
    std::swap (s.p0, s.p1);
    for (auto* pts : { &s.GP, &s.SP, &s.DP, &s.EP })
        reversePoints (*pts);
}

void mirrorExprLfo (ExprLfoSegment& s, const std::vector<int>& newIndexOf)
{
    mirrorSpan (s, newIndexOf);
    std::swap (s.v0, s.v1);
    for (auto* pts : { &s.EAP, &s.ESP, &s.EDP, &s.EEP })
        reversePoints (*pts);
}

const std::vector<int>& indicesFor (ExprLfoTarget type, const std::vector<int>& pr, const std::vector<int>& sl,
                                    const std::vector<int>& pa)
{
    // Any target other than slide and pan uses the pressure map.
    return type == ExprLfoTarget::slide ? sl : type == ExprLfoTarget::pan ? pa : pr;
}

void negate (std::vector<PitchPoint>& points)
{
    for (auto& p : points)
    {
        p.value = -p.value;
        p.hiy = -p.hiy;
        p.hoy = -p.hoy;
    }
}
} // namespace

void flipNotesHorizontally (std::vector<NoteData>& notes)
{
    if (notes.empty())
        return;
    double minStart = 1.0e9, maxEnd = -1.0e9;
    for (const auto& n : notes)
    {
        minStart = std::min (minStart, n.start);
        maxEnd = std::max (maxEnd, n.start + n.len);
    }
    for (auto& n : notes)
    {
        // Notes at 1 to 2 and 3 to 5 give minStart 1 and maxEnd 5, so they move to 4 and 1. The
        // floor of 0 keeps a start from going negative.
        n.start = std::max (0.0, minStart + maxEnd - n.start - n.len);
        const auto pitchIndex = reverseCurve (n.PP);
        const auto pressIndex = reverseCurve (n.PressP);
        const auto slideIndex = reverseCurve (n.SlideP);
        const auto panIndex = reverseCurve (n.PanP);
        for (auto& s : n.LFO)
            mirrorPitchLfo (s, pitchIndex);
        for (auto& s : n.ExprLFO)
            mirrorExprLfo (s, indicesFor (s.type, pressIndex, slideIndex, panIndex));
        const double rs = n.Chop.rs;
        // A range of 0.25 to 1 becomes 0 to 0.75.
        n.Chop.rs = 1.0 - n.Chop.re;
        n.Chop.re = 1.0 - rs;
    }
}

void flipNotesVertically (std::vector<NoteData>& notes)
{
    if (notes.empty())
        return;
    int low = 127, high = 0;
    for (const auto& n : notes)
    {
        low = std::min (low, n.nn);
        high = std::max (high, n.nn);
    }
    for (auto& n : notes)
    {
        // Notes 60, 64 and 67 sum to 127 at the extremes and become 67, 63 and 60, so the group
        // keeps its range.
        n.nn = std::clamp (low + high - n.nn, 0, 127);
        negate (n.PP);
        for (auto& s : n.LFO)
        {
            s.p0 = -s.p0;
            s.p1 = -s.p1;
            negate (s.SP);
            negate (s.GP);
        }
    }
}
} // namespace vt::roll

namespace
{
/** Copies the selected notes out of the store, transforms them, and writes them back as one
    undo step; nothing selected (or nothing found) changes nothing. */
template <typename Transform>
void flipSelection (PianoRollEditor& roll, Transform transform)
{
    if (roll.selectedNoteIds.empty())
        return;
    std::vector<NoteData> chosen;
    for (const auto& n : roll.sketchStore->getNotes())
        if (roll.selectedNoteIds.count (n.id) > 0)
            chosen.push_back (n);
    if (chosen.empty())
        return;
    transform (chosen);
    // The snapshot must precede the write, while the store still holds the unflipped notes.
    roll.sketchStore->pushUndoSnapshot();
    roll.sketchStore->replaceNotesById (chosen);
    roll.syncFromStore();
    roll.repaint();
}
} // namespace

void PianoRollEditor::flipSelectedHorizontally() { flipSelection (*this, vt::roll::flipNotesHorizontally); }
void PianoRollEditor::flipSelectedVertically() { flipSelection (*this, vt::roll::flipNotesVertically); }
