#pragma once

#include "generators/widgets/GeneratorLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Chooses how many points a curve is reduced to, live, with the options
    "Remove Beziers" and "Round to Semitone". Drawn entirely in paint. */
class SimplifyDialog : public juce::Component
{
public:
    explicit SimplifyDialog (const GeneratorLook& look = currentGeneratorLook());
    ~SimplifyDialog() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    /** Maps a mouse x on the slider to a count; previews when it changed. */
    void setPointsFromX (float x);

    std::function<void (int)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onCancel;
    int points = 8;
    int maxPoints = 64;
    int noteCount = 0;
    int totalPoints = 0;
    bool removeBeziers = false;
    bool roundToSemitone = false;
    bool draggingSlider = false;
    juce::Rectangle<float> closeBox, sliderBox, bezierBox, roundBox, applyBox, cancelBox;

    /** "12 points on 1 note" or "30 points across 3 notes". */
    static juce::String infoText (int totalPoints, int noteCount);

private:
    void preview();
    void paintSlider (juce::Graphics&, float u);
    void paintToggle (juce::Graphics&, juce::Rectangle<float> box, bool on, const juce::String& label, float u);
    void paintButton (juce::Graphics&, juce::Rectangle<float>, juce::uint32 colour, juce::uint8 top, juce::uint8 bottom,
                      juce::uint8 outline, const juce::String& text);

    GeneratorLook look;
    bool overClose = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimplifyDialog)
};

/** A new dialog with the defaults, drawn in the look (its fonts at its UI scale); the caller owns it. */
std::unique_ptr<SimplifyDialog> createSimplifyDialog (const GeneratorLook& look = currentGeneratorLook());
