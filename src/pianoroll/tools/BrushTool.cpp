/*
 * Records a freehand pointer path and turns it into a single note with a pitch curve. brushPress
 * opens the stroke and sounds its first pitch, brushDrag appends points and bends that sound, and
 * brushRelease has the points fitted and the note inserted. The stroke lives on the roll in
 * brushStroke and brushStrokeActive, and the store is not touched until the release. A press with
 * the selection modifier held, or one taken by the audio trace, starts no stroke.
 */
#include "pianoroll/tools/BrushTool.h"
#include "pianoroll/tools/AudioTrace.h"

#include "model/SketchStore.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/tools/StrokeFitting.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
namespace
{
/** The continuous pitch under a y: the row's number at its centre, rising upwards. */
double pointerPitch (const PianoRollEditor& roll, float y)
{
    const int row = roll.yToPitch (y);
    const double offset = roll.pixelsToSemitones (y - roll.pitchToY (row) - roll.getRowHeight() * 0.5f);
    // A non-finite offset falls back to the plain row, because the result is later rounded and
    // cast to int, which is undefined for NaN.
    return std::isfinite (offset) ? row + offset : static_cast<double> (row);
}

void toggleSelected (PianoRollEditor& roll, int n)
{
    if (roll.isNoteSelected (n))
    {
        roll.selectedNoteIds.erase (n);
        // Removing the active note hands the role to the first id still selected, or to -1 when
        // none is left.
        if (roll.activeNoteId == n)
            roll.activeNoteId = roll.selectedNoteIds.empty() ? -1 : *roll.selectedNoteIds.begin();
        return;
    }
    roll.selectedNoteIds.insert (n);
    roll.activeNoteId = n;
}

void finishStroke (PianoRollEditor& roll)
{
    const auto made = finishBrushStroke (roll.brushStroke, [&roll] (double beat) { return roll.snapBeatToGrid (beat, false); });
    roll.brushStroke.clear();
    // A stroke that yields no note ends here, before the snapshot, so it leaves no empty undo
    // step.
    if (! made)
        return;
    // The whole note goes in at once, so playback never meets it without its curve.
    NoteData note;
    note.nn = made->pitch;
    note.start = made->start;
    note.len = made->length;
    note.vel = 100;
    note.PP = made->curve;
    // The colour has to be set before the insert, which moves the note away.
    roll.colourNoteForRow (note);
    auto& store = *roll.sketchStore;
    store.pushUndoSnapshot();
    const int id = store.insertNote (std::move (note));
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
        {
            // This band empties only the note selection: selected points stay, and so does
            // the active note unless the band selects notes.
            const auto points = roll.selectedPoints;
            const int active = roll.activeNoteId;
            roll.startMarquee (e);
            roll.marqueeKeepsPoints = true;
            roll.selectedPoints = points;
            roll.activeNoteId = active;
            roll.setMouseCursor (roll.toolCursors[2]);
        }
        roll.repaint();
        return;
    }
    if (startAudioTrace (roll, e))
        return;
    roll.brushStrokeActive = true;
    roll.brushStroke.clear();
    const double v = pointerPitch (roll, y);
    roll.brushStroke.push_back ({ roll.xToBeat (x), v });
    // The sounded key is the nearest semitone within the MIDI range, so a press at 60.6 sounds 61;
    // the stroke itself keeps 60.6.
    roll.auditionNoteOn (std::clamp (static_cast<int> (std::round (v)), 0, 127), 0.0);
    roll.repaint();
}

bool brushDrag (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.brushStrokeActive)
        return false;
    // Scrolls before the conversions below, so beat and pitch are read from the view as it now
    // stands.
    roll.autoScrollNearEdges (e.position.x, e.position.y);
    const double b = roll.xToBeat (e.position.x);
    double v = pointerPitch (roll, e.position.y);
    auto& stroke = roll.brushStroke;
    const bool locked = roll.getEnvironment().modifiers().isRightButtonDown() || e.modifiers.isShiftDown();
    // Locking holds the last recorded pitch rounded to a semitone: after 61.4 the following points
    // stay at 61 wherever the pointer goes vertically.
    if (locked && ! stroke.empty())
        v = std::round (stroke.back().pitch);
    // Tiny movements are not stored. After a point at beat 2.0 and pitch 60.0, a pointer at 2.005
    // and 60.03 adds nothing.
    if (stroke.empty() || std::abs (b - stroke.back().beat) > 0.01 || std::abs (v - stroke.back().pitch) > 0.05)
        stroke.push_back ({ b, v });
    // The bend is relative to the sounding key: at pitch 62.5 over a preview of 60 it is 2.5
    // semitones. It is sent even if the point was not stored.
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
