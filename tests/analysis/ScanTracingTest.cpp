/*
 * Traces drawn paths through pitch grids built in memory and checks the notes, curves, velocities
 * and colours that come out. makeGrid or a flat block of magnitudes supplies the request,
 * traceSpectrogramPath turns it and a path of (column, pitch) points into events, and
 * scanEventsToNotes turns events into notes. Only the two-note test prepares its grid first; the
 * others trace it as built, so tracing has to accept both. The last test instead runs a WAV file
 * through AudioScan and keeps one request across several refreshes.
 */
#include "AnalysisTestSupport.h"
#include "analysis/AudioScan.h"
#include "analysis/ScanTracing.h"

namespace
{
// Four rows per semitone with pitch 21 in row 0, so the last row, 347, is pitch 107.75.
constexpr int rows = 348;

/** 200 columns of 10 ms each (4 beats at 120 BPM) holding a harmonic tone per column. */
ScanRequest makeGrid (const std::function<double (int)>& pitchOfColumn, int columns = 200)
{
    ScanRequest r;
    r.columnCount = columns;
    r.startBeat = 0.0;
    // Two beats per second at 120 BPM. The factor 2.0 belongs to the bpm set below: change one
    // without the other and a column no longer lasts 10 ms.
    r.endBeat = columns * 0.01 * 2.0;
    r.bpm = 120.0;
    r.magnitudes.assign ((size_t) columns * rows, 0.0f);
    for (int c = 0; c < columns; ++c)
    {
        const double pitch = pitchOfColumn (c);
        float* column = r.magnitudes.data() + (size_t) c * rows;
        for (int h = 1; h <= 4; ++h)
        {
            // Harmonic h lies 12 * log2(h) semitones above the tone, at four rows each. Pitch 60
            // is row 156, and its second harmonic is 48 rows higher, at row 204.
            const double y = (pitch - 21.0) * 4.0 + 12.0 * std::log2 ((double) h) * 4.0;
            for (int row = 0; row < rows; ++row)
                column[row] += (float) (std::exp (-(y - row) * (y - row) * 2.469136) / h);
        }
        // A pitch between two rows peaks below its full height on the grid, so each column is
        // scaled until its largest value is 1. The pitch must lie on or near the grid, or the peak
        // could be 0 and the division meaningless.
        const float peak = *std::max_element (column, column + rows);
        for (int row = 0; row < rows; ++row)
            column[row] /= peak;
    }
    return r;
}
} // namespace

TEST (ScanTracing, SteadyToneAndAFifthJumpGiveTwoNotes)
{
    // Both pitches sit slightly off a whole note, so the curve values have to carry the remainder:
    // 0.03 above note 60 and 0.02 above note 67.
    auto grid = makeGrid ([] (int c) { return c < 60 ? 60.03 : 67.02; });
    grid.prepare (0.04f);
    const std::vector<TracePoint> path { { 0, 60 }, { 59, 60 }, { 60, 67 }, { 199, 67 } };
    const auto events = traceSpectrogramPath (grid, {}, path, 1.5);
    ASSERT_EQ (events.size(), 2u);
    const double column = 4.0 / 200.0;
    EXPECT_EQ (events[0].noteNumber, 60);
    // A note starts at the centre of its first column: half of 0.02 beats, so 0.01.
    EXPECT_NEAR (events[0].startBeat, 0.5 * column, 1e-9);
    EXPECT_EQ (events[1].noteNumber, 67);
    EXPECT_NEAR (events[1].startBeat, 60.5 * column, column); // within one column of the jump
    for (const auto& e : events)
    {
        ASSERT_FALSE (e.points.empty());
        for (const auto& p : e.points)
            EXPECT_NEAR (p.value, e.noteNumber == 60 ? 0.03 : 0.02, 0.1); // within 10 cents
        EXPECT_EQ (e.points.size(), 2u); // a flat curve keeps its two ends and no handles
        EXPECT_FALSE (e.points[0].hasHandles());
        EXPECT_GE (e.velocity, 100); // a clear tone is strong
    }
    EXPECT_NEAR (events[0].startBeat + events[0].lengthBeats, events[1].startBeat, 2 * column);
}

TEST (ScanTracing, GlideStaysOneNoteWithABentCurve)
{
    // The glide is quadratic while the path below is straight. Half-way the tone is at 60.5 and
    // the path at 61, so the trace must leave the path by up to half a semitone to pass.
    const auto pitch = [] (int c) { const double u = c / 199.0; return 60.0 + 2.0 * u * u; };
    auto grid = makeGrid (pitch);
    const auto events = traceSpectrogramPath (grid, {}, { { 0, 60 }, { 199, 62 } }, 1.5);
    ASSERT_EQ (events.size(), 1u);
    const auto& e = events[0];
    ASSERT_GE (e.points.size(), 3u);
    EXPECT_NEAR (e.points.front().value + e.noteNumber, 60.0, 0.1);
    EXPECT_NEAR (e.points.back().value + e.noteNumber, 62.0, 0.1);
    // p.t runs from 0 to 1 over the note. The note covers the whole grid, so t * 199 is the column
    // whose pitch the point should have.
    for (const auto& p : e.points)
        EXPECT_NEAR (p.value + e.noteNumber, pitch ((int) std::lround (p.t * 199.0)), 0.1);

    const auto notes = scanEventsToNotes (events, false);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].PP.size(), e.points.size());
    EXPECT_FALSE (notes[0].customColours);
    EXPECT_FALSE (notes[0].PressP.empty());
}

// A drawn stroke has thousands of points, handed over in drawing order (here reversed): it
// traces as the two-point line it lies on, and a bend in it is followed.
TEST (ScanTracing, ALongDrawnPathTracesLikeTheLineItDraws)
{
    const auto pitch = [] (int c) { const double u = c / 199.0; return 60.0 + 2.0 * u * u; };
    const auto grid = makeGrid (pitch);
    // 1,991 points, ten to a column, from column 199 back to 0 and all on the line from 60 to 62.
    // The result must equal the two-point trace value for value.
    std::vector<TracePoint> dense;
    for (int i = 1990; i >= 0; --i)
        dense.push_back ({ i * 0.1, 60.0 + 2.0 * (i * 0.1) / 199.0 });
    const auto a = traceSpectrogramPath (grid, {}, { { 0, 60 }, { 199, 62 } }, 1.5);
    const auto b = traceSpectrogramPath (grid, {}, dense, 1.5);
    ASSERT_EQ (a.size(), 1u);
    ASSERT_EQ (b.size(), 1u);
    EXPECT_EQ (b[0].noteNumber, a[0].noteNumber);
    EXPECT_DOUBLE_EQ (b[0].startBeat, a[0].startBeat);
    EXPECT_DOUBLE_EQ (b[0].lengthBeats, a[0].lengthBeats);
    ASSERT_EQ (b[0].points.size(), a[0].points.size());
    for (size_t i = 0; i < a[0].points.size(); ++i)
        EXPECT_DOUBLE_EQ (b[0].points[i].value, a[0].points[i].value) << i;

    // Over noise the note follows the path itself: a path that climbs to 56 over its middle
    // and comes back gives a curve that reaches about 5 semitones above its start.
    ScanRequest noise;
    noise.columnCount = 100;
    noise.endBeat = 2.0;
    noise.magnitudes.assign ((size_t) 100 * rows, 0.7f);
    std::vector<TracePoint> bend;
    for (int i = 0; i <= 990; ++i)
    {
        const double x = i * 0.1;
        // Level at 50 up to column 30, then 0.3 semitones per column up to 56 at column 50, and
        // back to 50 at column 70.
        bend.push_back ({ x, x < 30.0 ? 50.0 : x < 50.0 ? 50.0 + (x - 30.0) * 0.3 : x < 70.0 ? 56.0 - (x - 50.0) * 0.3 : 50.0 });
    }
    const auto bent = traceSpectrogramPath (noise, {}, bend, 1.5);
    ASSERT_FALSE (bent.empty());
    // The bend may be cut into several notes, so the highest pitch is sought over all of them. A
    // point's value is relative to its note, hence the sum with noteNumber.
    double highest = -1.0e9;
    for (const auto& e : bent)
        for (const auto& p : e.points)
            highest = std::max (highest, e.noteNumber + p.value);
    EXPECT_NEAR (highest, 56.0, 0.5);
}

TEST (ScanTracing, NoiseFollowsTheDrawnLineAsAWeakAmberNote)
{
    ScanRequest grid;
    grid.columnCount = 100;
    grid.endBeat = 2.0;
    grid.magnitudes.assign ((size_t) 100 * rows, 0.7f); // flat: every column is noise
    const auto events = traceSpectrogramPath (grid, {}, { { 0, 50 }, { 99, 52 } }, 1.5);
    ASSERT_EQ (events.size(), 1u);
    // With no peak to follow, the event has strength 0 and velocity 60, the same velocity as in
    // the test below where the only tone is out of reach.
    EXPECT_EQ (events[0].velocity, 60);
    EXPECT_EQ (events[0].strength, 0.0);
    // The note number is the middle of the line from 50 to 52, which leaves the ends at -1 and +1
    // semitones.
    EXPECT_EQ (events[0].noteNumber, 51);
    EXPECT_NEAR (events[0].points.front().value, -1.0, 1e-9);
    EXPECT_NEAR (events[0].points.back().value, 1.0, 1e-9);
    const auto notes = scanEventsToNotes (events, true);
    EXPECT_TRUE (notes[0].ghosted);
    EXPECT_TRUE (notes[0].customColours);
    EXPECT_EQ (notes[0].colA, 0x80F59E0Bu);
    EXPECT_EQ (notes[0].colB, 0x80D97706u);
}

TEST (ScanTracing, FarPeaksAreIgnoredAndDegenerateInputGivesNothing)
{
    // The tone and its harmonics start 12 semitones above the path, far outside the 1.5 passed as
    // the last argument.
    auto grid = makeGrid ([] (int) { return 72.0; });
    const auto events = traceSpectrogramPath (grid, {}, { { 0, 60 }, { 199, 60 } }, 1.5);
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].noteNumber, 60); // the strong tone an octave up is never chosen
    EXPECT_EQ (events[0].velocity, 60);

    EXPECT_TRUE (traceSpectrogramPath (grid, {}, { { 10.2, 60 }, { 10.8, 60 } }, 1.5).empty()); // inside one column
    EXPECT_TRUE (traceSpectrogramPath (grid, {}, { { 10, 60 } }, 1.5).empty());
    EXPECT_TRUE (traceSpectrogramPath (ScanRequest {}, {}, { { 0, 60 }, { 9, 60 } }, 1.5).empty());
}

TEST (ScanTracing, ShortSegmentsAreDroppedAndHelpersBehave)
{
    // 60 for 100 columns, a 3-column blip at 67, back to 60: the blip is shorter than 60 ms.
    auto grid = makeGrid ([] (int c) { return c >= 100 && c < 103 ? 67.0 : 60.0; });
    // The reach of 8 takes in the blip 7 semitones up, so it is its length of 30 ms, not its
    // distance, that keeps it from becoming a note.
    const auto events = traceSpectrogramPath (grid, {}, { { 0, 60 }, { 199, 60 } }, 8.0);
    for (const auto& e : events)
        EXPECT_EQ (e.noteNumber, 60);

    // The window shrinks at the ends and the upper of two middle values is taken: {1, 9} gives 9
    // and {8, 3} gives 8. Inside, {1, 9, 2} gives 2.
    EXPECT_EQ (vt::scantrace::medianFilter ({ 1, 9, 2, 8, 3 }, 3), (std::vector<double> { 9, 2, 8, 3, 8 }));
    // The result holds the indices of the points kept. On a straight line only the ends remain; in
    // the next case the middle point is 1 away from the line between the ends, more than 0.05, and
    // stays.
    EXPECT_EQ (vt::scantrace::simplifyCurvePoints ({ 0, 0.25, 0.5, 0.75, 1 }, { 0, 0.25, 0.5, 0.75, 1 }, 0.05), (std::vector<int> { 0, 4 }));
    EXPECT_EQ (vt::scantrace::simplifyCurvePoints ({ 0, 0.5, 1 }, { 0, 1, 0 }, 0.05), (std::vector<int> { 0, 1, 2 }));
}

TEST (ScanTracing, RequestCopiesTheSpectrogramOncePerRevision)
{
    vt::test::analysis::TempFolder t;
    const auto file = t.file ("tone.wav");
    vt::test::analysis::writeWav (file, { vt::test::analysis::sine (440.0, 44100.0, 30000) }, 44100.0);
    AudioScan scan;
    ScanRequest request;
    EXPECT_FALSE (refreshScanRequest (scan, request)); // nothing scanned yet
    scan.startScan (file.getFullPathName(), 100.0, 0.0);
    // The scan runs in the background, so its columns can be read only once isScanning turns
    // false.
    ASSERT_TRUE (vt::test::analysis::waitFor ([&] { return ! scan.isScanning(); }));

    ASSERT_TRUE (refreshScanRequest (scan, request));
    EXPECT_EQ (request.columnCount, scan.getColumnCount());
    EXPECT_EQ (request.bpm, 100.0);
    EXPECT_TRUE (request.isPrepared());
    request.magnitudes[0] = 123.0f; // marks this copy
    ASSERT_TRUE (refreshScanRequest (scan, request));
    EXPECT_EQ (request.magnitudes[0], 123.0f); // same revision: not copied again
    // Rebuilding the image gives the scan a new revision, so the next refresh copies the
    // magnitudes again and the mark is gone.
    scan.rebuildImage();
    ASSERT_TRUE (refreshScanRequest (scan, request));
    EXPECT_NE (request.magnitudes[0], 123.0f);
}
