// A trace stroke dragged across a scanned three-minute file: milliseconds per accepted drag
// step, the roll's once-per-tick trace of the whole path included (one tick per step, the
// worst case). Target: under 16 ms.
#include "analysis/AudioScan.h"
#include "core/model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/tools/AudioTrace.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
/** Three minutes of a gliding melody with a few harmonics at 22.05 kHz. */
juce::File writeMelody (const juce::File& folder)
{
    constexpr double rate = 22050.0;
    constexpr int frames = static_cast<int> (rate * 180.0);
    juce::AudioBuffer<float> buffer (1, frames);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        const double pitch = 60.0 + 7.0 * std::sin (t * 0.7) + ((static_cast<int> (t * 2.0)) % 3) * 2.0;
        phase += juce::MathConstants<double>::twoPi * 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0) / rate;
        buffer.setSample (0, i, static_cast<float> (0.4 * std::sin (phase) + 0.2 * std::sin (2.0 * phase) + 0.1 * std::sin (3.0 * phase)));
    }
    const auto file = folder.getChildFile ("melody.wav");
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    return file;
}
} // namespace

static void BM_TraceStrokeStep (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    folder.createDirectory();
    AudioScan scan;
    scan.startScan (writeMelody (folder).getFullPathName(), 120.0, 0.0);
    scan.waitForScan();

    SketchStore store;
    PianoRollEditor roll (store);
    roll.stopTimer();
    roll.helpOverlayOpen = false;
    roll.setSize (1920, 1080);
    roll.audioScan = &scan;
    roll.scanTraceOn = true;
    roll.currentTool = RollTool::brush;
    roll.timelineBeats = 384;
    roll.zoomX = 1.0f;
    roll.scrollY = 50.0f;

    const float left = roll.beatToX (0.5), right = roll.beatToX (scan.getEndBeat() - 0.5);
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    float x = left;
    const auto yAt = [&roll] (float px) { return roll.pitchToY (60) + 40.0f * std::sin (px * 0.01f); };
    vt::roll::startAudioTrace (roll, { { x, yAt (x) }, mods, 1 });
    for (auto _ : state)
    {
        x += 3.0f;
        if (x > right)
        {
            state.PauseTiming();
            roll.audioTraceActive = false; // a stroke across the whole file ends; the next starts
            x = left;
            vt::roll::startAudioTrace (roll, { { x, yAt (x) }, mods, 1 });
            state.ResumeTiming();
        }
        vt::roll::dragAudioTrace (roll, { { x, yAt (x) }, mods, 1 });
        vt::roll::retraceIfDue (roll);
        benchmark::DoNotOptimize (roll.audioTraceCandidates.size());
    }
    roll.stopTimer();
    roll.audioScan = nullptr;
    folder.deleteRecursively();
}
BENCHMARK (BM_TraceStrokeStep)->Unit (benchmark::kMillisecond);
