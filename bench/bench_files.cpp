// Sketch files: import of a large MIDI file, the plain and MPE exports of a large curved
// sketch, and the offline render through the built-in synthesiser.
//
// Targets: import of a 1 MB, 10,000-note type-1 file at least 5x faster than python3-mido
// reading the same file (tools/bench_midi_import_vs_mido.sh prints both); each export of
// 10,000 curved notes under 100 ms; the render at least 50x real time.
//
// VT_BENCH_MIDI_FILE names a MIDI file to import instead of the generated one.
#include "files/MidiExportFiles.h"
#include "files/NoteFileReader.h"
#include "files/OfflineRender.h"
#include "LargeMidiFile.h"
#include "instruments/synth/BuiltInSynth.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
juce::File benchMidiFile()
{
    const auto given = juce::SystemStats::getEnvironmentVariable ("VT_BENCH_MIDI_FILE", {});
    if (given.isNotEmpty())
        return juce::File (given);
    static const juce::TemporaryFile temp (".mid");
    if (! temp.getFile().existsAsFile())
    {
        const auto bytes = vt::bench::makeLargeMidiFile();
        temp.getFile().replaceWithData (bytes.getData(), bytes.getSize());
    }
    return temp.getFile();
}

void BM_ImportMidiFile (benchmark::State& state)
{
    const auto file = benchMidiFile();
    std::size_t notes = 0;
    for (auto _ : state)
    {
        const auto read = vt::files::readNoteFile (file);
        notes = read.notes.size();
        benchmark::DoNotOptimize (read.notes.data());
    }
    state.counters["notes"] = static_cast<double> (notes);
    state.counters["MB"] = static_cast<double> (file.getSize()) / 1.0e6;
}
BENCHMARK (BM_ImportMidiFile)->Unit (benchmark::kMillisecond);

std::vector<NoteData> curvedSketch (int count)
{
    std::vector<NoteData> notes;
    notes.reserve (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
    {
        NoteData n;
        n.id = i + 1;
        n.nn = 40 + (i * 7) % 48;
        n.start = i * 0.5;
        n.len = 1.0;
        n.PP = { { 0.0, 0.0 }, { 0.5, 1.5 }, { 1.0, -0.75 } };
        n.PressP = { { 0.0, 0.2 }, { 1.0, 0.9 } };
        n.SlideP = { { 0.0, 0.5 }, { 1.0, 0.7 } };
        notes.push_back (std::move (n));
    }
    return notes;
}

void BM_ExportPlainPitchWheel (benchmark::State& state)
{
    const auto notes = curvedSketch (10000);
    for (auto _ : state)
        benchmark::DoNotOptimize (vt::files::plainMidiExportBytes (notes, 1, 12).getSize());
}
BENCHMARK (BM_ExportPlainPitchWheel)->Unit (benchmark::kMillisecond);

void BM_ExportMpe (benchmark::State& state)
{
    const auto notes = curvedSketch (10000);
    std::size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (bytes = vt::files::mpeMidiExportBytes (notes, 48).getSize());
    state.counters["MB"] = static_cast<double> (bytes) / 1.0e6;
}
BENCHMARK (BM_ExportMpe)->Unit (benchmark::kMillisecond);

void BM_OfflineRenderTwoMinutes (benchmark::State& state)
{
    std::vector<NoteData> notes;
    for (int i = 0; i < 200; ++i)
    {
        NoteData n;
        n.id = i + 1;
        n.nn = 48 + (i * 5) % 24;
        n.start = i * 1.2;
        n.len = 2.0;
        n.PP = { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } };
        n.PressP = { { 0.0, 0.3 }, { 1.0, 1.0 } };
        notes.push_back (std::move (n));
    }
    RenderSettings settings;
    settings.endBeat = 240.0; // two minutes at 120 BPM
    settings.tailSeconds = 0.0;
    const juce::TemporaryFile out (".wav");
    BuiltInSynth synth;
    synth.setSampleRate (44100.0);
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        const bool ok = renderSketchToWav (out.getFile(), [&synth] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) {
            synth.renderNextBlock (b, m);
        }, notes, settings);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count();
        if (! ok)
            state.SkipWithError ("render failed");
    }
    state.counters["xRealTime"] = 120.0 * static_cast<double> (state.iterations()) / seconds;
}
BENCHMARK (BM_OfflineRenderTwoMinutes)->Unit (benchmark::kMillisecond);
} // namespace
