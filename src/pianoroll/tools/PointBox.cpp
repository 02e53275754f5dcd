/*
 * Moves or stretches the selected pitch points of one or more notes together. beginPointBox copies
 * the notes' points and the box around the selected ones; a drag step builds a BoxMap from that
 * box to the pointer's and sends the copies through it, so the notes in the store are a result and
 * not the input. A point carried beyond its note can lengthen the note. The release just drops the
 * copies, because the last step has already been written.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/tools/CurveGestureSupport.h"
#include "pianoroll/tools/PointDragMaths.h"

#include <algorithm>
#include <cmath>

// The box around three or more selected pitch points: its centre handle moves them, its
// eight edge handles scale them in time and pitch. Every step starts again from the points
// as they were at the press, so nothing accumulates; one store call per note and step.

namespace
{
using Roll = PianoRollEditor;
using Bounds = vt::roll::SelectionBounds;
namespace curves = vt::roll::curves;

/** The box as the hit test sees it (at least 12 × 12 px). */
juce::Rectangle<float> handleBox (const Roll& roll, const Bounds& b)
{
    // Adds 0.1 beat at the sides and 0.3 row above and below the points. Higher pitches lie higher
    // up, so maxPitch gives the top.
    const auto geo = roll.getGeometry();
    const float r = geo.rowHeight();
    const float l = geo.beatToX (b.minBeat - 0.1), rt = geo.beatToX (b.maxBeat + 0.1);
    const float top = geo.continuousPitchToY (b.maxPitch) - 0.3f * r, bottom = geo.continuousPitchToY (b.minPitch) + 0.3f * r;
    auto box = juce::Rectangle<float>::leftTopRightBottom (l, top, std::max (l, rt), std::max (top, bottom));
    if (box.getWidth() < 12.0f)
        box = box.withSizeKeepingCentre (12.0f, box.getHeight());
    if (box.getHeight() < 12.0f)
        box = box.withSizeKeepingCentre (box.getWidth(), 12.0f);
    return box;
}

/** The new box for a scale handle: edges move with the pointer, never past the other side. */
Bounds scaledBox (const Bounds& b, int h, double beat, double pitch)
{
    // Corner handles pass two of these tests, side handles one. With a box from beat 4 to 8,
    // pulling handle 7 to beat 9 leaves the left edge at 7.999, so the box cannot flip or lose its
    // width.
    Bounds n = b;
    if (h == 0 || h == 6 || h == 7)
        n.minBeat = std::min (beat, b.maxBeat - 0.001);
    if (h == 2 || h == 3 || h == 4)
        n.maxBeat = std::max (beat, b.minBeat + 0.001);
    if (h == 0 || h == 1 || h == 2)
        n.maxPitch = std::max (pitch, b.minPitch + 0.01);
    if (h == 4 || h == 5 || h == 6)
        n.minPitch = std::min (pitch, b.maxPitch - 0.01);
    return n;
}

// Maps beats and absolute pitches from the box at the press to the new one, by a shift for the
// centre handle and in proportion for the others.
struct BoxMap
{
    Bounds from, to;
    bool move = false;
    double dBeat = 0.0, dPitch = 0.0;

    double beat (double x) const noexcept
    {
        if (move)
            return x + dBeat;
        const double w = from.maxBeat - from.minBeat;
        // From 4..8 to 4..10, beat 6 becomes 7. A box with almost no width has no proportion to
        // scale by, so its beats stay as they are.
        return w < 0.0001 ? x : to.minBeat + (x - from.minBeat) / w * (to.maxBeat - to.minBeat);
    }
    double pitch (double y) const noexcept
    {
        if (move)
            return y + dPitch;
        const double h = from.maxPitch - from.minPitch;
        return h < 0.001 ? y : to.minPitch + (y - from.minPitch) / h * (to.maxPitch - to.minPitch);
    }
    double xScale() const noexcept
    {
        const double w = from.maxBeat - from.minBeat;
        return move || w < 0.0001 ? 1.0 : (to.maxBeat - to.minBeat) / w;
    }
    double yScale() const noexcept
    {
        const double h = from.maxPitch - from.minPitch;
        return move || h < 0.001 ? 1.0 : (to.maxPitch - to.minPitch) / h;
    }
};

/** One note's points through the box; returns whether any value hit the bend range. */
bool applyBoxToNote (Roll& roll, const PointBoxNote& note, const BoxMap& map)
{
    const double range = roll.outputBendRangeForCurves();
    const int pitch = static_cast<int> (note.pitch);
    bool clipped = false;
    // Absolute beats, because the note's start and length may change below and a fraction would
    // then mean another place.
    std::vector<std::pair<double, PitchPoint>> moved; // beat, point
    for (const auto& [p, selected] : note.points)
    {
        const double beat = note.start + note.length * p.t;
        if (! selected)
        {
            moved.push_back ({ beat, p });
            continue;
        }
        PitchPoint q = p;
        bool hit = false;
        // Values are offsets from the note's pitch while the box works in absolute pitch: a value
        // of 2 on note 60 goes in as 62, and coming out as 64 it becomes 4 before limiting.
        q.value = vt::roll::limitBendValue (map.pitch (note.pitch + p.value) - note.pitch, pitch, range, hit);
        clipped = clipped || hit;
        // These follow the stretch and not the shift; with the centre handle both factors are 1.
        q.hix *= map.xScale();
        q.hox *= map.xScale();
        q.hiy *= map.yScale();
        q.hoy *= map.yScale();
        moved.push_back ({ map.beat (beat), q });
    }
    if (moved.empty())
        return clipped;
    double first = moved.front().first, last = first;
    for (const auto& m : moved)
    {
        first = std::min (first, m.first);
        last = std::max (last, m.first);
    }
    // The start can move earlier to take in the first point, but not before beat 0 and not later.
    // The end follows the last point: a note from 4 to 6 whose last point goes to 7 becomes 3
    // beats long.
    const double s1 = std::max (0.0, std::min (note.start, first));
    const double e1 = std::max (last, note.start + 1.0 / 64.0);
    const double l1 = std::max (1.0 / 64.0, e1 - s1);
    const bool respan = std::abs (s1 - note.start) > 0.0001 || std::abs (e1 - (note.start + note.length)) > 0.0001;
    const double start = respan ? s1 : note.start, length = respan ? l1 : note.length;
    std::vector<PitchPoint> pts;
    for (auto& [beat, p] : moved)
    {
        // Unselected points are refitted too, which keeps them at their beat when the span
        // changes.
        p.t = std::clamp ((beat - start) / length, 0.0, 1.0);
        pts.push_back (p);
    }
    // Selected points can pass unselected ones, so the order by time has to be rebuilt.
    std::stable_sort (pts.begin(), pts.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    roll.sketchStore->retimeNoteWithPitchCurve (note.id, start, length, pts);
    return clipped;
}
} // namespace

namespace vt::roll::curves
{
bool dragPointBox (Roll& roll, const PointerEvent& e)
{
    if (! roll.pointBoxDragging)
        return roll.pointMarqueeActive && dragPointMarquee (roll, e);
    commitCurveUndo (roll);
    const auto geo = roll.getGeometry();
    const double beat = roll.xToBeat (e.position.x);
    // 127.5 is the top edge of row 127: 3.5 rows below the grid's top with scrollY at 60 gives 64,
    // the centre of that row.
    const double pitch = 127.5 - ((e.position.y - static_cast<float> (geo.gridTop)) / geo.rowHeight() + roll.scrollY);
    const auto& b = roll.pointBoxStartBounds;
    BoxMap map;
    map.from = b;
    if (roll.pointBoxHandle == 8)
    {
        // The box's centre goes to the pointer, snapped in time unless Alt is held and unsnapped
        // in pitch: centre 5 and beat 7 shift the points by 2.
        const double centre = (b.minBeat + b.maxBeat) * 0.5;
        map.move = true;
        map.dBeat = (e.modifiers.isAltDown() ? beat : roll.snapBeatToGrid (beat, false)) - centre;
        map.dPitch = pitch - (b.minPitch + b.maxPitch) * 0.5;
    }
    else
        map.to = scaledBox (b, roll.pointBoxHandle, beat, pitch);

    bool clipped = false;
    // The call stands left of the ||, since after a first clipped note the other order would skip
    // the rest.
    for (const auto& [id, note] : roll.pointBoxNotes)
        clipped = applyBoxToNote (roll, note, map) || clipped;
    roll.hoverHintText = clipped ? bendRangeHint (roll.outputBendRangeForCurves()) : juce::String();
    for (const auto& [id, note] : roll.pointBoxNotes)
    {
        roll.regeneratePitchLfos (id);
        roll.regenerateExprLfos (id);
    }
    roll.syncFromStore();
    roll.repaint();
    return true;
}

void beginPointBox (Roll& roll, int handle)
{
    // The box works on the points as drawn: automatic end points among the selected ones
    // take their drawn height in the copy, and become real with the first step's write.
    armCurveUndo (roll);
    roll.pointBoxDragging = true;
    roll.pointBoxHandle = handle;
    roll.pointBoxNotes.clear();
    std::vector<NoteData> drawn;
    for (const auto& [id, index] : roll.selectedPoints)
    {
        const auto* n = roll.findRollNote (id);
        // selectedPoints holds one entry per point, so a note can come up repeatedly; its first
        // entry copies the whole curve.
        if (n == nullptr || roll.pointBoxNotes.count (id) > 0)
            continue;
        NoteData copy = *n;
        PointBoxNote box { id, n->start, n->len, static_cast<double> (n->nn), {} };
        for (int k = 0; k < static_cast<int> (n->PP.size()); ++k)
        {
            const bool selected = roll.isPitchPointSelected (id, k);
            auto& p = copy.PP[static_cast<size_t> (k)];
            if (selected && p.org)
            {
                p.value = drawnValue (*n, k);
                p.org = false;
            }
            box.points.push_back ({ p, selected });
        }
        roll.pointBoxNotes[id] = std::move (box);
        drawn.push_back (std::move (copy));
    }
    // Measured on the drawn copies, so that the box matches the heights the drag starts from.
    roll.pointBoxStartBounds = vt::roll::selectedPointsBounds (drawn, roll.selectedPoints).value_or (Bounds {});
}

void releasePointBox (Roll& roll, const PointerEvent& e)
{
    if (roll.pointMarqueeActive)
        releasePointMarquee (roll, e);
    if (! roll.pointBoxDragging)
        return;
    roll.pointBoxDragging = false;
    roll.pointBoxHandle = -1;
    roll.pointBoxNotes.clear();
    roll.syncFromStore();
    roll.repaint();
}
} // namespace vt::roll::curves

vt::roll::SelectionBounds PianoRollEditor::getSelectedPointsBounds() const
{
    return vt::roll::selectedPointsBounds (notes, selectedPoints).value_or (Bounds {});
}

int PianoRollEditor::hitTestPointSelectionHandle (float x, float y) const
{
    if (! (currentTool == Tool::pencil || currentTool == Tool::point) || selectedPoints.size() <= 2)
        return -1;
    const auto b = vt::roll::selectedPointsBounds (notes, selectedPoints);
    if (! b)
        return -1;
    const auto box = handleBox (*this, *b);
    const auto near = [] (float a, float v) { return std::abs (a - v) <= 6.0f; };
    const float xs[] = { box.getX(), box.getCentreX(), box.getRight() };
    const float ys[] = { box.getY(), box.getCentreY(), box.getBottom() };
    // Handles 0..7 clockwise from the top-left corner, then 8 in the centre.
    constexpr int order[9][2] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 1 }, { 2, 2 }, { 1, 2 }, { 0, 2 }, { 0, 1 }, { 1, 1 } };
    // Where zones overlap in a small box, the lower number wins, so corners and edges go before
    // the centre.
    for (int h = 0; h < 9; ++h)
        if (near (x, xs[order[h][0]]) && near (y, ys[order[h][1]]))
            return h;
    return -1;
}
