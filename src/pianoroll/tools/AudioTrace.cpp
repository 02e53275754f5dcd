/*
 * Turns a pointer drag over the scanned spectrogram into a note. startAudioTrace opens a path in
 * scan coordinates, dragAudioTrace extends it and marks it dirty, retraceIfDue converts the whole
 * path into candidate events, and releaseAudioTrace merges, smooths and quantizes those and stores
 * the result. All state lives in the PianoRollEditor, and audioTraceActive gates the three later
 * steps.
 */
#include "pianoroll/tools/AudioTrace.h"

#include "analysis/AudioScan.h"
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"

#include <algorithm>
#include <cmath>

// Tracing a melody in the scanned spectrogram: the dragged path is followed to the strongest
// partials near it, and the release turns the traced pieces into one curved note.

namespace vt::roll
{
bool traceHitTest (const PianoRollEditor& roll, float x, float y)
{
    if (roll.audioScan == nullptr || ! roll.audioScan->hasImage())
        return false;
    const auto grid = roll.getGridBounds();
    if (x < static_cast<float> (roll.keyboardWidth) || x >= static_cast<float> (roll.getWidth()) || y < static_cast<float> (roll.gridTop)
        || y >= grid.getBottom())
        return false;
    const double beat = roll.xToBeat (x);
    // Both end beats count as inside, whereas the right and bottom pixel edges of the grid do not.
    return beat >= roll.audioScan->getStartBeat() && beat <= roll.audioScan->getEndBeat();
}

TracePoint traceMapPoint (const PianoRollEditor& roll, float x, float y)
{
    const int row = roll.yToPitch (y);
    const float r = roll.getRowHeight();
    TracePoint p;
    // The distance from the row's centre becomes a fraction of a semitone, with up as higher. With
    // rows 20 pixels high, a point 5 pixels above the centre of row 60 gives 60 + 0.25 = 60.25.
    p.y = static_cast<double> (row) - static_cast<double> ((y - (roll.pitchToY (row) + r / 2.0f)) / r);
    if (roll.audioScan != nullptr)
    {
        const double s = roll.audioScan->getStartBeat(), e = roll.audioScan->getEndBeat();
        const int n = roll.audioScan->getColumnCount();
        // For a scan of beats 4 to 12 with 800 columns, beat 6 gives 2 / 8 * 800 = 200. A drag
        // beyond the scan gives a column below 0 or above n.
        if (s < e && n > 0)
            p.x = (roll.xToBeat (x) - s) / (e - s) * n;
    }
    return p;
}

bool startAudioTrace (PianoRollEditor& roll, const PointerEvent& e)
{
    const auto p = e.position;
    if (! e.isLeft() || ! roll.scanTraceOn || e.modifiers.isCtrlDown() || ! traceHitTest (roll, p.x, p.y))
        return false;
    roll.audioTraceActive = true;
    roll.tracePath.clear();
    roll.audioTraceCandidates.clear();
    roll.audioTracePhase = 0.0f;
    roll.traceDirty = false;
    roll.tracePath.push_back (traceMapPoint (roll, p.x, p.y));
    roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // releaseAudioTrace sets the timer back to timerIntervalMs.
    roll.startTimer (30);
    roll.repaint();
    return true;
}

bool dragAudioTrace (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.audioTraceActive)
        return false;
    // The gesture still owns the pointer, so the drag counts as handled although there is nothing
    // to map it to.
    if (roll.audioScan == nullptr)
        return true;
    const auto p = traceMapPoint (roll, e.position.x, e.position.y);
    auto& path = roll.tracePath;
    // Moves of at most 0.1 column and 0.05 semitone add no point, which keeps tiny jitters from
    // causing another trace.
    if (path.empty() || std::abs (p.x - path.back().x) > 0.1 || std::abs (p.y - path.back().y) > 0.05)
    {
        path.push_back (p);
        roll.traceDirty = path.size() > 1;
    }
    roll.audioTracePhase += 0.15f;
    roll.repaint();
    return true;
}

void retraceIfDue (PianoRollEditor& roll)
{
    if (! roll.audioTraceActive || ! roll.traceDirty || roll.tracePath.size() < 2)
        return;
    // Cleared before the attempt: if the request cannot be refreshed, the next try waits until the
    // path grows again.
    roll.traceDirty = false;
    if (roll.traceTracer != nullptr)
    {
        roll.audioTraceCandidates = roll.traceTracer (roll.tracePath);
        return;
    }
    if (roll.audioScan == nullptr || ! refreshScanRequest (*roll.audioScan, roll.traceRequest))
        return;
    roll.traceRequest.audio = {}; // the trace reads the spectrogram: it keeps no samples alive
    roll.audioTraceCandidates = traceSpectrogramPath (roll.traceRequest, NoteScanSettings {}, roll.tracePath, roll.traceTolerance);
}

bool releaseAudioTrace (PianoRollEditor& roll)
{
    if (! roll.audioTraceActive)
        return false;
    // Picks up points added since the last tick, so the note covers the end of the drag.
    retraceIfDue (roll);
    if (! roll.audioTraceCandidates.empty())
    {
        auto notes = scanEventsToNotes ({ mergeTracedEvents (roll.audioTraceCandidates) }, false);
        const double smoothing = roll.scanSmoothing, quantize = roll.scanQuantize;
        const double step = roll.snapBeatToGrid (0.25, false);
        for (auto& n : notes)
        {
            // A smoothing of 0.5 allows a deviation of 1 semitone. Curves under three points have
            // no middle point to drop.
            if (smoothing > 0.001 && n.PP.size() >= 3)
                n.PP = smoothTracedCurve (n.PP, 2.0 * smoothing);
            if (quantize > 0.001)
            {
                const auto [start, length] = quantizeTracedNote (n.start, n.len, quantize, [&roll] (double b) { return roll.snapBeatToGrid (b, false); }, step);
                n.start = start;
                n.len = length;
            }
        }
        auto& store = *roll.sketchStore;
        // Taken before the notes are added, so that undo returns to the state without them.
        store.pushUndoSnapshot();
        const auto ids = store.addNotes ({}, notes);
        roll.selectedNoteIds = ids;
        roll.activeNoteId = ids.empty() ? -1 : *ids.begin();
        roll.syncFromStore();
    }
    // Runs with or without candidates, so a trace that found nothing still ends cleanly and adds
    // no undo step.
    roll.audioTraceCandidates.clear();
    roll.tracePath.clear();
    roll.traceDirty = false;
    roll.audioTraceActive = false;
    roll.setMouseCursor (roll.getToolCursor());
    roll.startTimer (PianoRollEditor::timerIntervalMs);
    roll.repaint();
    return true;
}
} // namespace vt::roll
