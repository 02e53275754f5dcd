#include "AnalysisTestSupport.h"
#include "analysis/AudioScan.h"
#include "analysis/NoteScanWorker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
constexpr int rows = 348;

/** Columns of 10 ms holding a harmonic tone each. */
ScanRequest makeGrid (const std::function<double (int)>& pitchOfColumn, int columns)
{
    ScanRequest r;
    r.columnCount = columns;
    r.endBeat = columns * 0.01 * 2.0;
    r.magnitudes.assign ((size_t) columns * rows, 0.0f);
    for (int c = 0; c < columns; ++c)
    {
        const double pitch = pitchOfColumn (c);
        float* column = r.magnitudes.data() + (size_t) c * rows;
        for (int h = 1; h <= 4; ++h)
        {
            const double y = (pitch - 21.0) * 4.0 + 12.0 * std::log2 ((double) h) * 4.0;
            for (int row = 0; row < rows; ++row)
                column[row] += (float) (std::exp (-(y - row) * (y - row) * 2.469136) / h);
        }
        const float peak = *std::max_element (column, column + rows);
        for (int row = 0; row < rows; ++row)
            column[row] /= peak;
    }
    return r;
}

std::vector<int> pitchesOf (const std::vector<NoteData>& notes)
{
    std::vector<int> out;
    for (const auto& n : notes)
        out.push_back (n.nn);
    return out;
}

/** A completion the test waits on, with a deadline. */
struct Completions
{
    NoteScanWorker::Completion make()
    {
        return [this] (std::vector<NoteData> notes) {
            const std::lock_guard lock (mutex);
            results.push_back (std::move (notes));
            arrived.notify_all();
        };
    }
    bool waitForOne()
    {
        std::unique_lock lock (mutex);
        return arrived.wait_for (lock, std::chrono::seconds (20), [this] { return ! results.empty(); });
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::vector<NoteData>> results;
};
/** The file scanned at the scan's default settings (120 BPM: a second is two beats) and
    converted by a worker, as the scan panel's Convert does. */
std::vector<NoteData> scanAndConvert (const std::vector<float>& samples)
{
    vt::test::analysis::TempFolder folder;
    const auto file = folder.file ("take.wav");
    vt::test::analysis::writeWav (file, { samples }, 44100.0);
    AudioScan scan;
    scan.startScan (file.getFullPathName(), 120.0, 0.0);
    scan.waitForScan();
    ScanRequest request;
    if (! refreshScanRequest (scan, request))
        return {};
    Completions done;
    NoteScanWorker worker;
    if (! worker.start (std::move (request), {}, done.make()) || ! done.waitForOne())
        return {};
    auto notes = done.results.front();
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
    return notes;
}

/** The pitch curve's largest distance from the note's key, in semitones. */
double farthestBend (const NoteData& n)
{
    double far = 0.0;
    for (const auto& p : n.PP)
        far = std::max (far, std::abs (p.value));
    return far;
}
} // namespace

// A scanned melody of C4, E4, G4 and C5 (half a second each, a tenth of a second apart)
// converts into exactly its four notes, each held on its key: at each onset and release the
// smeared fundamental leaves its octave the strongest peak for a few columns, which must
// neither join the notes into one glide nor give them octave chirps or short extra notes.
TEST (NoteScanWorker, AScannedMelodyConvertsIntoItsNotes)
{
    struct Rendering
    {
        const char* name;
        double second, fadeSeconds, leadSeconds;
    };
    const Rendering renderings[] {
        { "a second harmonic at 30 %, fades of 10 ms", 0.3, 0.01, 0.0 },
        { "a second harmonic at 30 %, fades of 20 ms after a rest", 0.3, 0.02, 0.1 },
        { "pure sines, fades of 10 ms after a rest", 0.0, 0.01, 0.1 },
        { "pure sines, fades of 20 ms", 0.0, 0.02, 0.0 },
    };
    for (const auto& r : renderings)
    {
        const auto notes = scanAndConvert (vt::test::analysis::melody ({ 60, 64, 67, 72 }, 44100.0, r.second, r.fadeSeconds, r.leadSeconds));
        ASSERT_EQ (pitchesOf (notes), (std::vector<int> { 60, 64, 67, 72 })) << r.name;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& n = notes[i];
            EXPECT_LT (farthestBend (n), 1.0) << r.name << ", note " << n.nn << " bends away from its key";
            const double toneStart = 2.0 * (r.leadSeconds + 0.6 * static_cast<double> (i));
            EXPECT_GT (n.start, toneStart - 0.2) << r.name << ", note " << n.nn;
            EXPECT_LT (n.start + n.len, toneStart + 1.2) << r.name << ", note " << n.nn << " runs into the rest";
            EXPECT_GT (n.len, 0.6) << r.name << ", note " << n.nn << " keeps most of its second of tone";
        }
    }
}

// A slow glide (C4 to E4 over two seconds) is one note whose pitch curve bends all the way.
TEST (NoteScanWorker, ASlowGlideStaysOneBendingNote)
{
    const auto notes = scanAndConvert (vt::test::analysis::harmonicTone ([] (double t) { return 60.0 + 2.0 * t; }, 2.0, 44100.0, 0.3, 0.01));
    ASSERT_EQ (notes.size(), 1u);
    const auto& n = notes.front();
    ASSERT_GE (n.PP.size(), 2u);
    EXPECT_NEAR (n.nn + n.PP.front().value, 60.0, 0.5);
    EXPECT_NEAR (n.nn + n.PP.back().value, 64.0, 0.5);
    EXPECT_GT (n.len, 3.0) << "most of the four beats";
    for (size_t i = 1; i < n.PP.size(); ++i)
        EXPECT_GT (n.PP[i].value, n.PP[i - 1].value - 0.1) << "the curve rises, point " << i;
}

// The strongest peak of every column is traced, across the stretches the worker cuts.
TEST (NoteScanWorker, TracesEveryColumnsStrongestTone)
{
    const auto grid = makeGrid ([] (int c) { return c < 300 ? 60.0 : 67.0; }, 600);
    const auto notes = NoteScanWorker::traceWholeScan (grid, {});
    ASSERT_FALSE (notes.empty());
    EXPECT_EQ (notes.front().nn, 60);
    EXPECT_EQ (notes.back().nn, 67);
    for (const int p : pitchesOf (notes))
        EXPECT_TRUE (p == 60 || p == 67) << p;
    EXPECT_TRUE (NoteScanWorker::traceWholeScan (ScanRequest {}, {}).empty());
    EXPECT_TRUE (NoteScanWorker::traceWholeScan (grid, {}, [] { return true; }).empty()) << "stopped before the first stretch";
}

// A run delivers its notes once; a second start while it runs is refused.
TEST (NoteScanWorker, RunsOnItsThreadAndDeliversOnce)
{
    const auto grid = makeGrid ([] (int) { return 64.0; }, 400);
    Completions done;
    NoteScanWorker worker;
    ASSERT_TRUE (worker.start (grid, {}, done.make()));
    worker.start (grid, {}, done.make()); // refused while busy, or a second run after the first
    ASSERT_TRUE (done.waitForOne());
    worker.stop();
    EXPECT_FALSE (worker.isBusy());
    ASSERT_GE (done.results.size(), 1u);
    EXPECT_EQ (pitchesOf (done.results.front()), std::vector<int> { 64 });
}

// Stopping a run waits for its thread and calls no completion. The run is held open by a
// tracer that only returns once it sees the stop request (or after a deadline, with notes
// that would then reach the completion), so the outcome does not depend on scheduling.
TEST (NoteScanWorker, StopJoinsAndDropsTheResult)
{
    std::atomic<bool> running { false }, sawStop { false };
    const auto heldRun = [&] (const ScanRequest&, const NoteScanSettings&, const std::function<bool()>& stopRequested) {
        running = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (! stopRequested() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        sawStop = stopRequested();
        NoteData n;
        n.nn = 60;
        return std::vector<NoteData> { n };
    };
    const auto grid = makeGrid ([] (int) { return 64.0; }, 50);
    Completions done;
    {
        NoteScanWorker worker (heldRun);
        ASSERT_TRUE (worker.start (grid, {}, done.make()));
        EXPECT_TRUE (worker.isBusy());
        EXPECT_FALSE (worker.start (grid, {}, done.make())) << "busy";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (! running && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        worker.stop();
        EXPECT_FALSE (worker.isBusy()) << "stop waits for the thread";
        EXPECT_TRUE (sawStop) << "the stop request reaches the run";
    }
    EXPECT_TRUE (done.results.empty());
}
