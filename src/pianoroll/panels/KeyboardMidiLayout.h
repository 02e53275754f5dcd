#pragma once
#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where everything of the computer-keyboard panel stands, at an interface scale: the panel as
    laid out at 100 % enlarged by the scale. Paint, press and hover all read it. */
namespace vt::keys
{
/** The panel's size at 100 %, and the top of its finishing row (the on/off switch and the margin
    under it), which stays in view when the panel scrolls. */
inline constexpr int panelWidth = 380;
inline constexpr int panelHeight = 420;
inline constexpr int panelFinishingRowTop = 323;
/** Presses above this (at 100 %) drag the panel. The band (title, close button) stays in view
    when the panel scrolls, over the keys scrolling under it. */
inline constexpr int panelDragBand = 46;
/** The least of the keys (the taller row and its gap, at 100 %) that shows between the heading
    and the finishing row of a panel that scrolls. */
inline constexpr int panelLeastScrolledKeys = 45;

/** A length of the 100 % panel at a scale, rounded to whole pixels. */
int scaledPanelLength (int length, float scale) noexcept;

struct KeyboardPanelLayout
{
    float scale = 1.0f;
    juce::Rectangle<float> title, close;
    std::array<juce::Rectangle<float>, 3> layoutButtons;
    juce::Rectangle<float> upperCaption, lowerCaption;
    /** The caps of the four rows (upper black, upper white, lower black, lower white), ten places each. */
    std::array<std::array<juce::Rectangle<float>, 10>, 4> caps;
    /** The corner band of each cap that holds the key's letter. */
    std::array<std::array<juce::Rectangle<float>, 10>, 4> letterBands;
    juce::Rectangle<float> upperRule, upperRuleShade, lowerRule;
    juce::Rectangle<float> octaveLabel, octaveDown, octaveUp, octaveHint;
    juce::Rectangle<float> toggle;
    /** The heading band (title, close button, drag grip): from headingTop to dragBandBottom. */
    float headingTop = 0.0f;
    float dragBandBottom = 0.0f;
};

/** The panel laid out at a width and scale. `layoutTextWidths` are the widths of the three
    layout names in the buttons' font at 100 %. */
KeyboardPanelLayout layoutKeyboardPanel (float width, float scale, const std::array<float, 3>& layoutTextWidths) noexcept;

/** The layout with its heading band (title, close button, drag grip) moved down by `hidden`,
    the pixels of the panel's top its parent scrolls out of view: the heading stays at the top
    of what shows, over the keys that scroll under it. */
KeyboardPanelLayout withHeadingInView (KeyboardPanelLayout, float hidden) noexcept;
} // namespace vt::keys
