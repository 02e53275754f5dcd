/*
 * Checks how a note is traced out of scanned audio, first as plain maths and then through pointer
 * gestures on a roll. The maths tests feed hand-made pieces to merging, smoothing and quantizing,
 * with numbers small enough to work out on paper. The gesture tests swap the tracer for a lambda
 * that counts its calls and returns a preset answer, so they can tell when a trace is asked for as
 * well as what gets stored. Dragging gathers the path, a timer tick traces it, and release commits
 * one note.
 */
#include "pianoroll/ToolPressSupport.h"
#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/tools/AudioTrace.h"
#include "pianoroll/tools/PointerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vt::roll;

namespace
{
// Point times run from 0 to 1 across the piece, and point values are semitones relative to pitch.
ScannedNoteEvent piece (int pitch, double start, double length, std::vector<PitchPoint> points)
{
    ScannedNoteEvent e;
    e.noteNumber = pitch;
    e.startBeat = start;
    e.lengthBeats = length;
    e.points = std::move (points);
    // Sized from e.points because the parameter has already been moved from; the flags must match
    // the points one for one.
    e.pointHasHandles.assign (e.points.size(), false);
    return e;
}

/** A roll over a scanned tone in trace mode, with a tracer that answers what the test says. */
struct TraceFixture : vt::test::PointerFixture
{
    // Smoothing and quantize start at 0, so the tracer's answer reaches the store unaltered unless
    // a test raises them.
    TraceFixture()
    {
        roll.audioScan = &tone.scan;
        roll.scanTraceOn = true;
        roll.scanSmoothing = roll.scanQuantize = 0.0f;
        // Captures this, so a test can set answer after construction and still have it returned at
        // the next trace.
        roll.traceTracer = [this] (const std::vector<TracePoint>& path) {
            ++traces;
            lastPathSize = path.size();
            return answer;
        };
        vt::test::pickTool (roll, RollTool::brush);
    }
    // roll lives in the base class and outlasts the member tone, so its pointer into tone is
    // cleared before tone is destroyed.
    ~TraceFixture() { roll.audioScan = nullptr; }

    vt::test::ScannedTone tone;
    std::vector<ScannedNoteEvent> answer;
    int traces = 0;
    size_t lastPathSize = 0;
};
} // namespace

TEST (AudioTraceMaths, MergeShiftsLaterPiecesByTheirPitch)
{
    // The later piece is passed first, so the result must not depend on input order. The earlier
    // one gives pitch 60 and start 1.0, and the last end, 3.5, gives length 2.5. Beat 2.0 becomes
    // t 0.4 and beat 2.5 becomes t 0.6; the second piece's values rise by 62 - 60 = 2.
    const auto m = mergeTracedEvents ({ piece (62, 2.5, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }), piece (60, 1.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.5 } }) });
    EXPECT_EQ (m.noteNumber, 60);
    EXPECT_DOUBLE_EQ (m.startBeat, 1.0);
    EXPECT_DOUBLE_EQ (m.lengthBeats, 2.5);
    ASSERT_EQ (m.points.size(), 4u);
    const std::vector<std::pair<double, double>> expected { { 0.0, 0.0 }, { 0.4, 0.5 }, { 0.6, 2.0 }, { 1.0, 2.0 } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (m.points[i].t, expected[i].first, 1.0e-9) << i;
        EXPECT_NEAR (m.points[i].value, expected[i].second, 1.0e-9) << i;
    }
    // A piece without length or points still yields a positive length, 0.01 beats.
    EXPECT_DOUBLE_EQ (mergeTracedEvents ({ piece (60, 1.0, 0.0, {}) }).lengthBeats, 0.01);
}

TEST (AudioTraceMaths, SmoothingDropsPointsNearTheLine)
{
    const std::vector<PitchPoint> curve { { 0.0, 0.0 }, { 0.25, 0.5 }, { 0.5, 3.0 }, { 1.0, 3.0 } };
    EXPECT_EQ (smoothTracedCurve (curve, 0.0).size(), curve.size());
    // 0.25 lies 1 st under the line to the point after it: dropped; 0.5 lies 1.5 st over the
    // line from the start to the end: kept.
    const auto kept = smoothTracedCurve (curve, 1.0);
    std::vector<double> ts;
    for (const auto& p : kept)
        ts.push_back (p.t);
    EXPECT_EQ (ts, (std::vector<double> { 0.0, 0.5, 1.0 }));
    EXPECT_EQ (smoothTracedCurve ({ { 0.0, 0.0 }, { 1.0, 9.0 } }, 1.0).size(), 2u);
}

TEST (AudioTraceMaths, QuantizePullsBothEndsTowardTheGrid)
{
    const auto quarter = [] (double b) { return std::round (b * 4.0) / 4.0; };
    // The start 1.1 rounds to 1.0 and the end 1.9 to 2.0; the ends are snapped separately, so the
    // length changes too.
    const auto full = quantizeTracedNote (1.1, 0.8, 1.0, quarter, 0.25);
    EXPECT_DOUBLE_EQ (full.first, 1.0);
    EXPECT_DOUBLE_EQ (full.first + full.second, 2.0);
    const auto none = quantizeTracedNote (1.1, 0.8, 0.0, quarter, 0.25);
    EXPECT_DOUBLE_EQ (none.first, 1.1);
    EXPECT_DOUBLE_EQ (none.second, 0.8);
    // Both ends on one grid line: the end moves a grid step on.
    const auto shortNote = quantizeTracedNote (1.01, 0.05, 1.0, quarter, 0.25);
    EXPECT_DOUBLE_EQ (shortNote.first, 1.0);
    EXPECT_DOUBLE_EQ (shortNote.second, 0.25);
}

TEST (AudioTrace, CtrlAndOutsideTheScanKeepTheToolsOwnGesture)
{
    TraceFixture f;
    ASSERT_TRUE (f.tone.scan.hasImage());
    const float y = f.yAt (69);
    f.press (f.xAt (1.0), y, juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE (f.roll.audioTraceActive);
    f.release (f.xAt (1.0), y);
    f.press (f.xAt (6.0), y); // beyond the four scanned beats: the Brush paints
    EXPECT_FALSE (f.roll.audioTraceActive);
    EXPECT_TRUE (f.roll.brushStrokeActive);
    f.release (f.xAt (6.0), y);
}

TEST (AudioTrace, ASingleClickCommitsNothing)
{
    TraceFixture f;
    // The tracer has a usable answer ready, so an empty store below shows that the click itself
    // was refused.
    f.answer = { piece (69, 1.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }) };
    f.press (f.xAt (1.0), f.yAt (69));
    EXPECT_TRUE (f.roll.audioTraceActive);
    EXPECT_EQ (f.roll.getTimerInterval(), 30);
    f.release (f.xAt (1.0), f.yAt (69));
    EXPECT_TRUE (f.store.getNotes().empty());
    EXPECT_FALSE (f.store.canUndo());
    EXPECT_EQ (f.traces, 0);
    EXPECT_FALSE (f.roll.audioTraceActive);
    EXPECT_TRUE (f.roll.isTimerRunning());
    EXPECT_EQ (f.roll.getTimerInterval(), 33) << "the trace's 30 ms tick is over";
}

TEST (AudioTrace, DragTracesOncePerTickAndReleaseMakesOneNote)
{
    TraceFixture f;
    f.answer = { piece (60, 1.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.5 } }), piece (62, 2.5, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }) };
    f.press (f.xAt (1.0), f.yAt (60));
    for (int i = 1; i <= 50; ++i)
        f.drag (f.xAt (1.0 + 0.05 * i), f.yAt (60));
    // Drags only collect points; the tracer waits for a tick, however many moves arrive before it.
    EXPECT_EQ (f.traces, 0);
    f.roll.timerCallback();
    EXPECT_EQ (f.traces, 1);
    // The press adds one point and the 50 drags one each.
    EXPECT_EQ (f.lastPathSize, 51u);
    EXPECT_EQ (f.roll.audioTraceCandidates.size(), 2u);
    // The path hasn't grown since the last tick, so it isn't traced again.
    f.roll.timerCallback();
    EXPECT_EQ (f.traces, 1);

    // Released where the last drag ended, so the candidates already found are used without a third
    // look at the path.
    f.release (f.xAt (3.5), f.yAt (60));
    EXPECT_EQ (f.traces, 1);
    const auto notes = f.store.getNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].nn, 60);
    EXPECT_DOUBLE_EQ (notes[0].start, 1.0);
    EXPECT_DOUBLE_EQ (notes[0].len, 2.5);
    ASSERT_EQ (notes[0].PP.size(), 4u);
    EXPECT_NEAR (notes[0].PP[2].value, 2.0, 1.0e-9);
    EXPECT_EQ (f.roll.selectedNoteIds, std::set<int> { notes[0].id });
    // One undo step takes it all back.
    f.store.undo();
    EXPECT_TRUE (f.store.getNotes().empty());
    EXPECT_TRUE (f.roll.isTimerRunning());
    EXPECT_EQ (f.roll.getTimerInterval(), 33);
}

TEST (AudioTrace, QuantizeAndSmoothingApplyOnRelease)
{
    TraceFixture f;
    f.roll.scanQuantize = 1.0f;
    f.roll.scanSmoothing = 0.5f;
    f.answer = { piece (60, 1.1, 0.8, { { 0.0, 0.0 }, { 0.25, 0.2 }, { 0.5, 0.0 }, { 1.0, 3.0 } }) };
    vt::test::pickTool (f.roll, RollTool::pencil);
    // No tick runs between the drag and the release, so the release has to ask the tracer itself.
    f.press (f.xAt (1.0), f.yAt (60));
    f.drag (f.xAt (2.0), f.yAt (61));
    f.release (f.xAt (2.0), f.yAt (61));
    const auto notes = f.store.getNotes();
    ASSERT_EQ (notes.size(), 1u);
    // Snapping a time that is already on the grid leaves it unchanged, which tests alignment
    // without naming the grid step.
    EXPECT_DOUBLE_EQ (f.roll.snapBeatToGrid (notes[0].start, false), notes[0].start);
    EXPECT_DOUBLE_EQ (f.roll.snapBeatToGrid (notes[0].start + notes[0].len, false), notes[0].start + notes[0].len);
    EXPECT_EQ (notes[0].PP.size(), 3u); // 0.25 lies within 1 st of the line
}
