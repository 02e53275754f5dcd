#pragma once

#include "generators/widgets/GeneratorLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A square button showing a small waveform polyline or an arrow glyph
    ('U' import, 'E' export, 'V' flip vertically, 'H' flip horizontally). */
class WaveformIconButton : public juce::Component
{
public:
    explicit WaveformIconButton (const GeneratorLook& look = currentGeneratorLook());
    ~WaveformIconButton() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void setPoints (std::vector<juce::Point<float>>);

    std::function<void()> onClick;
    bool selected = false;
    std::vector<juce::Point<float>> iconPoints; ///< x 0..1, y -1..1
    char glyph = 0;

private:
    void paintGlyph (juce::Graphics&, float w, float h, juce::Colour) const;
    juce::uint32 accent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformIconButton)
};
