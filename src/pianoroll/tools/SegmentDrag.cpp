/*
 * Reshapes a note by dragging one segment of its pitch curve. The press stores the note's start,
 * length and curve, and each drag step computes its result from that stored state and the total
 * pointer offset, so rounding does not build up over many small moves. Results go to sketchStore
 * and are synced back into the roll. The release adds no edit; it only recognises a long, still
 * click.
 */
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "model/SketchStore.h"
#include "pianoroll/tools/SegmentDrag.h"

#include <algorithm>
#include <cmath>

// Pressing a curved note on its curve grabs the segment under the pointer: a drag moves the
// segment's two points (and re-spans the note when an end point moves); a hold turns the
// gesture into a move of the whole note; a long click selects all the note's points.

int PianoRollEditor::outputBendRange() const
{
    if (processor == nullptr)
        return 48;
    const int range = processor->midiOutputMode.load() == 1 ? processor->monoBendRange.load() : processor->mpePitchBendRange.load();
    // At least 1, so the clamp in dragSegment always has a real span.
    return std::max (1, range);
}

void PianoRollEditor::pressSegment (const PointerEvent& e, int noteId, double f)
{
    const auto* n = findRollNote (noteId);
    if (n == nullptr || n->PP.size() < 2)
        return;
    selectAllActive = false;
    segmentNoteId = noteId;
    segmentAnchorX = e.position.x;
    segmentAnchorY = e.position.y;
    segmentPressTime = environment->nowMs();
    // Stays at the first segment when f lies outside the curve. On a shared point the earlier
    // segment wins: with points at 0, 0.5 and 1, an f of 0.5 takes the first two.
    int i = 0;
    for (size_t k = 0; k + 1 < n->PP.size(); ++k)
        if (n->PP[k].t <= f && f <= n->PP[k + 1].t)
        {
            i = static_cast<int> (k);
            break;
        }
    segmentFirstIndex = i;
    segmentSecondIndex = i + 1;
    segmentStartValues = { n->PP[static_cast<size_t> (i)].value, n->PP[static_cast<size_t> (i) + 1].value };
    segmentStartTimes = { n->PP[static_cast<size_t> (i)].t, n->PP[static_cast<size_t> (i) + 1].t };
    segmentNoteSpan = { n->start, n->len };
    segmentPressCurve = n->PP;
    // Arms the hold; the fields below give it its own copy of the press position and time.
    segmentHoldPending = true;
    segmentDrag = true;
    // The roll timer's hold step turns a still press into a move of the whole note.
    holdNoteId = noteId;
    holdPressTime = segmentPressTime;
    holdPressX = e.position.x;
    holdPressY = e.position.y;
    wakeTimer();
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    selectedPoints = { { noteId, i }, { noteId, i + 1 } };
    if (previewNotePitch >= 0)
    {
        sendPreviewBend (segmentStartValues.first);
        previewBentPitch = static_cast<int> (std::round (segmentStartValues.first)) + n->nn;
    }
}

void PianoRollEditor::dragSegment (const PointerEvent& e)
{
    const bool ctrl = e.modifiers.isCtrlDown();
    // Both points get the same pitch offset, in whole semitones unless Ctrl is held: 1.4 becomes
    // 1.
    double dv = pixelsToSemitones (e.position.y - segmentAnchorY);
    if (! ctrl)
        dv = std::round (dv);
    const float p = getPixelsPerBeat();
    double db = p > 0.0f ? static_cast<double> ((e.position.x - segmentAnchorX) / p) : 0.0;
    // The offset is snapped rather than the resulting beat, so a note that starts off the grid
    // keeps its distance from it.
    if (! e.modifiers.isAltDown())
        db = snapBeatToGrid (db, false);

    const double range = outputBendRange();
    double va = segmentStartValues.first + dv, vb = segmentStartValues.second + dv;
    // Checked before clamping, as afterwards no value could exceed the range. Each end is clamped
    // on its own, so the segment flattens at the limit: with a range of 2, ends at 1 and 2 raised
    // by 1 both become 2.
    const bool clamped = std::abs (va) > range || std::abs (vb) > range;
    va = std::clamp (va, -range, range);
    vb = std::clamp (vb, -range, range);
    hoverHintText = clamped ? "Max pitch bend range reached (+/-" + juce::String (static_cast<int> (range)) + "st)" : juce::String();

    const auto* n = findRollNote (segmentNoteId);
    // Copied out because the preview bend still needs it after the roll has been synced.
    const int pitch = n != nullptr ? n->nn : 60;
    if (scaleHighlightOn && scaleLock && ! ctrl)
    {
        // The scale works on absolute pitches, so the bend is added to the note's pitch for
        // snapping and the pitch is taken off again.
        va = snapPitchToScale (pitch + static_cast<int> (std::round (va))) - pitch;
        vb = snapPitchToScale (pitch + static_cast<int> (std::round (vb))) - pitch;
    }

    const auto result = vt::roll::dragSegment ({ segmentNoteSpan.first, segmentNoteSpan.second, segmentPressCurve,
                                                 segmentFirstIndex, segmentSecondIndex, db, va, vb });
    // Without this test a press that moves nothing would still take an undo step and rewrite the
    // note.
    const bool changes = n == nullptr || std::abs (n->start - result.start) > 1e-12 || std::abs (n->len - result.length) > 1e-12
                         || n->PP != result.curve;
    if (n != nullptr && changes)
    {
        commitGestureUndo();
        sketchStore->retimeNoteWithPitchCurve (segmentNoteId, result.start, result.length, result.curve);
        syncFromStore();
        // The note's LFOs follow the moved curve; an LFO dialog open on it takes its anchors along.
        if (lfoDialog != nullptr && lfoNoteId == segmentNoteId)
            for (const int i : { segmentFirstIndex, segmentSecondIndex })
                followLfoDialogAnchors (segmentNoteId, i);
        else
            regeneratePitchLfos (segmentNoteId);
        syncFromStore();
    }
    if (previewNotePitch >= 0)
    {
        sendPreviewBend (va);
        previewBentPitch = static_cast<int> (std::round (va)) + pitch;
    }
    // Scrolling moves the notes under a resting pointer, so the anchor moves with them. Scrolling
    // by 2 beats at 50 pixels per beat shifts it 100 pixels left, and the next drag step sees 2
    // more beats of offset.
    const float oldX = scrollX, oldY = scrollY;
    autoScrollNearEdges (e.position.x, e.position.y);
    segmentAnchorX -= p * (scrollX - oldX);
    segmentAnchorY -= getRowHeight() * (scrollY - oldY);
    repaint();
}

void PianoRollEditor::releaseSegment (const PointerEvent& e)
{
    if (segmentNoteId < 0)
        return;
    const float dx = e.position.x - segmentAnchorX, dy = e.position.y - segmentAnchorY;
    // Measured from the anchor, so scrolling during the drag counts as movement too.
    const bool still = std::floor (std::sqrt (dx * dx + dy * dy)) < 4.0f;
    if (still && environment->nowMs() - segmentPressTime >= 250)
        if (const auto* n = findRollNote (segmentNoteId))
        {
            selectedPoints.clear();
            for (int i = 0; i < static_cast<int> (n->PP.size()); ++i)
                selectedPoints.insert ({ n->id, i });
            selectAllActive = true;
        }
}
