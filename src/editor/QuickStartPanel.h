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

/** A transparent click catcher over the whole window while the quick-start panel shows. */
class ModalOverlay : public juce::Component
{
public:
    explicit ModalOverlay (std::function<void (float, float)> onPressIn);
    void mouseDown (const juce::MouseEvent&) override;

private:
    std::function<void (float, float)> onPress;
};
