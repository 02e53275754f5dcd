#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

// Dragging a handle of the box around the selected notes stretches or squeezes them in time
// (left and right handles) and in pitch (top and bottom), curves included. Each step starts
// again from the notes as they were at the press, so the result depends only on the pointer.

namespace
{
constexpr double minLength = 1.0 / 64.0;

bool movesLeft (int h) noexcept { return h == 0 || h == 6 || h == 7; }
bool movesRight (int h) noexcept { return h == 2 || h == 3 || h == 4; }
bool movesTop (int h) noexcept { return h == 0 || h == 1 || h == 2; }
bool movesBottom (int h) noexcept { return h == 4 || h == 5 || h == 6; }
} // namespace

void PianoRollEditor::dragNoteBox (const PointerEvent& e)
{
    const auto& B = noteBoxStartBounds;
    const int h = noteBoxHandle;
    const double w = B.maxBeat - B.minBeat, s = B.maxPitch - B.minPitch;
    double b = xToBeat (e.position.x);
    if (! e.modifiers.isCtrlDown())
        b = snapBeatToGrid (b, false);
    const float r = getRowHeight();
    const double q = r > 0.0f ? 127.0 - ((e.position.y - static_cast<float> (gridTop)) / r + scrollY) : B.maxPitch;
    if (! std::isfinite (b) || ! std::isfinite (q))
        return;

    const double L = movesLeft (h) ? std::min (b, B.maxBeat - minLength) : B.minBeat;
    const double R = movesRight (h) ? std::max (b, B.minBeat + minLength) : B.maxBeat;
    const bool singleRow = s <= 1.001;
    const double T = ! singleRow && movesTop (h) ? std::max (q, B.minPitch + 1.0) : B.maxPitch;
    const double Bo = ! singleRow && movesBottom (h) ? std::min (q, B.maxPitch - 1.0) : B.minPitch;
    const double newW = std::max (0.25, R - L), newS = std::max (1.0, T - Bo);
    const double ratio = s > 0.001 && ! singleRow ? newS / s : 1.0;

    std::vector<NoteShapeTarget> shapes;
    for (const auto& [id, s0] : noteBoxStarts)
    {
        const double rel = w > 0.001 ? (s0.start - B.minBeat) / w : 0.0;
        const double f = s > 0.001 ? (s0.pitch - B.minPitch) / s : 0.5;
        NoteShapeTarget t;
        t.id = id;
        t.start = std::max (0.0, rel * newW + L);
        t.length = std::max (minLength, newW / std::max (0.001, w) * s0.length);
        t.pitch = singleRow ? s0.pitch : std::clamp (static_cast<int> (std::round (f * newS + Bo)), 0, 127);
        // Every step starts from the press, so a curve is always written from its starting
        // copy: a box dragged back to its height gives the curve back unscaled.
        t.setCurve = ! s0.pitchPoints.empty();
        t.curve = s0.pitchPoints;
        for (auto& p : t.curve)
        {
            p.value *= ratio;
            p.hiy *= ratio;
            p.hoy *= ratio;
        }
        shapes.push_back (std::move (t));
    }
    commitGestureUndo();
    sketchStore->reshapeNotes (shapes);
    syncFromStore();
    repaint();
}
