// The plug-in host's cost per block: the test VST3 instrument playing 14 notes at 48 kHz in
// 512-sample blocks, through PluginHost::processBlock and, in the same run, through the
// instrument's own processBlock. The difference is what hosting adds (target: 10 us a block).
#include "instruments/hosting/PluginHost.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int heldNotes = 14;

// Climbs three folders from the path in VT_TEST_VST3_PLAIN to the bundle, as from
// X.vst3/Contents/arch/X.vst3 to the outer X.vst3, and lists the types in it. The first
// description is copied because the array deletes its own on return. Gives null when the macro is
// undefined or nothing is found.
std::unique_ptr<juce::PluginDescription> describeTestInstrument()
{
#ifdef VT_TEST_VST3_PLAIN
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    const auto bundle = juce::File (VT_TEST_VST3_PLAIN).getParentDirectory().getParentDirectory().getParentDirectory();
    format.findAllTypesForFile (found, bundle.getFullPathName());
    if (! found.isEmpty())
        return std::make_unique<juce::PluginDescription> (*found.getFirst());
#endif
    return nullptr;
}

// One note on each of channels 2 to 15, at pitches 48 to 74 in whole tones, each starting one
// sample after the last.
void holdNotes (juce::MidiBuffer& midi)
{
    for (int v = 0; v < heldNotes; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (2 + v, 48 + v * 2, 0.8f), v);
}

void BM_HostedInstrumentBlock (benchmark::State& state)
{
    const auto description = describeTestInstrument();
    if (description == nullptr)
    {
        state.SkipWithError ("test instrument not built");
        return;
    }
    const bool throughHost = state.range (0) == 1;
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    if (throughHost)
    {
        PluginHost host;
        host.prepareToPlay (sampleRate, blockSize);
        bool done = false;
        // Loading reports back through a callback, so the loop below runs the message loop in 5 ms
        // slices, for about 10 s at most. done is set on success and failure alike and only ends
        // the wait; hasPlugin tells whether the load worked.
        host.loadPlugin (*description, [&] (bool, juce::String) { done = true; });
        for (int i = 0; i < 2000 && ! done; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        if (! host.hasPlugin())
        {
            state.SkipWithError ("load failed");
            return;
        }
        for (int i = 0; i < 200; ++i) // past the start-up mute
            host.processBlock (audio, midi);
        // The note-ons are sent in one untimed block and then cleared, so the timed blocks do not
        // start the notes again.
        holdNotes (midi);
        host.processBlock (audio, midi);
        midi.clear();
        for (auto _ : state)
        {
            host.processBlock (audio, midi);
            benchmark::DoNotOptimize (audio.getReadPointer (0));
        }
    }
    else
    {
        juce::AudioPluginFormatManager formats;
        // The manager takes ownership of the format.
        formats.addFormat (new juce::VST3PluginFormat());
        juce::String error;
        auto instance = formats.createPluginInstance (*description, sampleRate, blockSize, error);
        if (instance == nullptr)
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }
        // No inputs and two outputs, to match the stereo buffer; the layout is set before
        // prepareToPlay.
        instance->setPlayConfigDetails (0, 2, sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);
        holdNotes (midi);
        instance->processBlock (audio, midi);
        midi.clear();
        for (auto _ : state)
        {
            instance->processBlock (audio, midi);
            // The instrument may leave events of its own in the buffer, which would otherwise be
            // its input in the next block.
            midi.clear();
            benchmark::DoNotOptimize (audio.getReadPointer (0));
        }
        instance->releaseResources();
    }
    state.SetLabel (throughHost ? "through PluginHost" : "instrument alone");
}
} // namespace

BENCHMARK (BM_HostedInstrumentBlock)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The framework (and with it the instrument's module) is shut down before the process
// exits, while everything it holds is still there.
int main (int argc, char** argv)
{
    // Declared first because loading through the host needs the message loop on this thread.
    const juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
