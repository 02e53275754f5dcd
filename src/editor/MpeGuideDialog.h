#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A card over the dimmed view that tells the user how to set up one instrument: its name,
    a header, numbered steps and an OK button. The close box, OK, a press outside the card,
    Escape or Return call onDismiss, in which the owner removes and deletes the dialog. */
class MpeGuideDialog : public juce::Component
{
public:
    MpeGuideDialog (const juce::String& name, const juce::String& note);
    ~MpeGuideDialog() override;

    std::function<void()> onDismiss;
    juce::String name;
    bool isPitchWheelGuide = false;
    juce::StringArray steps;
    juce::Rectangle<float> cardArea, closeArea, okArea; ///< of the last paint
    bool closeHovered = false, okHovered = false;

    /** The steps a guide note gives: two fixed pitch-wheel steps for a basic MIDI synth, else
        the note cut at its commas, else the whole note. */
    static juce::StringArray stepsFromNote (const juce::String& note);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void dismiss();
};
