#pragma once
#include "editor/DialogFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class EditorEnvironment;

/** Where the MIDI Settings panel stands in a dialog of the given size, before it is fitted
    into its room, and where its finishing row (the note and "Done") begins. */
struct RoutingPanelLayout
{
    juce::Rectangle<float> panel;
    float footTop = 0.0f;
};
RoutingPanelLayout layoutRoutingPanel (float width, float height, float scale) noexcept;

/** The "MIDI Settings" overlay: output routing switches, output mode and the bend range of
    the current mode. It dims the whole window and shows one centred panel, fitted into its
    room (a panel taller than the room scrolls above its finishing row); every change is
    applied at once through onApply, and it closes through onClose (✕, "Done", a click
    outside the panel or Escape). The rectangles are those of the last paint, in the panel's
    natural place (currentFit().toShown gives where they are shown); the press handler reads
    them. */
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

    /** The room the panel stands in (the window sets it) and how far it is scrolled. */
    vt::editor::DialogFit placement;
    vt::roll::CardFit currentFit() const;

    juce::Rectangle<float> panelRect, closeRect, doneRect;
    std::array<juce::Rectangle<float>, 2> toggleRects, modeRects;
    std::array<juce::Rectangle<float>, 4> mpePresetRects, monoPresetRects;
    juce::Rectangle<float> mpeCustomRect, monoCustomRect;

    void mouseMove (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    /** A press at a point of the component (what mouseDown does). */
    void pressAt (juce::Point<int>);
    void showCustomBendRangePrompt (bool forMpe);

private:
    void paintPanel (juce::Graphics&);
    void paintSectionHeader (juce::Graphics&, const juce::String& label, float left, float& top, float cw);
    void paintToggleRow (juce::Graphics&, float x, float y, float width, const juce::String& label,
                         const juce::String& description, bool on, int row);
    void paintModeSegments (juce::Graphics&, float left, float top, float cw);
    void paintBendRangeRow (juce::Graphics&, float x, float y, juce::Colour colour, bool isMpe);
    void paintDoneButton (juce::Graphics&, float bx, float by);
    /** The pointer at the panel's natural place (far off it when it is not over the panel). */
    juce::Point<float> mouse() const;
};
