#pragma once

#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/GlowButton.h"
#include "generators/widgets/PitchPointSliderLookAndFeel.h"
#include "generators/widgets/WaveformCanvas.h"
#include "generators/widgets/WaveformIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** "Strum Generator": the settings of a strum (direction, curve, amount, end
    mode). It computes nothing; every change calls onPreview. */
class StrumDialog : public GeneratorDialog
{
public:
    explicit StrumDialog (const GeneratorLook& look = currentGeneratorLook());
    ~StrumDialog() override;

    std::function<void()> onPreview;
    int direction = 0;  ///< 0 up, 1 down, 2 random
    int endMode = 0;    ///< 0 maintain, 1 extend
    double amount = 0.125;
    bool amountFromSlider = false;
    double bpm = 120.0;
    int seed = 42;

    WaveformCanvas curveCanvas;
    std::array<WaveformIconButton, 3> curveButtons;
    juce::Label amountLabel, amountValueLabel;
    juce::Slider amountSlider;
    GlowButton applyButton, cancelButton;
    std::vector<juce::Rectangle<float>> directionCells, endModeCells, amountCells;
    juce::Rectangle<int> directionLabelBox;

    static constexpr double amountPresets[] = { 0.03125, 0.0625, 0.125, 0.25, 0.5, 1.0 };

    void updateAmountLabel();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Random generator for new seeds (tests seed their own). */
    juce::Random* random = &juce::Random::getSystemRandom();

private:
    void preview();
    PitchPointSliderLookAndFeel sliderLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrumDialog)
};
