#pragma once
#include "generators/widgets/DialogFrame.h"
#include "pianoroll/commands/KeyboardMidiKeys.h"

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

    juce::Rectangle<float> toggleBounds, closeBounds, octaveDownBounds, octaveUpBounds;
    std::array<juce::Rectangle<float>, 3> layoutButtons;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The layout shown and played: the global setting, QWERTY for unknown values. */
    static int currentLayout();

private:
    void drawKeyRow (juce::Graphics&, const vt::keys::KeyRow& caps, float top, float height);
    void paintLayoutButtons (juce::Graphics&, int layout, juce::Colour accent);
    void paintOctaveRow (juce::Graphics&);
    void paintToggle (juce::Graphics&, juce::Colour accent);

    DialogDragger dragger;
    bool dragging = false;
    std::vector<int> litKeys; // taken once per paint
};
