#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** The output capture an oscilloscope reads: two rings of samples with their write
    positions, the switch that turns capture on, and the frequencies of the notes sounding. */
struct OscilloscopeCapture
{
    static constexpr int ringSize = 16384;

    const float* left = nullptr;
    const float* right = nullptr;
    const std::atomic<int>* writeLeft = nullptr;
    const std::atomic<int>* writeRight = nullptr;
    std::atomic<bool>* enabled = nullptr;
    const std::atomic<float>* noteFrequency = nullptr;
    const std::atomic<float>* minFrequency = nullptr;
    const std::atomic<float>* maxFrequency = nullptr;
};

/** Shows the plug-in's output. Capture runs only while the component is showing. */
class Oscilloscope : public juce::Component
{
public:
    explicit Oscilloscope (OscilloscopeCapture);
    ~Oscilloscope() override;

    /** Copies the latest numSamples samples of the left ring, oldest first. */
    void copyLatest (float* dest, int numSamples) const noexcept;

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

private:
    OscilloscopeCapture capture;
};
