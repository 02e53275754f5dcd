/*
 * Each press function tests the button and position, returns false when the press is not its own,
 * and otherwise records the gesture in a flag such as viewPanning or ghostPainting.
 * dragKeyboardPanOrGhost() and releaseKeyboardPanOrGhost() then read those flags, so they act only
 * after a press has set one. Keyboard sounds go out through previewOutbox, while ghost changes go
 * through the sketch store and are synchronised back. Scroll positions are in beats across and in
 * rows down from pitch 127.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/tools/WheelZoom.h"

#include <algorithm>

// Three gestures that belong to no tool: auditioning rows on the keyboard strip, dragging
// the view with the middle button (zooming with Ctrl or Alt), and painting the ghost flag
// onto notes with a right double press.

namespace
{
constexpr int previewChannel = 16;
constexpr int ghostCursorIndex = 7;

// Turns a vertical pointer step into a zoom factor: 50 px down passes on 0.8, 50 px up passes on
// 1.2, and lo and hi are handed over as the limits.
float zoomStep (float zoom, float d, float lo, float hi) noexcept
{
    return vt::roll::zoomWithin (zoom, 1.0f - 0.004f * d, lo, hi);
}
} // namespace

// Ends the previous preview note when the pitch changes, then starts the new one. The pitch wheel
// is centred (8192 of the 14-bit range) before the note-on, so a bend left on the channel does not
// detune the new note's start.
void PianoRollEditor::soundKeyboardPitch (int pitch)
{
    if (keyboardPreviewPitch >= 0 && keyboardPreviewPitch != pitch)
        previewOutbox.send (juce::MidiMessage::noteOff (previewChannel, keyboardPreviewPitch, static_cast<juce::uint8> (0)));
    keyboardPreviewPitch = pitch;
    lastPreviewBendValue = 8192;
    previewOutbox.send (juce::MidiMessage::pitchWheel (previewChannel, 8192));
    previewOutbox.send (juce::MidiMessage::noteOn (previewChannel, pitch, static_cast<juce::uint8> (100)));
    repaint();
}

bool PianoRollEditor::pressKeyboardStrip (const PointerEvent& e)
{
    if (e.position.x >= static_cast<float> (keyboardWidth) || e.position.y < static_cast<float> (gridTop))
        return false;
    const int pitch = yToPitch (e.position.y);
    // A row outside the MIDI range makes no sound, but the press still counts as handled.
    if (pitch < 0 || pitch > 127)
        return true;
    if (e.isRight())
    {
        showCustomNoteSettingsDialog (pitch, e.position.x, e.position.y);
        return true;
    }
    // Tested after the right button, so the note settings dialog opens even when there is no sink
    // to play through.
    if (previewOutbox.getSink() == nullptr)
        return true;
    keyboardStripHeld = true;
    soundKeyboardPitch (pitch);
    return true;
}

bool PianoRollEditor::pressMiddleButton (const PointerEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    if (! e.isMiddle() || x < static_cast<float> (keyboardWidth) || y < static_cast<float> (gridTop))
        return false;
    // A middle press on a pitch point, curve segment or LFO band is that object's gesture.
    if (pitchPointAt (x, y).first >= 0 || pitchSegmentAt (x, y).first >= 0 || lfoSegmentAt (x, y).first >= 0)
        return false;
    viewPanning = true;
    panPress = e.position;
    // The plain pan works from these starting values and the press point, not from the previous
    // step, so repeated steps add up no rounding or clamping error.
    panScrollX = scrollX;
    panScrollY = scrollY;
    panReferenceY = y;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    return true;
}

bool PianoRollEditor::pressGhostPaint (const PointerEvent& e)
{
    if (! e.isRight() || e.clickCount <= 1 || e.position.y < static_cast<float> (gridTop)
        || e.position.x < static_cast<float> (keyboardWidth))
        return false;
    ghostPainting = true;
    ghostPainted.clear();
    // The first note the sweep meets decides whether it sets or clears the flag.
    ghostTargetDecided = false;
    // Disarms the long press so that holding the button during the sweep does not also count as
    // one.
    longPressArmed = false;
    longPressNoteId = -1;
    // One undo step for the whole sweep, taken before its first change.
    armGestureUndo();
    paintGhostAt (e.position);
    setMouseCursor (toolCursors[ghostCursorIndex]);
    repaint();
    return true;
}

void PianoRollEditor::paintGhostAt (juce::Point<float> p)
{
    const int id = noteIdAt (p.x, p.y, false, true);
    if (id < 0 || ghostPainted.count (id) > 0)
        return;
    const auto* n = findRollNote (id);
    if (n == nullptr)
        return;
    if (! ghostTargetDecided)
    {
        // Starting on a normal note makes the sweep ghost notes; starting on a ghosted one makes
        // it clear them. Later notes take this same target and are not toggled one by one.
        ghostTarget = ! n->ghosted;
        ghostTargetDecided = true;
    }
    // Remembered before the comparison, so a note that already has the target state is not looked
    // up again when the pointer crosses it.
    ghostPainted.insert (id);
    if (n->ghosted == ghostTarget)
        return;
    // Reached only when a flag really changes, and before the store is written, so a sweep over
    // matching notes commits no undo step.
    commitGestureUndo();
    sketchStore->setGhosted (id, ghostTarget);
    syncFromStore();
    repaint();
}

// Ctrl zooms the rows, Alt zooms the beats, and no modifier pans. The zoom branches move
// panReferenceY to the current y after each step, so d is the movement since the last step there;
// the plain pan leaves it alone.
void PianoRollEditor::dragViewPan (const PointerEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    const float d = y - panReferenceY;
    const auto& m = e.modifiers;
    if (m.isCtrlDown())
    {
        // Read before zoomY changes, because the row under the press point has to be taken from
        // the old view.
        const int p0 = yToPitch (panPress.y);
        const float h = static_cast<float> (getHeight() - gridTop);
        const float f = h > 0.0f ? std::clamp ((panPress.y - static_cast<float> (gridTop)) / h, 0.0f, 1.0f) : 0.0f;
        zoomY = zoomStep (zoomY, d, vt::rollview::minZoomY, vt::rollview::maxHandZoomY);
        // Puts the pressed row back at the same fraction f of the height. With zoomY 4 there are
        // 32 rows in view; for pitch 60 at f = 0.5 the result is 127 - 60 - 16 = 51 rows above the
        // view, before clamping.
        scrollY = getGeometry().clampScrollY (127.0f - static_cast<float> (p0) - (128.0f / zoomY) * f);
        panReferenceY = y;
    }
    else if (m.isAltDown())
    {
        const double b0 = xToBeat (panPress.x);
        zoomX = zoomStep (zoomX, d, 1.0f, 128.0f);
        // Refreshed before the span is worked out from it. For 32 beats at zoomX 2 the span is 16,
        // so beat 8 pressed at g = 0.25 gives a scrollX of 4.
        timelineBeats = computeTimelineLength();
        const float w = static_cast<float> (getWidth() - keyboardWidth);
        const float g = w > 0.0f ? std::clamp ((panPress.x - static_cast<float> (keyboardWidth)) / w, 0.0f, 1.0f) : 0.0f;
        const float span = static_cast<float> (timelineBeats) / zoomX;
        scrollX = getGeometry().clampScrollX (static_cast<float> (b0) - g * span);
        panReferenceY = y;
    }
    else
    {
        const auto geometry = getGeometry();
        // The minus sign makes the content follow the hand: 40 px to the right at 20 px per beat
        // lowers scrollX by 2 beats.
        scrollX = geometry.clampScrollX (panScrollX - (x - panPress.x) / geometry.pixelsPerBeat());
        scrollY = geometry.clampScrollY (panScrollY - d / geometry.rowHeight());
    }
    repaint();
}

bool PianoRollEditor::dragKeyboardPanOrGhost (const PointerEvent& e)
{
    if (keyboardStripHeld)
    {
        const int pitch = yToPitch (e.position.y);
        // Leaving the strip sideways keeps the last pitch sounding until the release.
        if (keyboardPreviewPitch >= 0 && previewOutbox.getSink() != nullptr && e.position.x < static_cast<float> (keyboardWidth)
            && pitch >= 0 && pitch <= 127 && pitch != keyboardPreviewPitch)
            soundKeyboardPitch (pitch);
        return true;
    }
    if (viewPanning)
    {
        dragViewPan (e);
        return true;
    }
    if (ghostPainting)
    {
        paintGhostAt (e.position);
        return true;
    }
    return false;
}

bool PianoRollEditor::releaseKeyboardPanOrGhost()
{
    if (keyboardStripHeld)
    {
        keyboardStripHeld = false;
        // Note-off, then all sound off and all notes off on the preview channel.
        releaseAudition();
        // The value -1 means that no preview note is sounding, so the next press sends no note-off
        // for an old pitch.
        keyboardPreviewPitch = -1;
        return true;
    }
    if (viewPanning)
    {
        viewPanning = false;
        setMouseCursor (getToolCursor());
        return true;
    }
    if (ghostPainting)
    {
        ghostPainting = false;
        ghostPainted.clear();
        // A sweep that changed no flag never reached commitGestureUndo(), so the pending mark is
        // cleared here and not left for a later gesture.
        undoPending = false;
        longPressArmed = false;
        longPressNoteId = -1;
        setMouseCursor (getToolCursor());
        repaint();
        return true;
    }
    return false;
}
