#pragma once
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** One sample curve of the help card's curve demo: a bar on one of five rows, spanning a
    fraction of the strip, with points (x 0..1 along the bar, y -1..1 up to down). */
struct HelpCurveItem
{
    int row = 0;
    float start = 0.0f, width = 0.0f;
    std::vector<juce::Point<float>> points;
};

/** The help card's rectangles as last painted (the presses test these) and its curve demo.
    The selected tab is one value for the whole process (helpTabIndex). */
struct HelpOverlayState
{
    juce::Rectangle<float> helpPanelBounds, helpCloseBounds, helpThemeToggleBounds, helpStartupBounds;
    std::array<juce::Rectangle<float>, 3> helpScaleButtonBounds {};
    std::vector<juce::Rectangle<float>> helpTabBounds;
    juce::Rectangle<float> helpCurveBounds; ///< the Curves tab's demo strip; empty on other tabs
    std::vector<HelpCurveItem> helpCurveItems {
        { 0, 0.04f, 0.42f, { { 0.0f, 0.0f }, { 0.5f, -0.8f }, { 1.0f, 0.0f } } },
        { 2, 0.30f, 0.50f, { { 0.0f, 0.6f }, { 0.35f, 0.6f }, { 0.7f, -0.4f }, { 1.0f, -0.4f } } },
        { 4, 0.55f, 0.40f, { { 0.0f, 0.0f }, { 0.25f, 0.7f }, { 0.5f, -0.7f }, { 0.75f, 0.7f }, { 1.0f, 0.0f } } },
    };
};
