#include "AnalysisTestSupport.h"
#include "analysis/NoteScanWorker.h"
#include "analysis/ScanConversion.h"

using vt::scanconvert::NoteRun;

namespace vt::scanconvert
{
void PrintTo (const NoteRun& r, std::ostream* os) { *os << "{" << r.first << ", " << r.count << "}"; }
} // namespace vt::scanconvert

namespace
{
constexpr int conversionRows = 348;

/** Columns of 20 ms (one beat at 120 BPM holds 25) whose peaks are given as (pitch,
    magnitude) pairs, each a narrow bump over its rows. */
ScanRequest makeColumns (const std::vector<std::vector<std::pair<double, float>>>& columns)
{
    ScanRequest r;
    r.columnCount = static_cast<int> (columns.size());
    r.endBeat = r.columnCount * 0.02 * 2.0;
    r.magnitudes.assign (columns.size() * conversionRows, 0.0f);
    for (size_t c = 0; c < columns.size(); ++c)
        for (const auto& [pitch, magnitude] : columns[c])
        {
            const double y = (pitch - 21.0) * 4.0;
            for (int row = 0; row < conversionRows; ++row)
                r.magnitudes[c * conversionRows + (size_t) row] += magnitude * (float) std::exp (-(y - row) * (y - row) * 2.469136);
        }
    r.prepare (0.04f);
    return r;
}

std::vector<float> strong (size_t n) { return std::vector<float> (n, 0.5f); }
} // namespace

// A jump between two columns ends a note; a column where nothing was found ends it too; what
// lies between two ends for less than the transition window is no note. A glide that moves
// less than the jump between columns stays one note however far it goes.
TEST (ScanConversion, JumpsCutNotesAndRunsShorterThanTheTransitionWindowAreLeftOut)
{
    struct Case
    {
        const char* name;
        std::vector<double> pitches;
        std::vector<float> strengths; // empty: every column found
        std::vector<NoteRun> expected;
    };
    const auto steady = [] (double pitch, int n) { return std::vector<double> (static_cast<size_t> (n), pitch); };
    const auto join = [] (std::initializer_list<std::vector<double>> parts) {
        std::vector<double> all;
        for (const auto& p : parts)
            all.insert (all.end(), p.begin(), p.end());
        return all;
    };
    std::vector<double> glide;
    for (int i = 0; i < 40; ++i)
        glide.push_back (60.0 + 0.1 * i); // four semitones in steps of 0.1
    const std::vector<Case> cases {
        { "octave blips at onset and release", join ({ steady (72.0, 2), steady (60.0, 10), steady (72.0, 3) }), {}, { { 2, 10 } } },
        { "two notes back to back", join ({ steady (60.0, 6), steady (64.0, 6) }), {}, { { 0, 6 }, { 6, 6 } } },
        { "a step just under the jump stays", join ({ steady (60.0, 5), steady (60.75, 5) }), {}, { { 0, 10 } } },
        { "a step of the jump cuts", join ({ steady (60.0, 5), steady (60.85, 5) }), {}, { { 0, 5 }, { 5, 5 } } },
        { "a slow glide", glide, {}, { { 0, 40 } } },
        { "a run of the transition window is a note, one column less is not", join ({ steady (60.0, 4), steady (67.0, 3), steady (72.0, 4) }), {},
          { { 0, 4 }, { 7, 4 } } },
        { "a column without a pitch ends the note", steady (60.0, 11), { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
          { { 0, 5 }, { 6, 5 } } },
        { "nothing found", steady (60.0, 8), std::vector<float> (8, 0.0f), {} },
        { "no columns", {}, {}, {} },
    };
    for (const auto& c : cases)
    {
        const auto strengths = c.strengths.empty() ? strong (c.pitches.size()) : c.strengths;
        EXPECT_EQ (vt::scanconvert::splitIntoNoteRuns (c.pitches, strengths, 0.8, 4), c.expected) << c.name;
    }
}

// Where the fundamental's peak is lower than its octave's (the first columns of a note), the
// path stays on the fundamental, which its octave counts for; a lone tone and a column
// without peaks keep their pitch.
TEST (ScanConversion, ThePathFollowsTheFundamentalEvenWhereItsOctaveIsStronger)
{
    const auto r = makeColumns ({
        { { 60.0, 0.7f }, { 72.0, 1.0f } },   // an onset: the octave is the strongest peak
        { { 60.0, 1.0f }, { 72.0, 0.6f } },   // steady
        { { 79.0, 1.0f } },                   // a lone tone
        {},                                   // silence
        { { 48.0, 0.3f }, { 67.0, 1.0f }, { 79.0, 0.5f } }, // a quiet peak whose third harmonic is a loud tone
    });
    const auto path = vt::scanconvert::harmonicPeakPath (r, {}, 0, 4);
    ASSERT_EQ (path.size(), 5u);
    const double expected[] = { 60.0, 60.0, 79.0, 79.0, 67.0 };
    for (size_t i = 0; i < path.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (path[i].x, (double) i);
        EXPECT_NEAR (path[i].y, expected[i], 0.05) << "column " << i;
    }
    const auto later = vt::scanconvert::harmonicPeakPath (makeColumns ({ {}, {}, { { 64.0, 1.0f } } }), {}, 0, 2);
    ASSERT_EQ (later.size(), 1u) << "columns before the first peak are left out";
    EXPECT_DOUBLE_EQ (later[0].x, 2.0);
    EXPECT_TRUE (vt::scanconvert::harmonicPeakPath (r, {}, 3, 3).empty());
}

// The transition window follows the column width: 90 ms are about 4 columns of 23 ms, 16 of
// 5.8 ms, and never less than one column.
TEST (ScanConversion, TransitionWindowInColumns)
{
    ScanRequest r;
    r.bpm = 120.0;
    const auto columnsFor = [&r] (double secondsPerColumn, int columns) {
        r.columnCount = columns;
        r.endBeat = columns * secondsPerColumn * 2.0;
        return vt::scanconvert::transitionColumns (r, {});
    };
    EXPECT_EQ (columnsFor (1024.0 / 44100.0, 100), 4);
    EXPECT_EQ (columnsFor (256.0 / 44100.0, 400), 16);
    EXPECT_EQ (columnsFor (0.5, 10), 1);
    EXPECT_EQ (columnsFor (0.0, 10), 9) << "an empty beat range counts columns of 10 ms";
}

// A request whose magnitudes fall short of its columns x rows has no peaks once prepared:
// the path, the trace and Convert of it are empty, reading nothing beyond the data.
TEST (ScanConversion, MagnitudesShorterThanTheGridGiveNothing)
{
    const std::vector<std::vector<std::pair<double, float>>> tones (40, { { 60.0, 1.0f } });
    for (const size_t kept : { size_t (0), size_t (1), size_t (conversionRows * 20), size_t (conversionRows * 40 - 1) })
    {
        auto request = makeColumns (tones);
        ASSERT_TRUE (request.isPrepared());
        request.magnitudes.resize (kept == 0 ? 1 : kept);
        request.prepare (0.04f);
        EXPECT_FALSE (request.isPrepared()) << kept;
        EXPECT_TRUE (vt::scanconvert::harmonicPeakPath (request, {}, 0, 39).empty()) << kept;
        const std::vector<TracePoint> path { { 0.0, 60.0 }, { 39.0, 60.0 } };
        EXPECT_TRUE (traceSpectrogramPath (request, {}, path, 1.5).empty()) << kept;
        EXPECT_TRUE (traceSpectrogramTrack (request, {}, path, 1.5).pitches.empty()) << kept;
        EXPECT_TRUE (NoteScanWorker::traceWholeScan (request, {}).empty()) << kept;
    }
}
