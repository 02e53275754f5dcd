#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** Where the chooser's panel and its two cards sit in a window of the given size. */
struct OnboardingLayout
{
    juce::Rectangle<float> panel;
    std::array<juce::Rectangle<float>, 2> cards; ///< 0 MPE, 1 pitch wheel
};
OnboardingLayout layoutOnboarding (float width, float height) noexcept;

/** The first-run "Output Mode" chooser: two cards (MPE, pitch wheel) over the dimmed
    window. A click on a card calls onChoose with 0 or 1; anything else does nothing, and
    keys pass on to the window. */
class ModeOnboardingDialog : public juce::Component
{
public:
    ModeOnboardingDialog();
    ~ModeOnboardingDialog() override;

    std::function<void (int)> onChoose;
    std::array<juce::Rectangle<float>, 2> cardRects;
    std::array<bool, 2> hover { false, false };

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The card under a point: 0, 1, or -1 for none. */
    int cardAt (juce::Point<int>) const noexcept;
    /** Hover at a point; true when a hover flag changed (and the dialog repainted). */
    bool hoverAt (juce::Point<int>);

private:
    void paintCard (juce::Graphics&, juce::Rectangle<float>, bool isMpe);
};
