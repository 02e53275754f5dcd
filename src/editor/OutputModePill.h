#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

/** Tells how notes leave the plug-in: "MPE: 48st" or "PW: 12st". A click opens the MIDI
    settings. */
class OutputModePill : public juce::Component
{
public:
    OutputModePill();

    bool pitchWheelMode = false;
    std::int32_t bendRange = 48;
    std::function<void()> onClick;

    juce::String labelText() const { return pitchWheelMode ? "PW: " : "MPE: "; }
    juce::String valueText() const { return juce::String (bendRange) + "st"; }
    /** The whole text measured in the pill's font (the layout sizes the pill from it). */
    float textWidth() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
};
