#include "analysis/Oscilloscope.h"

#include <vector>

Oscilloscope::Oscilloscope (OscilloscopeCapture c) : capture (c) {}

Oscilloscope::~Oscilloscope()
{
    if (capture.enabled != nullptr)
        capture.enabled->store (false);
}

void Oscilloscope::copyLatest (float* dest, int numSamples) const noexcept
{
    if (capture.left == nullptr || capture.writeLeft == nullptr)
        return;
    numSamples = juce::jlimit (0, OscilloscopeCapture::ringSize, numSamples);
    const int w = capture.writeLeft->load (std::memory_order_acquire);
    for (int i = 0; i < numSamples; ++i)
        dest[i] = capture.left[(w - numSamples + i + OscilloscopeCapture::ringSize) % OscilloscopeCapture::ringSize];
}

void Oscilloscope::visibilityChanged()
{
    if (capture.enabled != nullptr)
        capture.enabled->store (isShowing());
}

void Oscilloscope::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    const int w = getWidth();
    if (w <= 1)
        return;
    std::vector<float> samples ((size_t) w);
    copyLatest (samples.data(), w);
    juce::Path path;
    const float mid = (float) getHeight() * 0.5f;
    for (int x = 0; x < w; ++x)
    {
        const float y = mid - samples[(size_t) x] * mid;
        if (x == 0)
            path.startNewSubPath (0.0f, y);
        else
            path.lineTo ((float) x, y);
    }
    g.setColour (juce::Colours::limegreen);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}
