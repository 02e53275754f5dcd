#pragma once
#include "generators/widgets/DialogFrame.h"
#include "pianoroll/commands/KeyboardMidiKeys.h"
#include "pianoroll/panels/KeyboardMidiLayout.h"

#include "services/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** The small draggable panel inside the piano roll for the computer keyboard as a MIDI
    keyboard: the layout with the held keys lit, the layout choice, the octave buttons and the
    on/off bar. It keeps no keyboard state of its own: it reads the roll's through pointers and
    reports the user's choices through its callbacks. */
class KeyboardMidiDialog : public juce::Component
{
public:
    KeyboardMidiDialog();
    ~KeyboardMidiDialog() override;

    std::function<void (bool)> onToggle;
    std::function<void()> onClose;
    std::function<void (std::int32_t)> onOctaveChange;

    const bool* enabledFlag = nullptr;
    const std::int32_t* octave = nullptr;
    const std::map<int, std::int32_t>* heldKeys = nullptr;

    juce::Rectangle<float> toggleBounds, closeBounds, titleBounds, octaveDownBounds, octaveUpBounds;
    std::array<juce::Rectangle<float>, 3> layoutButtons;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The layout shown and played: the global setting, QWERTY for unknown values. */
    static int currentLayout();

    /** Sizes the panel for an interface scale (1 to 1.5): the 100 % panel enlarged, its fonts too. */
    void setScale (float uiScale);
    float getScale() const noexcept { return scale; }
    /** Where everything stands at the panel's size and scale (paint and presses use it), the
        heading kept at the top of what its parent shows of the panel. */
    vt::keys::KeyboardPanelLayout currentPanelLayout() const;

private:
    void drawKeyRow (juce::Graphics&, const vt::keys::KeyRow& caps, const vt::keys::KeyboardPanelLayout&, size_t row);
    void paintLayoutButtons (juce::Graphics&, const vt::keys::KeyboardPanelLayout&, int layout, juce::Colour accent);
    void paintOctaveRow (juce::Graphics&, const vt::keys::KeyboardPanelLayout&);
    void paintToggle (juce::Graphics&, const vt::keys::KeyboardPanelLayout&, juce::Colour accent);
    void paintHeading (juce::Graphics&, const vt::keys::KeyboardPanelLayout&);
    /** How far the heading moves down to stay in view while the parent scrolls the panel: the
        pixels of its top the parent shows none of, or 0 where too little of it shows. */
    float hiddenTop() const;
    /** Keeps the rectangles the presses read in step with the layout. */
    void storeBounds (const vt::keys::KeyboardPanelLayout&);
    juce::Font font (vt::fonts::Weight, float height) const;

    DialogDragger dragger;
    bool dragging = false;
    std::vector<int> litKeys; // taken once per paint
    float scale = 1.0f;
};
