#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/tools/HitTesting.h"

#include <algorithm>
#include <cmath>

// The Pencil with the "Add Pitch Points" modifier: a press on a note places a pitch point
// there; a press on empty grid beside the active note extends that note to the pointer and
// places the point at its new end.

namespace
{
constexpr int highlightSelectMode = 0;
constexpr int addPitchPointsMode = 1;

/** Halves away from zero, as the roll rounds semitones everywhere. */
double nearest (double v) noexcept { return std::round (v); }
} // namespace

bool PianoRollEditor::addPitchPointsHeld (const juce::ModifierKeys& m) const
{
    return ShortcutRegistry::getInstance().isModifierHeld (addPitchPointsMode, m);
}

double PianoRollEditor::pointValueAt (const NoteData& n, float y, bool ctrl) const
{
    const float rowCentre = pitchToY (n.nn) + getRowHeight() * 0.5f;
    double v = pixelsToSemitones (y - rowCentre);
    if (! std::isfinite (v))
        return 0.0;
    if (! ctrl && pitchSnapOn)
        v = nearest (v);
    if (scaleHighlightOn && scaleLock && ! ctrl)
        v = snapPitchToScale (n.nn + static_cast<int> (nearest (v))) - n.nn;
    return v;
}

void PianoRollEditor::insertPlacedPoint (int noteId, double t, double value)
{
    // An empty curve first gets its end points, so the new point bends a curve that exists.
    if (const auto n = sketchStore->findNote (noteId); n && n->PP.empty())
        sketchStore->ensurePitchCurveEnds (noteId);
    sketchStore->insertPitchPoint (noteId, std::clamp (t, 0.0, 1.0), value);
    applyTuningSnapToNote (noteId);
    syncFromStore();

    int index = -1;
    if (const auto* n = findRollNote (noteId))
    {
        double best = 0.0;
        for (int i = 0; i < static_cast<int> (n->PP.size()); ++i)
        {
            const double d = std::abs (n->PP[static_cast<size_t> (i)].t - t);
            if (index < 0 || d < best)
            {
                index = i;
                best = d;
            }
        }
    }
    selectedPoints.clear();
    if (index >= 0)
        selectedPoints.insert ({ noteId, index });
    addingPoint = true;
    addedPointNoteId = noteId;
    addedPointIndex = index;
}

bool PianoRollEditor::placePointOnNote (const PointerEvent& e, int noteId)
{
    const auto& m = e.modifiers;
    if (! addPitchPointsHeld (m) || m.isCtrlDown())
        return false;
    const auto* n = findRollNote (noteId);
    if (n == nullptr)
        return false;
    const auto frame = vt::roll::noteFrame (getGeometry(), *n);
    double f = frame.w > 0.0f ? std::clamp (static_cast<double> ((e.position.x - frame.x) / frame.w), 0.0, 1.0) : 0.0;
    if (! m.isShiftDown() && n->len > 0.0)
        f = std::clamp ((snapBeatToGrid (n->start + f * n->len, false) - n->start) / n->len, 0.0, 1.0);
    const double v = pointValueAt (*n, e.position.y, m.isCtrlDown());

    sketchStore->pushUndoSnapshot();
    addedPointPressX = e.position.x;
    addedPointPressY = e.position.y;
    insertPlacedPoint (noteId, f, v);
    // With Shift the press goes on as a Shift press on the note (select and copy).
    return ! m.isShiftDown();
}

bool PianoRollEditor::placePointOnEmptyGrid (const PointerEvent& e)
{
    const auto& m = e.modifiers;
    const float x = e.position.x, y = e.position.y;
    if (! e.isLeft() || ! addPitchPointsHeld (m) || ShortcutRegistry::getInstance().isModifierHeld (highlightSelectMode, m))
        return false;
    // Without an active note the modifier keeps its other meaning: an unsnapped new note.
    const auto* a = findRollNote (activeNoteId);
    if (a == nullptr)
        return false;
    if (noteIdAt (x, y, false, false) >= 0 || pitchPointAt (x, y).first >= 0 || pitchSegmentAt (x, y).first >= 0)
        return false;
    if (lfoEdgeAt (x, y).first >= 0)
        return true; // a modulated curve drawn here: the press does nothing

    double beat = std::max (0.0, xToBeat (x));
    if (! m.isShiftDown())
        beat = std::max (0.0, snapBeatToGrid (beat, false));
    const NoteData note = *a;
    const double v = pointValueAt (note, y, m.isCtrlDown());

    sketchStore->pushUndoSnapshot();
    double length = note.len;
    if (beat > note.getEnd())
    {
        length = beat - note.start;
        sketchStore->resizeNote (note.id, length);
    }
    addedPointPressX = x;
    addedPointPressY = y;
    insertPlacedPoint (note.id, length > 0.0 ? (beat - note.start) / length : 0.0, v);
    return true;
}

bool PianoRollEditor::dragPlacedPoint (const PointerEvent& e)
{
    if (! addingPoint)
        return false;
    const float dx = e.position.x - addedPointPressX, dy = e.position.y - addedPointPressY;
    if (std::sqrt (dx * dx + dy * dy) < 8.0f)
        return true;
    // Pulling handles out of the new point belongs to the Bézier handle gestures; until they
    // take it over here, a drag past 8 px only ends the placement.
    addingPoint = false;
    addedPointNoteId = -1;
    return false;
}

void PianoRollEditor::resetPointPlacement() noexcept
{
    addingPoint = false;
    addedPointNoteId = addedPointIndex = -1;
}
