#pragma once
#include "editor/DialogFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** Where the chooser's panel, its two cards and their "Click to select" buttons sit in a
    window of the given size at an interface scale (1 to 1.5: the panel grows with it as far
    as the window allows), before the panel is fitted into the window, and where its
    finishing row (the buttons) begins. */
struct OnboardingLayout
{
    juce::Rectangle<float> panel;
    std::array<juce::Rectangle<float>, 2> cards;   ///< 0 MPE, 1 pitch wheel
    std::array<juce::Rectangle<float>, 2> buttons; ///< in the cards, as the cards are
    float footTop = 0.0f;
};
OnboardingLayout layoutOnboarding (float width, float height, float scale) noexcept;

/** The first-run "Output Mode" chooser: two cards (MPE, pitch wheel) over the dimmed
    window. The panel keeps a margin of the window; in a window too low for it, its buttons
    stay at the bottom and the part above them scrolls with the wheel. A click on a card
    calls onChoose with 0 or 1; anything else does nothing, and keys pass on to the window. */
class ModeOnboardingDialog : public juce::Component
{
public:
    ModeOnboardingDialog();
    ~ModeOnboardingDialog() override;

    std::function<void (int)> onChoose;
    std::array<juce::Rectangle<float>, 2> cardRects; ///< of the last paint, at the panel's natural place
    /** How far the panel is scrolled (its room is the dialog less its margin). */
    vt::editor::DialogFit placement;
    vt::roll::CardFit currentFit() const;
    std::array<bool, 2> hover { false, false };

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** The card under a point of the dialog: 0, 1, or -1 for none. */
    int cardAt (juce::Point<int>) const noexcept;
    /** Hover at a point; true when a hover flag changed (and the dialog repainted). */
    bool hoverAt (juce::Point<int>);

private:
    void paintPanel (juce::Graphics&, const OnboardingLayout&);
    void paintCard (juce::Graphics&, juce::Rectangle<float> card, juce::Rectangle<float> button, bool isMpe);
};
