#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The synth quick-start panel's geometry and drawing: a modal explainer about MPE over the
    synth view, with a "Got it" button and a "Don't show again" box. */
namespace vt::editor
{
enum class QuickStartHit
{
    gotIt,        ///< the button: close
    dontShowBox,  ///< the box row: toggle the box
    panel,        ///< the panel's body: nothing
    outside       ///< anywhere else: close
};

/** What a click at (x, y) in window coordinates hits, with the panel at its resting place.
    In a window smaller than the panel, panel and hit areas shrink together to fit it. */
QuickStartHit hitTestQuickStart (float x, float y, int windowW, int windowH, float scale) noexcept;
/** Where "Got it" stands in the window, with the panel at its resting place. */
juce::Rectangle<float> quickStartGotItBounds (int windowW, int windowH, float scale) noexcept;

struct QuickStartLook
{
    float fade = 1.0f;
    bool dontShowAgain = false;
    int bendRange = 48;
};
void paintQuickStartPanel (juce::Graphics&, int windowW, int windowH, float scale, const QuickStartLook&);
} // namespace vt::editor

/** A transparent click catcher over the whole window while the quick-start panel shows. A
    press that starts on it is its own whole gesture: the drags and double-clicks go nowhere, and
    the click acts (at the spot pressed) only when the button is let go, so the overlay is still
    there for every event of the gesture and none of them falls through to what lies below. */
class ModalOverlay : public juce::Component
{
public:
    explicit ModalOverlay (std::function<void (float, float)> onPressIn);
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}

private:
    std::function<void (float, float)> onPress;
    bool pressedHere = false;
};
