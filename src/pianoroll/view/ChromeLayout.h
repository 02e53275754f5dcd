#pragma once
#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where the roll's bars and buttons sit. One function per bar returns all of its
    rectangles; the painter, the press handler and the hover handler all call it, so a
    control is clickable exactly where it is drawn. s is the interface scale factor
    (1.0 .. 1.5); hidden controls get empty rectangles. */
namespace vt::roll
{
constexpr int numToolButtons = 7;

/** The toolbar across the top of the roll, left to right. */
struct ToolbarLayout
{
    juce::Rectangle<float> grid, snap, scale;
    juce::Rectangle<float> scaleName; ///< where the scale's name is written while the highlight is on
    juce::Rectangle<float> autoSegment, triggerSegment, gear;
    juce::Rectangle<float> playbackLabel, midiToggle; ///< each empty when dropped (see toolbarLayout)
    juce::Rectangle<float> spaceLabel, spaceToggle;   ///< each empty when dropped
    float playbackSeparatorX = -1.0f, spaceSeparatorX = -1.0f;
    float rightLimit = 0.0f; ///< where the tool buttons begin, less a margin
    float groupsEnd = 0.0f;  ///< the measure the fit test compares with rightLimit
};
/** scaleNameWidth: the current scale's short name measured in its font (toolbarScaleNameFont).
    The row never runs into the tool buttons: what does not fit is dropped in a fixed order,
    and AUTO | TRIGGER with the gear always stays. */
ToolbarLayout toolbarLayout (float width, float toolbarHeight, float s, float scaleNameWidth = 0.0f);
/** The font the toolbar writes the scale's name in. */
juce::Font toolbarScaleNameFont (float s);

/** The seven tool buttons at the right end of the toolbar, Pencil to Perform. */
std::array<juce::Rectangle<float>, numToolButtons> toolButtonRects (float width, float toolbarHeight, float s);
/** The square a tool's icon is drawn in, inside its button. */
juce::Rectangle<float> toolIconSquare (juce::Rectangle<float> button, int toolIndex, float s);

/** The side action bar along the right edge of the grid (not scaled), with the link and "?"
    corner buttons at the grid's bottom. Everything lies inside the grid, between gridTop and
    gridBottom: a button that does not fit is left out (empty). A grid too short for the whole
    bar scrolls it by whole rows (scrollRows, clamped to 0 .. maxScrollRows): the rows scrolled
    past the top and those below the grid are left out, so every button, the collapse toggle
    included, can be brought into view. The corner buttons stand in the bar's column when there
    is room below its last button, and otherwise step left until they are clear of every
    button, the second flip button fully slid out included (of a scrolling bar, clear of its
    whole column, so they stay put while it scrolls). No two rectangles overlap. */
struct SideBarLayout
{
    std::array<juce::Rectangle<float>, 7> quick; ///< Ramp, LFO, Strum, Join, Chop, Unison, Arpeggiate
    juce::Rectangle<float> flip1, flip2;          ///< flip2 only while it slides out
    juce::Rectangle<float> toggle;                ///< collapse toggle
    juce::Rectangle<float> link, help;            ///< the corner buttons
    int scrollRows = 0, maxScrollRows = 0;        ///< rows scrolled past the top; 0 .. max (0: it fits)
    juce::Rectangle<float> scrollArea;            ///< the column the wheel scrolls (empty when it fits)
    juce::Rectangle<float> scrollThumb;           ///< where the column shows how far it is scrolled
};
SideBarLayout sideBarLayout (float width, float gridTop, float gridBottom, bool collapsed, float flipExpansion, int scrollRows = 0);
/** How much of the grid's right edge the side action bar's column covers. */
inline constexpr float sideBarColumnWidth = 40.0f;
/** The bar's row pitch: one wheel step scrolls it this far. */
inline constexpr float sideBarRowPitch = 38.0f;

/** The toolbar's scale name: root and short scale name ("C Maj", "F# Dor"). */
juce::String shortScaleName (int root, int index);

/** The collapsible playback panel at the bottom centre, where the row has room for it (the
    roll places it with bottomBarLayout, which moves and narrows it on a narrow roll). */
juce::Rectangle<int> playbackPanelBounds (int width, int height, bool expanded);
/** The expanded playback panel's two mode buttons (automatic, trigger), 65 × 20 each. */
std::array<juce::Rectangle<float>, 2> playbackPanelModeButtons (juce::Rectangle<int> panel);
/** The panel's header: its top 24 pixels, the part a press opens or closes it with. */
juce::Rectangle<int> playbackPanelHeader (juce::Rectangle<int> panel);
/** The "Mode" label left of the mode buttons, on their row. */
juce::Rectangle<float> playbackPanelModeLabel (juce::Rectangle<int> panel);
/** The header's "PLAYBACK" title (left), the mode's name (right, AUTO or TRIGGER) and the
    chevron at the right end: side by side, none over another. */
struct PlaybackHeaderParts
{
    juce::Rectangle<float> title, mode, chevron;
};
PlaybackHeaderParts playbackPanelHeaderParts (juce::Rectangle<int> panel);
} // namespace vt::roll
