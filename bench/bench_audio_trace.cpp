// A trace stroke dragged across a scanned three-minute file: milliseconds per accepted drag
// step, the roll's once-per-tick trace of the whole path included (one tick per step, the
// worst case). Target: under 16 ms.
#include "analysis/AudioScan.h"
#include "model/SketchStore.h"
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

/** A roll over the scanned three-minute melody in trace mode, with the Brush. */
struct TraceBench
{
    TraceBench()
    {
        folder.createDirectory();
        scan.startScan (writeMelody (folder).getFullPathName(), 120.0, 0.0);
        scan.waitForScan();
        roll.stopTimer();
        roll.helpOverlayOpen = false;
        roll.setSize (1920, 1080);
        roll.audioScan = &scan;
        roll.scanTraceOn = true;
        roll.currentTool = RollTool::brush;
        roll.timelineBeats = 384;
        roll.zoomX = 1.0f;
        roll.scrollY = 50.0f;
        left = roll.beatToX (0.5);
        right = roll.beatToX (scan.getEndBeat() - 0.5);
    }
    ~TraceBench()
    {
        roll.stopTimer();
        roll.audioScan = nullptr;
        folder.deleteRecursively();
    }
    float yAt (float px) const { return roll.pitchToY (60) + 40.0f * std::sin (px * 0.01f); }
    void start (float x) { vt::roll::startAudioTrace (roll, { { x, yAt (x) }, mods, 1 }); }
    void step (float x, float y)
    {
        vt::roll::dragAudioTrace (roll, { { x, y }, mods, 1 });
        vt::roll::retraceIfDue (roll);
        benchmark::DoNotOptimize (roll.audioTraceCandidates.size());
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile folderName;
    const juce::File folder = folderName.getFile();
    AudioScan scan;
    SketchStore store;
    PianoRollEditor roll { store };
    const juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier;
    float left = 0.0f, right = 0.0f;
};
} // namespace

/** Steps from the start of a stroke: the path grows from one point. */
static void BM_TraceStrokeStep (benchmark::State& state)
{
    TraceBench b;
    float x = b.left;
    b.start (x);
    for (auto _ : state)
    {
        x += 3.0f;
        if (x > b.right)
        {
            state.PauseTiming();
            b.roll.audioTraceActive = false; // a stroke across the whole file ends; the next starts
            x = b.left;
            b.start (x);
            state.ResumeTiming();
        }
        b.step (x, b.yAt (x));
    }
}
BENCHMARK (BM_TraceStrokeStep)->Unit (benchmark::kMillisecond);

/** The worst case: a step at the end of a stroke over the whole file, every drawn point of
    the three minutes traced again with it. The argument is the zoom: 1 shows the whole file
    in the window (about 5 px a beat); at 8 (about 40 px a beat) the stroke scrolls along, and
    its path has eight times the points. */
static void BM_TraceStrokeStepAfterTheWholeFile (benchmark::State& state)
{
    TraceBench b;
    b.roll.zoomX = static_cast<float> (state.range (0));
    b.left = b.roll.beatToX (0.5);
    b.right = b.roll.beatToX (b.scan.getEndBeat() - 0.5);
    float x = b.left;
    b.start (x);
    for (; x < b.right; x += 3.0f)
        vt::roll::dragAudioTrace (b.roll, { { x, b.yAt (x) }, b.mods, 1 });
    state.counters["pathPoints"] = static_cast<double> (b.roll.tracePath.size());
    // Small vertical wiggles at the end: each one is an accepted step (over 0.05 semitone).
    float dy = 3.0f;
    for (auto _ : state)
    {
        dy = -dy;
        b.step (x, b.yAt (x) + dy);
    }
}
BENCHMARK (BM_TraceStrokeStepAfterTheWholeFile)->Arg (1)->Arg (8)->Unit (benchmark::kMillisecond);
