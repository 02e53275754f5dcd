#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class EditorEnvironment;

/** The "MIDI Settings" overlay: output routing switches, output mode and the bend range of
    the current mode. It dims the whole window and shows one centred panel; every change is
    applied at once through onApply, and it closes through onClose (✕, "Done", a click
    outside the panel or Escape). The rectangles are those of the last paint, which the
    press handler reads. */
class RoutingDialog : public juce::Component
{
public:
    RoutingDialog();
    ~RoutingDialog() override;

    bool midiOutputEnabled = true;
    bool internalAudioEnabled = true;
    int mpePitchBendRange = 48;
    int midiOutputMode = 0; ///< 0 MPE, 1 pitch wheel
    int monoBendRange = 12;
    std::function<void()> onApply;
    std::function<void()> onClose;
    /** Where the custom range prompt is shown (the window's environment). */
    EditorEnvironment* environment = nullptr;

    static constexpr std::array<int, 4> presetRanges { 2, 12, 24, 48 };

    juce::Rectangle<float> panelRect, closeRect, doneRect;
    std::array<juce::Rectangle<float>, 2> toggleRects, modeRects;
    std::array<juce::Rectangle<float>, 4> mpePresetRects, monoPresetRects;
    juce::Rectangle<float> mpeCustomRect, monoCustomRect;

    void mouseMove (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    /** A press at a point of the component (what mouseDown does). */
    void pressAt (juce::Point<int>);
    void showCustomBendRangePrompt (bool forMpe);

private:
    void paintSectionHeader (juce::Graphics&, const juce::String& label, float left, float& top, float cw);
    void paintToggleRow (juce::Graphics&, float x, float y, float width, const juce::String& label,
                         const juce::String& description, bool on, int row);
    void paintModeSegments (juce::Graphics&, float left, float top, float cw);
    void paintBendRangeRow (juce::Graphics&, float x, float y, juce::Colour colour, bool isMpe);
    void paintDoneButton (juce::Graphics&, float bx, float by);
    juce::Point<float> mouse() const;
};
