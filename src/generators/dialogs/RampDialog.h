#pragma once

#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/GlowButton.h"
#include "generators/widgets/PitchPointSliderLookAndFeel.h"
#include "generators/widgets/WaveformCanvas.h"
#include "generators/widgets/WaveformIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** "Ramp Generator": a pitch scoop into a note or a fall at its end, shaped on
    a canvas; every change hands the ramp curve of the first note to onPreview. */
class RampDialog : public GeneratorDialog
{
public:
    explicit RampDialog (const GeneratorLook& look = currentGeneratorLook());
    ~RampDialog() override;

    std::function<void (std::vector<PitchPoint>)> onPreview;

    WaveformCanvas canvas;
    std::array<WaveformIconButton, 5> presetButtons;
    juce::Slider depthSlider, timeSlider;
    juce::Label depthLabel, depthValueLabel, timeLabel, timeValueLabel;
    GlowButton applyButton, cancelButton;

    double time = 0.25;
    bool freeTime = true;
    bool fromEnd = false;
    bool extendMidi = false;
    bool randomDepth = false;
    int seed = 0;
    double noteLength = 4.0;
    double startValue = 0.0;
    double bpm = 120.0;

    static constexpr double timePresets[] = { 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0 };

    // Painted controls, laid out by resized.
    std::vector<juce::Rectangle<float>> startEndCells, timeCells, extendCells, randomCells;
    juce::Rectangle<float> newSeedCell;
    int separators[3] {};

    std::vector<PitchPoint> buildRampCurve (double length, double start) const;
    void updatePreview();
    void updateTimeLabel();
    void updatePresetIcons();

    /** Random generator for seeds (tests seed their own). */
    juce::Random* random = &juce::Random::getSystemRandom();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void choosePreset (int index);
    PitchPointSliderLookAndFeel sliderLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RampDialog)
};
