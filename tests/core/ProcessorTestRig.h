#pragma once
#include "core/VeltrancioAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace vt::test
{
/** A host transport the test sets directly. */
struct FakePlayHead : juce::AudioPlayHead
{
    double ppq = 0.0;
    double bpm = 120.0;
    bool playing = false;
    bool reportsTempo = true;
    bool reportsPosition = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! reportsPosition)
            return {};
        PositionInfo info;
        info.setPpqPosition (ppq);
        if (reportsTempo)
            info.setBpm (bpm);
        info.setIsPlaying (playing);
        return info;
    }
};

/** A hosted instrument stand-in: eight parameters, remembers the MIDI of its last process call
    and fills its output with a constant. Once the test calls startGathering it also gathers
    every call since the last such call: the MIDI at its place among the samples handed in
    since, and each call's first sample, length and the play head's position. */
class FakeInstrument : public juce::AudioProcessor
{
public:
    FakeInstrument()
        : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true))
    {
        for (int i = 0; i < 8; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID { "p" + juce::String (i), 1 }, "P" + juce::String (i), 0.0f, 1.0f, 0.0f));
        lastMidi.ensureSize (32768);
        gatheredMidi.ensureSize (32768);
        calls.reserve (64);
    }

    struct Call
    {
        int firstSample = 0;
        int numSamples = 0;
        double ppq = -1.0;
    };

    void startGathering()
    {
        gathering = true;
        gatheredMidi.clear();
        gatheredSamples = 0;
        calls.clear();
    }

    const juce::String getName() const override { return "Fake"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        ++blocks;
        lastMidi.clear();
        lastMidi.addEvents (midi, 0, -1, 0);
        if (gathering)
            gather (audio.getNumSamples(), midi);
        for (int c = 0; c < audio.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), 0.25f, audio.getNumSamples());
        midi.clear(); // an instrument may consume its input: the host must not notice
    }

    void gather (int numSamples, const juce::MidiBuffer& midi)
    {
        gatheredMidi.addEvents (midi, 0, -1, gatheredSamples);
        Call call { gatheredSamples, numSamples };
        if (auto* head = getPlayHead())
            if (const auto position = head->getPosition())
                call.ppq = position->getPpqPosition().orFallback (-1.0);
        if (calls.size() < calls.capacity())
            calls.push_back (call);
        gatheredSamples += numSamples;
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

    float param (int i) const { return getParameters()[i]->getValue(); }

    int blocks = 0;
    juce::MidiBuffer lastMidi;
    juce::MidiBuffer gatheredMidi;
    int gatheredSamples = 0;
    std::vector<Call> calls;
    bool gathering = false;
};

/** A processor prepared at 48 kHz with a fake transport, run block by block. */
struct ProcessorRig
{
    explicit ProcessorRig (int blockSize = 512, double rate = 48000.0)
    {
        processor->setPlayHead (&head);
        processor->prepareToPlay (rate, blockSize);
        audio.setSize (2, blockSize);
        midi.ensureSize (32768);
    }

    /** Runs one block without incoming MIDI. */
    void run (int numSamples = 512)
    {
        midi.clear();
        render (numSamples);
    }

    void render (int numSamples)
    {
        audio.setSize (2, numSamples, false, false, true);
        audio.clear();
        processor->processBlock (audio, midi);
    }

    /** Runs one block with the given incoming MIDI. */
    void runWith (const std::vector<juce::MidiMessage>& input, int numSamples = 512)
    {
        midi.clear();
        for (const auto& m : input)
            midi.addEvent (m, 0);
        render (numSamples);
    }

    /** The MIDI the host received from the last block. */
    std::vector<juce::MidiMessage> output() const
    {
        std::vector<juce::MidiMessage> out;
        for (const auto meta : midi)
            out.push_back (meta.getMessage());
        return out;
    }

    FakeInstrument& hostInstrument()
    {
        auto inst = std::make_unique<FakeInstrument>();
        auto& ref = *inst;
        processor->pluginHost.loadInstrument (std::move (inst));
        return ref;
    }

    float peak() const { return audio.getMagnitude (0, audio.getNumSamples()); }

    FakePlayHead head;
    std::unique_ptr<VeltrancioAudioProcessor> processor = std::make_unique<VeltrancioAudioProcessor>();
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};
} // namespace vt::test
