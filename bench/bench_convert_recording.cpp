// Convert of a recording: a minute of a mono melody at 44.1 kHz (a sawtooth lead with
// vibrato, notes of a quarter to half a second with short rests) turned into notes on one
// thread, as the scan panel's Convert runs on its worker. Target: at most 1 s.
#include "analysis/NoteScanWorker.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace
{
std::shared_ptr<const std::vector<float>> minuteOfMelody()
{
    constexpr double rate = 44100.0;
    auto samples = std::make_shared<std::vector<float>> (static_cast<size_t> (60.0 * rate), 0.0f);
    const int keys[] { 48, 52, 55, 60, 64, 62, 59, 57, 43, 67, 72, 69, 65, 33, 40, 76 };
    double phase = 0.0;
    size_t i = 0;
    for (int note = 0; i < samples->size(); ++note)
    {
        const double key = keys[note % 16];
        const size_t length = static_cast<size_t> ((0.25 + 0.25 * ((note * 7) % 5) / 4.0) * rate);
        const size_t rest = static_cast<size_t> (0.03 * rate);
        for (size_t k = 0; k < length && i < samples->size(); ++k, ++i)
        {
            const double t = static_cast<double> (k) / rate;
            const double step = 440.0 * std::pow (2.0, (key + 0.3 * std::sin (6.283185 * 5.5 * t) - 69.0) / 12.0) / rate;
            phase += step;
            phase -= std::floor (phase);
            (*samples)[i] = static_cast<float> (0.3 * std::exp (-2.0 * t) * (2.0 * phase - 1.0));
        }
        i += rest;
    }
    return samples;
}
} // namespace

static void BM_ConvertMinuteOfRecording (benchmark::State& state)
{
    const auto samples = minuteOfMelody();
    ScanRequest request;
    request.columnCount = 1;
    request.magnitudes.assign (348, 0.0f);
    request.audio.samples = std::shared_ptr<const float> (samples, samples->data());
    request.audio.count = static_cast<std::int64_t> (samples->size());
    request.audio.sampleRate = 44100.0;
    size_t notes = 0;
    for (auto _ : state)
    {
        auto converted = NoteScanWorker::traceWholeScan (request, {});
        notes = converted.size();
        benchmark::DoNotOptimize (converted.data());
    }
    state.counters["notes"] = static_cast<double> (notes);
}
BENCHMARK (BM_ConvertMinuteOfRecording)->Unit (benchmark::kMillisecond);
