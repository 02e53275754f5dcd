/*
 * Declares an arpeggio dialog that owns its input notes, its controls and the numbers behind them,
 * and reports outward through one callback. The knobs, labels and buttons are JUCE components,
 * while the type and pattern choices are plain rectangles with an int index each, so they get no
 * mouse events of their own and depend on the dialog's mouse and paint overrides.
 */
#pragma once

#include "model/NoteData.h"
#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/GlowButton.h"
#include "platform/ScopedLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Round knobs in the accent colour. */
class ArpKnobLookAndFeel : public vt::platform::ScopedLookAndFeel
{
public:
    explicit ArpKnobLookAndFeel (juce::uint32 accentColour) : accent (accentColour) {}
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;

private:
    juce::uint32 accent;
};

/** "Arpeggiate": Rate and Gate knobs, note type and pattern rows; every change
    hands the arpeggio of `notes` to onPreview. */
class ArpDialog : public GeneratorDialog
{
public:
    explicit ArpDialog (const GeneratorLook& look = currentGeneratorLook());
    ~ArpDialog() override;

    /* Starts empty. Calling an empty std::function throws, so test it before a call. */
    std::function<void (std::vector<NoteData>)> onPreview;
    std::vector<NoteData> notes;

    juce::Slider rateSlider, gateSlider;
    juce::Label rateLabel, gateLabel, rateValueLabel, gateValueLabel;
    GlowButton applyButton, cancelButton;
    std::vector<juce::Rectangle<float>> typeButtonBounds, patternButtonBounds;
    const juce::StringArray typeLabels { "Note", "Dot", "Trip" }, patternLabels { "Up", "Down", "U/D", "D/U", "Conv", "Rand" };
    juce::Rectangle<float> typeCaption, patternCaption;
    int dividers[3] { -1, -1, -1 };
    int noteType = 0;
    int pattern = 0;
    int seed = 42;

    /** Random generator for new seeds (tests seed their own). */
    juce::Random* random = &juce::Random::getSystemRandom();

    void updatePreview();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /* Declared after the sliders and so destroyed before them: a slider that uses this look has to
       let go of it in the destructor body. */
    ArpKnobLookAndFeel knobLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpDialog)
};
