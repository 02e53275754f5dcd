#pragma once

#include "model/NoteData.h"
#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/GlowButton.h"
#include "generators/widgets/PitchPointSliderLookAndFeel.h"
#include "generators/widgets/WaveformCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** "Detuned Unison": stacks 2..9 detuned copies of a note that follow its
    pitch curve, the spread shaped over the note by a depth envelope. */
class UnisonDialog : public GeneratorDialog
{
public:
    explicit UnisonDialog (const GeneratorLook& look = currentGeneratorLook());
    ~UnisonDialog() override;

    std::function<void (std::vector<NoteData>)> onPreview;
    NoteData sourceNote;

    void updatePreview();
    void setCentsMode (bool cents);
    bool isCentsMode() const noexcept { return centsMode; }
    void updateDetuneLabel();
    /** Detune in semitones, whatever the unit shown. */
    double detuneSemitones() const;
    int voiceCount() const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label voicesLabel, voicesValueLabel, detuneLabel, detuneValueLabel, depthLabel;
    juce::Slider voicesSlider, detuneSlider;
    WaveformCanvas depthCanvas;
    GlowButton applyButton, cancelButton;
    std::array<juce::Rectangle<int>, 2> unitToggleBounds;
    int separator1 = 0, separator2 = 0;
    juce::Rectangle<int> voiceBox;

private:
    void paintUnitToggle (juce::Graphics&);
    void paintVoiceBox (juce::Graphics&);

    PitchPointSliderLookAndFeel sliderLook;
    bool centsMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnisonDialog)
};
