// What one poll of the game controller does on the roll: the cursor, zoom and scrolling,
// placing, grabbing, moving and lengthening notes, the marquee, tools, undo and redo.
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "platform/GamepadState.h"

#include <algorithm>
#include <cmath>

namespace
{
// The step grows as the view zooms out: 50 pixels per beat gives 0.25, 20 gives 1 and anything
// below 6 gives 4.
double timeStepFor (float pixelsPerBeat) noexcept
{
    if (pixelsPerBeat > 200.0f)
        return 1.0 / 16.0;
    if (pixelsPerBeat > 100.0f)
        return 1.0 / 8.0;
    if (pixelsPerBeat > 40.0f)
        return 0.25;
    return pixelsPerBeat >= 6.0f ? 1.0 : 4.0;
}

bool anyDpad (const ButtonEdges& e) noexcept
{
    return e.dpadUpPressed || e.dpadDownPressed || e.dpadLeftPressed || e.dpadRightPressed;
}

// A and B count for as long as they are held, the other buttons only on the poll of their press.
// The right stick is not tested, so zooming alone does not turn the controller on.
bool isActivity (const GamepadState& s, const ButtonEdges& e) noexcept
{
    return std::abs (s.leftX) > 0.01f || std::abs (s.leftY) > 0.01f || s.a || s.b || e.xPressed || e.yPressed || anyDpad (e)
           || e.leftShoulderPressed || e.rightShoulderPressed || e.leftStickPressed || e.rightStickPressed
           || s.leftTrigger > 0.3f || e.startPressed;
}

int roundPitch (double p) noexcept { return std::clamp ((int) std::lround (p), 0, 127); }
} // namespace

void PianoRollEditor::handleGamepad (const GamepadState& s, const ButtonEdges& e)
{
    if (! s.connected)
    {
        // Runs once per disconnect, so later polls cause no repaint. The grab mode must be cleared
        // here, because the cursor moves only in mode 0.
        if (gamepadActive)
        {
            gamepadActive = false;
            gamepadGrabMode = 0;
            gamepadMarqueeActive = false;
            repaint();
        }
        return;
    }
    if (isActivity (s, e))
        gamepadActive = true;

    const float p = getPixelsPerBeat();
    const double step = timeStepFor (p);
    const std::int64_t now = getEnvironment().nowMs();
    auto& c = gamepadCursor;

    // During a grab the cursor stands still and the D-pad acts on the note instead.
    if (gamepadGrabMode == 0)
        moveGamepadCursor (s, e, step, now);
    // Snapped again on each poll, since zooming changes the step even when the cursor rests: beat
    // 1.3 with step 0.25 gives 1.25.
    c.snappedBeat = std::round (c.beat / step) * step;

    const float rowH = getRowHeight();
    const float cx = (float) keyboardWidth + p * (float) (c.snappedBeat - scrollX);
    const float cy = (float) gridTop + rowH * (127.0f - (float) c.pitchIndex - scrollY);
    // Only an awake cursor scrolls the view, by a fixed amount per poll while it is within 40
    // pixels of an edge or beyond it.
    if (c.active)
    {
        if (cx < 40.0f)
            scrollX = std::max (scrollX - 0.5f, 0.0f);
        else if (cx > (float) getWidth() - 40.0f)
            scrollX += 0.5f;
        if (cy < 40.0f)
            scrollY = std::max (scrollY - 0.3f, 0.0f);
        else if (cy > (float) getHeight() - 40.0f)
            scrollY += 0.3f;
    }
    // The change is proportional to the current zoom, so it feels even at any scale: at zoomX 10,
    // full stick adds 0.2 per poll.
    if (std::abs (s.rightX) > 0.1f)
        zoomX = std::clamp (zoomX + s.rightX * 0.02f * zoomX, 0.3f, 80.0f);
    if (std::abs (s.rightY) > 0.1f)
        zoomY = std::clamp (zoomY - s.rightY * 0.015f * zoomY, 1.0f, 40.0f);

    // cy is the top of the cursor's row, so half a row is added to test its middle. The press goes
    // before the hold because it resets the tick count and sets the note id that the hold reads.
    gamepadPressA (s, e, cx, cy + rowH / 2.0f);
    gamepadHoldA (s, e, step);
    if (e.aReleased)
    {
        gamepadGrabMode = 0;
        gamepadHoldTicks = 0;
        gamepadGrabbedNoteId = gamepadPlacedNoteId = -1;
    }
    if (e.bPressed)
        deleteSelectedNotes();
    gamepadMarquee (s);
    // 32 is the space character, so X takes the same path as the space bar.
    if (e.xPressed)
        keyPressed (juce::KeyPress (32));
    if (e.yPressed && ! selectedNoteIds.empty())
        showSelectionMenu();
    if (e.leftShoulderPressed || e.rightShoulderPressed)
    {
        // Perform and camera have no place in the cycle; from them the left shoulder goes to stamp
        // and the right one to point.
        const bool inCycle = currentTool != Tool::perform && currentTool != Tool::camera;
        if (inCycle)
            cycleTool (e.leftShoulderPressed ? -1 : 1);
        else
            currentTool = e.leftShoulderPressed ? Tool::stamp : Tool::point;
        finishPerformTakeOnToolChange();
    }
    if (e.leftStickPressed)
    {
        sketchStore->undo();
        syncFromStore();
    }
    if (e.rightStickPressed)
    {
        sketchStore->redo();
        syncFromStore();
    }
    repaint();
}

void PianoRollEditor::moveGamepadCursor (const GamepadState& s, const ButtonEdges& e, double step, std::int64_t now)
{
    auto& c = gamepadCursor;
    const auto g = getGeometry();
    const float p = getPixelsPerBeat();
    const double left = (0.0 - keyboardWidth) / p + scrollX;
    const double right = (getWidth() - keyboardWidth) / p + scrollX;
    // Rows count down from pitch 127, and the top is taken at y 0, above the grid. With gridTop
    // 60, rows 20 high and scrollY 40, it is 127 - 37 = 90.
    const double top = std::clamp (127.0 - std::trunc ((0.0 - g.gridTop) / getRowHeight() + scrollY), 0.0, 127.0);
    const double bottom = yToPitch ((float) getHeight());
    c.update (s.leftX, s.leftY, s.connected, now, left, right, top, bottom, gamepadCursorSpeed);
    if (e.dpadUpPressed)
        c.pitch = std::min (c.pitch + 1.0, 127.0);
    if (e.dpadDownPressed)
        c.pitch = std::max (c.pitch - 1.0, 0.0);
    if (e.dpadRightPressed)
        c.beat += step;
    if (e.dpadLeftPressed)
        c.beat = std::max (c.beat - step, 0.0);
    // The update above ran before the D-pad's change, so the rounded pitch and snapped beat are
    // computed again. The press also wakes the cursor and restarts its sleep timer.
    if (anyDpad (e))
    {
        c.pitchIndex = roundPitch (c.pitch);
        c.snappedBeat = std::round (c.beat / step) * step;
        c.active = true;
        c.lastInputMs = now;
    }
}

// Over a note, A selects it and remembers it as grabbed; over empty grid it places a note and
// remembers that one as placed. Which id is set decides whether a long hold moves the note or
// changes its length.
void PianoRollEditor::gamepadPressA (const GamepadState&, const ButtonEdges& e, float x, float y)
{
    if (! e.aPressed || gamepadGrabMode != 0)
        return;
    gamepadHoldTicks = 0;
    const int id = noteIdAt (x, y, false, false);
    if (id < 0)
    {
        const int pitch = snapPitchToScale (gamepadCursor.pitchIndex);
        // Snapping to the scale can leave the row that was hit-tested, so the final pitch is
        // checked for a note too.
        if (! isNoteAt (pitch, gamepadCursor.snappedBeat))
        {
            sketchStore->pushUndoSnapshot();
            const int newId = sketchStore->addNote (pitch, gamepadCursor.snappedBeat, std::max (gamepadNoteLength, 0.125));
            applyNewNoteExpressionDefaults (newId);
            applyCurrentDesignToNote (newId);
            activeNoteId = newId;
            selectedNoteIds = { newId };
            selectedPoints.clear();
            gamepadPlacedNoteId = newId;
            syncFromStore();
        }
        gamepadGrabbedNoteId = -1;
        return;
    }
    activeNoteId = id;
    selectedNoteIds = { id };
    selectedPoints.clear();
    gamepadGrabbedNoteId = id;
}

void PianoRollEditor::gamepadHoldA (const GamepadState& s, const ButtonEdges& e, double step)
{
    if (! s.a)
        return;
    // Equality makes this fire once per hold, on the 12th poll, so all moves of one hold share one
    // undo step. A placed note needs no new snapshot: the one taken before it was added covers its
    // resizing as well.
    if (++gamepadHoldTicks == 12)
    {
        if (gamepadGrabbedNoteId >= 0)
        {
            gamepadGrabMode = 2;
            sketchStore->pushUndoSnapshot();
        }
        else if (gamepadPlacedNoteId >= 0)
            gamepadGrabMode = 1;
    }
    const auto find = [this] (int id) -> const NoteData* {
        for (const auto& n : notes)
            if (n.id == id)
                return &n;
        return nullptr;
    };
    // One press is one step, however long the D-pad is held. Down wins over up and left over
    // right, but a vertical and a horizontal step can go together.
    if (gamepadGrabMode == 2 && anyDpad (e))
    {
        if (const auto* n = find (gamepadGrabbedNoteId))
        {
            const int dp = e.dpadDownPressed ? -1 : (e.dpadUpPressed ? 1 : 0);
            const double dt = e.dpadLeftPressed ? -step : (e.dpadRightPressed ? step : 0.0);
            const int pitch = std::clamp (n->nn + dp, 0, 127);
            const double start = std::max (0.0, n->start + dt);
            sketchStore->moveNote (n->id, pitch, start);
            // The cursor takes the note's clamped position, so it stands on the note when A is
            // released.
            gamepadCursor.pitchIndex = pitch;
            gamepadCursor.pitch = pitch;
            gamepadCursor.beat = gamepadCursor.snappedBeat = start;
        }
        syncFromStore();
    }
    else if (gamepadGrabMode == 1 && (e.dpadRightPressed || e.dpadLeftPressed))
    {
        if (const auto* n = find (gamepadPlacedNoteId))
        {
            // Shortening stops at one time step: with step 0.25, a length of 0.5 goes to 0.25 and
            // stays there. The result also becomes the length of the next placed note.
            const double len = e.dpadRightPressed ? n->len + step : std::max (n->len - step, step);
            sketchStore->resizeNote (n->id, len);
            gamepadNoteLength = len;
        }
        syncFromStore();
    }
}

void PianoRollEditor::gamepadMarquee (const GamepadState& s)
{
    if (s.leftTrigger > 0.3f)
    {
        // The first poll past the threshold fixes the anchor at the snapped cursor and empties the
        // selection; later polls keep that anchor while the cursor moves.
        if (! gamepadMarqueeActive)
        {
            gamepadMarqueeActive = true;
            gamepadMarqueeBeat = gamepadCursor.snappedBeat;
            gamepadMarqueePitch = gamepadCursor.pitchIndex;
            selectedNoteIds.clear();
            activeNoteId = -1;
        }
        boxSelectNotes();
    }
    else if (gamepadMarqueeActive)
    {
        gamepadMarqueeActive = false;
        if (! selectedNoteIds.empty())
            showSelectionMenu();
    }
}
