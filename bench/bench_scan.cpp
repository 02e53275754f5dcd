// Spectrogram scan of a three-minute stereo 44.1 kHz WAV at the default resolution and hop,
// file reading included. Reported: seconds per scan. Target: faster than sox's own
// spectrogram of the same file (tools/bench_media.sh runs both and prints the ratio).
// VT_SCAN_BENCH_FILE names the file; without it one is written to the temporary folder.
#include "analysis/AudioScan.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>

namespace
{
juce::File benchFile()
{
    if (const char* path = std::getenv ("VT_SCAN_BENCH_FILE"))
        return juce::File (path);
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vt_bench_scan_3min.wav");
    if (file.existsAsFile())
        return file;
    // 16-bit stereo PCM written directly: a rising scale on the left, its fifth on the right.
    constexpr int rate = 44100, length = 180 * rate;
    juce::MemoryOutputStream out;
    const auto put32 = [&] (std::uint32_t v) { out.writeInt ((int) v); };
    out.write ("RIFF", 4);
    put32 (36u + (std::uint32_t) length * 4u);
    out.write ("WAVEfmt ", 8);
    put32 (16);
    out.writeShort (1);
    out.writeShort (2);
    put32 (rate);
    put32 (rate * 4);
    out.writeShort (4);
    out.writeShort (16);
    out.write ("data", 4);
    put32 ((std::uint32_t) length * 4u);
    for (int i = 0; i < length; ++i)
    {
        const double t = (double) i / rate;
        const double f = 220.0 * std::pow (2.0, std::floor (t * 2.0) / 12.0 - 2.0 * std::floor (t / 12.0));
        out.writeShort ((short) (9830.0 * std::sin (juce::MathConstants<double>::twoPi * f * t)));
        out.writeShort ((short) (6553.0 * std::sin (juce::MathConstants<double>::twoPi * f * 1.5 * t)));
    }
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}
} // namespace

static void BM_ScanThreeMinuteStereoWav (benchmark::State& state)
{
    const auto file = benchFile();
    AudioScan scan;
    for (auto _ : state)
    {
        scan.startScan (file.getFullPathName(), 120.0, 0.0);
        scan.waitForScan();
        benchmark::DoNotOptimize (scan.getColumnCount());
    }
    state.counters["columns"] = scan.getColumnCount();
}
BENCHMARK (BM_ScanThreeMinuteStereoWav)->Unit (benchmark::kMillisecond)->UseRealTime();
