/*
 * A minimal JUCE processor and editor that a test can steer and inspect through public fields. The
 * constructor builds four top-level parameters and one inside a group, and keeps raw pointers to
 * them. State is an opaque block: what setStateInformation receives is what getStateInformation
 * hands back. Setting withEditor or tail changes what the processor reports from the next query
 * on.
 */
#pragma once
// A processor with one parameter of each kind, for the wrapper's unit tests.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vt::test
{
class SmallProcessor final : public juce::AudioProcessor
{
public:
    SmallProcessor()
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        // addParameter takes ownership, so the raw pointers kept here stay valid as long as the
        // processor and must not be deleted.
        addParameter (gain = new juce::AudioParameterFloat (juce::ParameterID { "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f));
        addParameter (steps = new juce::AudioParameterInt (juce::ParameterID { "steps", 1 }, "Steps", 1, 16, 4));
        addParameter (mode = new juce::AudioParameterChoice (juce::ParameterID { "mode", 1 }, "Mode", juce::StringArray { "Poly", "Mono", "Legato" }, 0));
        addParameter (on = new juce::AudioParameterBool (juce::ParameterID { "on", 1 }, "On", true));
        auto filter = std::make_unique<juce::AudioProcessorParameterGroup> ("filter", "Filter", "/");
        // The 0.3 skew gives low frequencies more of the range: 1000 Hz normalises to (980 /
        // 19980)^0.3, about 0.40 rather than 0.05. The zero interval means values are not snapped.
        cutoff = new juce::AudioParameterFloat (juce::ParameterID { "cutoff", 1 }, "Cutoff",
                                                juce::NormalisableRange<float> (20.0f, 20000.0f, 0.0f, 0.3f), 1000.0f,
                                                juce::AudioParameterFloatAttributes().withLabel ("Hz"));
        // The group takes ownership here and the processor takes the group below, so cutoff needs
        // no addParameter call of its own.
        filter->addChild (std::unique_ptr<juce::AudioParameterFloat> (cutoff));
        addParameterGroup (std::move (filter));
    }

    const juce::String getName() const override { return "Small"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer&) override { b.clear(); }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return tail; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return withEditor; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& dest) override { dest = state; }
    void setStateInformation (const void* data, int size) override
    {
        state.replaceAll (data, static_cast<size_t> (size));
        // Counts calls, so a reload of identical bytes still shows.
        ++loads;
    }

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterInt* steps = nullptr;
    juce::AudioParameterChoice* mode = nullptr;
    juce::AudioParameterBool* on = nullptr;
    juce::AudioParameterFloat* cutoff = nullptr; // owned by its group
    juce::MemoryBlock state;
    int loads = 0;
    double tail = 10.0;
    bool withEditor = false;
};

/** A plain resizable editor with limits. */
class SmallEditor final : public juce::AudioProcessorEditor
{
public:
    explicit SmallEditor (SmallProcessor& p) : juce::AudioProcessorEditor (p)
    {
        setResizable (true, false);
        setResizeLimits (200, 100, 1600, 1200);
        setSize (400, 300);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

// Defined after SmallEditor because it needs the complete type, and inline because the header may
// be included in several sources. It reads the same flag as hasEditor, so the two agree.
inline juce::AudioProcessorEditor* SmallProcessor::createEditor()
{
    return withEditor ? new SmallEditor (*this) : nullptr;
}
}
