#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

/** The instrument the hosting tests load as a VST3: one sine per sounding note on any
    channel, each channel with its own pitch bend (±2 semitones), a "Gain" and an "MPE
    Enable" parameter, and a state that records every MIDI message it received (block
    number, sample position, bytes) so tests can see what reached it and when.

    The state also lists every preparation as "rate@thread" (the thread's id in hex), so tests
    can see on which thread the host set the instrument up.

    Output channel k carries the sum of the notes at (k + 1) / 10 of the gain, so a host's
    folding of extra channels can be told apart by level. */
class TestSynth final : public juce::AudioProcessor
{
public:
    TestSynth();

    const juce::String getName() const override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void*, int) override;

    juce::AudioParameterFloat& gainParameter() noexcept { return *gain; }

private:
    struct Voice
    {
        int channel = -1; // 0-based; -1 when free
        int note = 0;
        double phase = 0.0;
        float velocity = 0.0f;
    };
    struct Received
    {
        std::uint32_t block = 0;
        std::uint16_t position = 0;
        std::uint8_t size = 0;
        std::array<std::uint8_t, 3> bytes {};
    };
    static constexpr int maxReceived = 4096;

    static BusesProperties buses();

    void handle (const juce::MidiMessage&, int position) noexcept;
    void record (const juce::MidiMessage&, int position) noexcept;

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterBool* mpeEnable = nullptr;
    std::array<Voice, 32> voices {};
    std::array<float, 16> bendSemitones {};
    double sampleRate = 44100.0;
    std::uint32_t blockCounter = 0;
    std::array<Received, maxReceived> received {};
    std::atomic<int> numReceived { 0 };
    std::mutex preparationsLock;
    juce::StringArray preparations;
};
