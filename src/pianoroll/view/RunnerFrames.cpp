#include "pianoroll/PianoRollEditor.h"

void PianoRollEditor::loadRunnerFrames()
{
    // The running-figure strip (36 frames of 64 x 64) is an embedded image the resources do
    // not carry yet; without it the frames stay empty and the runner draws nothing.
}

void PianoRollEditor::tintRunnerFrames (std::uint32_t argb)
{
    if (argb == runnerTintColour && ! tintedRunnerFrames.empty())
        return;
    runnerTintColour = argb;
    tintedRunnerFrames.clear();
    const juce::Colour tint (argb);
    for (const auto& frame : runnerFrames)
    {
        auto copy = frame.createCopy();
        const juce::Image::BitmapData pixels (copy, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < copy.getHeight(); ++y)
            for (int x = 0; x < copy.getWidth(); ++x)
            {
                const auto c = pixels.getPixelColour (x, y);
                if (c.getAlpha() <= 4)
                    continue;
                const float brightness = static_cast<float> (std::max ({ c.getRed(), c.getGreen(), c.getBlue() })) / 255.0f;
                pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (tint.getFloatRed() * brightness,
                                                                          tint.getFloatGreen() * brightness,
                                                                          tint.getFloatBlue() * brightness,
                                                                          c.getFloatAlpha()));
            }
        tintedRunnerFrames.push_back (copy);
    }
}

void PianoRollEditor::paintPlayheadRunner (juce::Graphics&)
{
    if (runnerFrames.empty())
        loadRunnerFrames();
}
