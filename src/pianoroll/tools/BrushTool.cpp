#include "pianoroll/tools/BrushTool.h"
#include "pianoroll/tools/AudioTrace.h"

#include "core/model/SketchStore.h"
#include "editor/services/ShortcutRegistry.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/tools/StrokeFitting.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vt::roll
{
namespace
{
/** The continuous pitch under a y: the row's number at its centre, rising upwards. */
double pointerPitch (const PianoRollEditor& roll, float y)
{
    const int row = roll.yToPitch (y);
    const double offset = roll.pixelsToSemitones (y - roll.pitchToY (row) - roll.getRowHeight() * 0.5f);
    return std::isfinite (offset) ? row + offset : static_cast<double> (row);
}

void toggleSelected (PianoRollEditor& roll, int n)
{
    if (roll.isNoteSelected (n))
    {
        roll.selectedNoteIds.erase (n);
        if (roll.activeNoteId == n)
            roll.activeNoteId = roll.selectedNoteIds.empty() ? -1 : *roll.selectedNoteIds.begin();
        return;
    }
    roll.selectedNoteIds.insert (n);
    roll.activeNoteId = n;
}

void finishStroke (PianoRollEditor& roll)
{
    auto stroke = roll.brushStroke;
    roll.brushStroke.clear();
    if (stroke.size() < 2)
        return;
    std::stable_sort (stroke.begin(), stroke.end(), [] (const auto& a, const auto& b) { return a.beat < b.beat; });
    const double lo = stroke.front().beat, hi = stroke.back().beat;
    const double start = std::max (0.0, roll.snapBeatToGrid (lo, false));
    const double length = std::max (hi - lo, 0.25);
    const double mean = std::accumulate (stroke.begin(), stroke.end(), 0.0, [] (double s, const auto& p) { return s + p.pitch; })
                        / static_cast<double> (stroke.size());
    const int pitch = std::clamp (static_cast<int> (std::round (mean)), 0, 127);

    std::vector<StrokePoint> points;
    points.reserve (stroke.size());
    for (const auto& p : stroke)
        points.push_back ({ std::clamp ((p.beat - start) / length, 0.0, 1.0), p.pitch - pitch });

    auto& store = *roll.sketchStore;
    store.pushUndoSnapshot();
    const int id = store.addNote (pitch, start, length);
    roll.applyCustomRowColourToNote (id, pitch);
    store.setPitchCurve (id, fitStrokeCurve (points));
    roll.selectedNoteIds = { id };
    roll.activeNoteId = id;
    roll.syncFromStore();
}
} // namespace

void brushPress (PianoRollEditor& roll, const PointerEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    if (ShortcutRegistry::getInstance().isModifierHeld (0, e.modifiers))
    {
        if (const int n = roll.noteIdAt (x, y, false, false); n >= 0)
            toggleSelected (roll, n);
        else
            roll.startMarquee (e);
        roll.repaint();
        return;
    }
    if (startAudioTrace (roll, e))
        return;
    roll.brushStrokeActive = true;
    roll.brushStroke.clear();
    const double v = pointerPitch (roll, y);
    roll.brushStroke.push_back ({ roll.xToBeat (x), v });
    roll.auditionNoteOn (std::clamp (static_cast<int> (std::round (v)), 0, 127), 0.0);
    roll.repaint();
}

bool brushDrag (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.brushStrokeActive)
        return false;
    roll.autoScrollNearEdges (e.position.x, e.position.y);
    const double b = roll.xToBeat (e.position.x);
    double v = pointerPitch (roll, e.position.y);
    auto& stroke = roll.brushStroke;
    const bool locked = roll.getEnvironment().modifiers().isRightButtonDown() || e.modifiers.isShiftDown();
    if (locked && ! stroke.empty())
        v = std::round (stroke.back().pitch);
    if (stroke.empty() || std::abs (b - stroke.back().beat) > 0.01 || std::abs (v - stroke.back().pitch) > 0.05)
        stroke.push_back ({ b, v });
    if (roll.previewNotePitch >= 0)
        roll.sendPreviewBend (v - roll.previewNotePitch);
    roll.repaint();
    return true;
}

bool brushRelease (PianoRollEditor& roll)
{
    if (! roll.brushStrokeActive)
        return false;
    // Letting go of the right button that locked the pitch does not end the stroke.
    if (roll.getEnvironment().modifiers().isLeftButtonDown())
        return true;
    finishStroke (roll);
    roll.brushStrokeActive = false;
    roll.repaint();
    return true;
}
} // namespace vt::roll
