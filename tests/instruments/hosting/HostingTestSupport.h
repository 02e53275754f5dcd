#pragma once
#include "instruments/hosting/PluginHost.h"
#include "platform/SpecialFolders.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vt::test
{
/** The bundle folder of a test instrument, from the path of its shared object. */
inline juce::File bundleOf (const char* sharedObject)
{
    return juce::File (sharedObject).getParentDirectory().getParentDirectory().getParentDirectory();
}

inline juce::String plainBundle() { return bundleOf (VT_TEST_VST3_PLAIN).getFullPathName(); }

inline constexpr vt::test::PumpUntil pumpUntil { 60000 };

struct LoadResult
{
    int calls = 0;
    bool ok = false;
    juce::String error;
    PluginHost::Completion completion()
    {
        return [this] (bool success, juce::String text)
        {
            ++calls;
            ok = success;
            error = text;
        };
    }
};

/** Loads a file and waits for its completion; the result's calls stay 0 on a timeout. */
inline LoadResult loadAndWait (PluginHost& host, const juce::String& path)
{
    LoadResult result;
    host.loadPluginFromFile (path, result.completion());
    pumpUntil ([&] { return result.calls > 0; });
    return result;
}

/** Every folder of the process redirected into a fresh temporary folder. */
struct TempFolders
{
    TempFolders() { root.getFile().createDirectory(); }
    juce::TemporaryFile root;
    vt::platform::ScopedFolderOverride folders { root.getFile() };

    juce::StringArray logLines() const
    {
        juce::StringArray lines;
        lines.addLines (PluginHost::getLoadLogFile().loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }
};

/** An in-process stand-in: some float parameters, a given output channel count where
    channel k holds the constant (k + 1) / 10, and every MIDI message it received. */
class RecordingInstrument : public juce::AudioProcessor
{
public:
    explicit RecordingInstrument (juce::String instrumentName = "Recorder", int outputs = 2, int numParameters = 10)
        : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::discreteChannels (outputs), true)),
          name (std::move (instrumentName))
    {
        for (int i = 0; i < numParameters; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID { "p" + juce::String (i), 1 },
                                                         i == 1 ? juce::String ("MPE Enable") : "Param " + juce::String (i),
                                                         juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f));
        received.reserve (4096);
    }

    struct Event
    {
        int block;
        int position;
        juce::MidiMessage message;
    };

    const juce::String getName() const override { return name; }
    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        return layout.getMainOutputChannels() == getBus (false, 0)->getLastEnabledLayout().size();
    }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        for (const auto meta : midi)
            if (received.size() < received.capacity())
                received.push_back ({ blocks, meta.samplePosition, meta.getMessage() });
        for (int c = 0; c < audio.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), 0.1f * (float) (c + 1), audio.getNumSamples());
        midi.clear();
        ++blocks;
    }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::String name;
    int blocks = 0;
    std::vector<Event> received;
};

/** A host prepared at 48 kHz, rendering stereo blocks. */
struct HostRig
{
    explicit HostRig (int blockSize = 512, double rate = 48000.0) : block (blockSize)
    {
        host.setMidiOutputModePointer (&outputMode);
        host.prepareToPlay (rate, blockSize);
        audio.setSize (2, blockSize);
        midi.ensureSize (4096);
    }

    void run (int numSamples = -1)
    {
        const int n = numSamples < 0 ? block : numSamples;
        audio.setSize (2, n, false, false, true);
        host.processBlock (audio, midi);
        midi.clear();
    }

    /** Renders blocks until the start-up mute after a load is over. */
    void runPastMute()
    {
        for (int i = 0; i < 1000 && host.hasPlugin(); ++i)
        {
            run();
            if (! isSilent())
                return;
            if (i * block > 2 * 48000 + block)
                return;
        }
    }

    bool isSilent() const { return audio.getMagnitude (0, audio.getNumSamples()) == 0.0f; }

    std::atomic<int> outputMode { 0 };
    PluginHost host;
    int block;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};

/** The MIDI the test instrument recorded, from its state: (block, position, bytes as hex). */
struct Recorded
{
    int block;
    int position;
    juce::String hex;
};

/** The test instrument's own state, also through the VST3 host's wrapper; null when unreadable. */
inline std::unique_ptr<juce::XmlElement> testInstrumentState (juce::AudioProcessor& instrument)
{
    juce::MemoryBlock state;
    instrument.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    // Through the VST3 host the instrument's own bytes sit base64-coded inside the host's wrapper.
    if (xml != nullptr && xml->getTagName() == "VST3PluginState")
    {
        juce::MemoryBlock component;
        if (const auto* inner = xml->getChildByName ("IComponent"); inner != nullptr && component.fromBase64Encoding (inner->getAllSubText()))
            xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    }
    return xml;
}

inline std::vector<Recorded> recordedMidi (juce::AudioProcessor& instrument)
{
    std::vector<Recorded> out;
    const auto xml = testInstrumentState (instrument);
    if (xml == nullptr)
        return out;
    if (const auto* midi = xml->getChildByName ("Midi"))
        for (const auto& token : juce::StringArray::fromTokens (midi->getAllSubText(), " ", ""))
        {
            const auto fields = juce::StringArray::fromTokens (token, ":", "");
            if (fields.size() == 3)
                out.push_back ({ fields[0].getIntValue(), fields[1].getIntValue(), fields[2] });
        }
    return out;
}

/** Every preparation of the test instrument: its sample rate and the thread it ran on. */
struct Preparation
{
    double rate;
    juce::String thread; ///< the thread's id in hex
};

inline std::vector<Preparation> preparations (juce::AudioProcessor& instrument)
{
    std::vector<Preparation> out;
    const auto xml = testInstrumentState (instrument);
    if (const auto* list = xml != nullptr ? xml->getChildByName ("Preparations") : nullptr)
        for (const auto& token : juce::StringArray::fromTokens (list->getAllSubText(), " ", ""))
            out.push_back ({ token.upToFirstOccurrenceOf ("@", false, false).getDoubleValue(),
                             token.fromFirstOccurrenceOf ("@", false, false) });
    return out;
}

/** The calling thread's id as the test instrument writes it. */
inline juce::String currentThreadHex()
{
    return juce::String::toHexString ((juce::pointer_sized_int) juce::Thread::getCurrentThreadId());
}

/** Frequency of the strongest sine in the samples, from interpolated rising zero crossings. */
inline double estimateFrequency (const float* data, int n, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = 1; i < n; ++i)
        if (data[i - 1] < 0.0f && data[i] >= 0.0f)
        {
            const double t = (i - 1) + (double) -data[i - 1] / (double) (data[i] - data[i - 1]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * sampleRate / (last - first);
}

inline juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& p, const juce::String& name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (128) == name)
            return parameter;
    return nullptr;
}
} // namespace vt::test
