#pragma once
#include "editor/DialogFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A card over the dimmed view that tells the user how to set up one instrument: its name,
    a header, numbered steps and an OK button. The card is fitted into its room (the whole
    dialog unless the owner sets one); one taller than the room keeps OK at the room's bottom
    and its steps scroll with the wheel. The close box, OK, a press outside the card, Escape
    or Return call onDismiss, in which the owner removes and deletes the dialog. */
class MpeGuideDialog : public juce::Component
{
public:
    MpeGuideDialog (const juce::String& name, const juce::String& note);
    ~MpeGuideDialog() override;

    std::function<void()> onDismiss;
    juce::String name;
    bool isPitchWheelGuide = false;
    juce::StringArray steps;
    juce::Rectangle<float> cardArea, closeArea, okArea; ///< of the last paint, at the card's natural place
    bool closeHovered = false, okHovered = false;
    /** The room the card stands in and how far its steps are scrolled. */
    vt::editor::DialogFit placement;

    /** The card where it would stand in a dialog of its size, its steps' heights and where
        its finishing row (OK) begins. */
    struct Layout
    {
        juce::Rectangle<float> card;
        std::vector<float> stepHeights;
        float stepsTop = 0.0f, footTop = 0.0f;
    };
    Layout layout() const;
    vt::roll::CardFit currentFit() const;

    /** The steps a guide note gives: two fixed pitch-wheel steps for a basic MIDI synth, else
        the note cut at its commas, else the whole note. */
    static juce::StringArray stepsFromNote (const juce::String& note);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void paintCard (juce::Graphics&, const Layout&);
    void dismiss();
};
