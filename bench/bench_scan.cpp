// Spectrogram scan of a three-minute stereo 44.1 kHz WAV at the default resolution and hop,
// file reading included. Reported: seconds per scan. Target: faster than sox's own
// spectrogram of the same file (tools/bench_media.sh runs both and prints the ratio).
// VT_SCAN_BENCH_FILE names the file; without it one is written to the temporary folder.
#include "analysis/AudioScan.h"
#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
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
    constexpr double rate = 44100.0;
    constexpr int length = static_cast<int> (180 * rate);
    juce::AudioBuffer<float> audio (2, length);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double f = 220.0 * std::pow (2.0, std::floor (t * 2.0) / 12.0 - 2.0 * std::floor (t / 12.0));
        audio.setSample (0, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * f * t)));
        audio.setSample (1, i, (float) (0.2 * std::sin (juce::MathConstants<double>::twoPi * f * 1.5 * t)));
    }
    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 16, {}, 0));
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, length);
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
