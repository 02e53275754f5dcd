#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/panels/HelpOverlay.h"
#include "pianoroll/tools/HitTesting.h"

#include <algorithm>
#include <array>
#include <cmath>

// A double click on a note's curve adds a pitch point; on a point it removes it; with Alt on
// a segment it straightens the segment's handles.

namespace
{
/** The selected points of a note after its point `removed` is gone: the ones above shift down. */
std::set<std::pair<int, int>> withoutPoint (const std::set<std::pair<int, int>>& selected, int noteId, int removed)
{
    std::set<std::pair<int, int>> out;
    for (const auto& [id, index] : selected)
    {
        if (id != noteId)
            out.insert ({ id, index });
        else if (index != removed)
            out.insert ({ id, index > removed ? index - 1 : index });
    }
    return out;
}
} // namespace

void PianoRollEditor::onDoubleClick (const PointerEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    if (vt::roll::doubleClickHelpCurves (*this, e.position) || ! lastPressReachedCanvas)
        return;
    const bool inRuler = y >= static_cast<float> (toolbarHeight) && y < static_cast<float> (gridTop)
                         && x >= static_cast<float> (keyboardWidth);
    if (inRuler && timeRangeOn)
    {
        timeRangeOn = false;
        timeRangeStart = timeRangeEnd = 0.0;
        repaint();
        return;
    }
    if (x < static_cast<float> (keyboardWidth) || y < static_cast<float> (gridTop))
        return;

    if (e.modifiers.isAltDown())
        if (const auto [noteId, i] = pitchSegmentAt (x, y); noteId >= 0)
        {
            sketchStore->pushUndoSnapshot();
            sketchStore->setPitchPointHandle (noteId, i, false, 0.0, 0.0);
            sketchStore->setPitchPointHandle (noteId, i + 1, true, 0.0, 0.0);
            syncFromStore();
            repaint();
            return;
        }

    int target = noteIdAt (x, y, false, false);
    if (target < 0 && activeNoteId >= 0)
    {
        static constexpr std::array<std::pair<float, float>, 8> offsets {
            { { -4, -4 }, { 0, -4 }, { 4, -4 }, { -4, 0 }, { 4, 0 }, { -4, 4 }, { 0, 4 }, { 4, 4 } }
        };
        for (const auto& [ox, oy] : offsets)
            if (noteIdAt (x + ox, y + oy, false, false) == activeNoteId)
            {
                target = activeNoteId;
                break;
            }
    }
    if (target < 0)
        return;

    if (const auto [noteId, index] = pitchPointAt (x, y); noteId >= 0)
    {
        sketchStore->pushUndoSnapshot();
        sketchStore->removePitchPoint (noteId, index);
        selectedPoints = withoutPoint (selectedPoints, noteId, index);
        syncFromStore();
        repaint();
        return;
    }

    if (! isNoteSelected (target) || pressOnUnselectedNote)
        return;
    const auto* n = findRollNote (target);
    if (n == nullptr)
        return;
    activeNoteId = target;
    const auto f = vt::roll::noteFrame (getGeometry(), *n);
    double t = f.fractionAt (x);
    if (! e.modifiers.isAltDown() && n->len > 0.0)
        t = std::clamp ((snapBeatToGrid (n->start + n->len * t, false) - n->start) / n->len, 0.0, 1.0);
    const bool ctrl = e.modifiers.isCtrlDown();
    double value = f.r > 0.0f ? static_cast<double> (-(y - f.centre()) / f.r) : 0.0;
    if (! ctrl && pitchSnapOn)
        value = n->pitchOffsetAt (n->start + n->len * t);
    if (scaleHighlightOn && scaleLock && ! ctrl)
        value = snapPitchToScale (static_cast<int> (std::round (value)) + n->nn) - n->nn;

    sketchStore->pushUndoSnapshot();
    // A plain note's curve gets its ends with its first point: a start at 0 and an end that
    // holds the new value, except where the new point already stands there.
    addPitchPointToNote (target, t, value);
    syncFromStore();
    repaint();
}
