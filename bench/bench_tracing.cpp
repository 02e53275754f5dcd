// Tracing a drawn path across a full-width spectrogram of 8,192 columns: milliseconds per
// call, as the piano roll traces on every drag event (on a copy prepared once per scan).
// Target: under 16 ms. Also reported: the scan panel's Convert of the same spectrogram, which
// runs on its worker thread.
#include "analysis/NoteScanWorker.h"
#include "analysis/ScanTracing.h"
#include <benchmark/benchmark.h>
#include <cmath>

namespace
{
ScanRequest makeRequest()
{
    constexpr int columns = 8192, rows = 348;
    ScanRequest r;
    r.columnCount = columns;
    r.endBeat = 360.0;
    r.bpm = 120.0;
    r.magnitudes.assign ((size_t) columns * rows, 0.0f);
    for (int c = 0; c < columns; ++c)
    {
        const double pitch = 55.0 + 12.0 * std::sin (c * 0.002) + ((c / 300) % 3) * 2.0;
        float* column = r.magnitudes.data() + (size_t) c * rows;
        for (int h = 1; h <= 6; ++h)
        {
            const double y = (pitch - 21.0) * 4.0 + 48.0 * std::log2 ((double) h);
            for (int row = std::max (0, (int) y - 3); row < std::min (rows, (int) y + 4); ++row)
                column[row] += (float) (std::exp (-(y - row) * (y - row) * 2.469136) / h);
        }
        for (int row = 0; row < rows; ++row)
            column[row] = std::min (1.0f, column[row] + 0.01f * (float) ((row * 7 + c) % 5));
    }
    r.prepare (0.04f);
    return r;
}
} // namespace

static void BM_TraceFullWidthPath (benchmark::State& state)
{
    const auto request = makeRequest();
    std::vector<TracePoint> path;
    for (int c = 0; c <= 8192; c += 64)
        path.push_back ({ (double) c, 55.0 + 12.0 * std::sin (c * 0.002) });
    const NoteScanSettings settings;
    for (auto _ : state)
    {
        auto events = traceSpectrogramPath (request, settings, path, 1.5);
        benchmark::DoNotOptimize (events.data());
    }
}
BENCHMARK (BM_TraceFullWidthPath)->Unit (benchmark::kMillisecond);

static void BM_PrepareFullWidthSpectrogram (benchmark::State& state)
{
    auto request = makeRequest();
    for (auto _ : state)
        request.prepare (0.04f);
}
BENCHMARK (BM_PrepareFullWidthSpectrogram)->Unit (benchmark::kMillisecond);

static void BM_ConvertFullWidthSpectrogram (benchmark::State& state)
{
    const auto request = makeRequest();
    const NoteScanSettings settings;
    size_t notes = 0;
    for (auto _ : state)
    {
        auto converted = NoteScanWorker::traceWholeScan (request, settings);
        notes = converted.size();
        benchmark::DoNotOptimize (converted.data());
    }
    state.counters["notes"] = static_cast<double> (notes);
}
BENCHMARK (BM_ConvertFullWidthSpectrogram)->Unit (benchmark::kMillisecond);
