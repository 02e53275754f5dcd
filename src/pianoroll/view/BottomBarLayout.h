#pragma once
#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The row along the roll's bottom while the expression drawer is closed: the drawer's
    "Expression" title and arrow, the status strip with the tool's hint, the PLAYBACK panel and
    the status chips at the right. One function places them all; the chips' painter, the
    playback panel's painter and presses, and the window's status strip use it, so nothing in
    the row is drawn over anything else. */
namespace vt::roll
{
struct BottomBarInputs
{
    float width = 0.0f, height = 0.0f; ///< the roll
    float rowTop = 0.0f, rowHeight = 34.0f; ///< the drawer's header row (it starts at the grid's bottom)
    float titleRight = 0.0f;           ///< the right edge of the drawer's title arrow
    int keyboardWidth = 40;
    float scale = 1.0f;
    bool drawerExpanded = false;  ///< the row is then the drawer's own: no hint, no chips in it
    bool playbackExpanded = false;
    std::vector<float> chipWidths; ///< each chip's text as it reads now
    std::vector<float> chipRoom;   ///< each chip's widest text (Time Snap OFF ...): what the row keeps free
};

/** One chip's text box, the area a press on it takes, and the dot after it (empty for the last). */
struct ChipPlace
{
    juce::Rectangle<int> text;
    juce::Rectangle<float> hit, dot;
};

struct BottomBarLayout
{
    juce::Rectangle<int> hint;     ///< the status strip; empty when left out
    juce::Rectangle<int> playback; ///< the playback panel, folded or open
    std::vector<ChipPlace> chips;  ///< the first chips.size() chips are shown, the rest left out
};

BottomBarLayout bottomBarLayout (const BottomBarInputs&);

/** The narrowest the playback panel gets on a narrow roll (its texts still fit), and its width. */
inline constexpr int playbackPanelWidth = 280, playbackPanelMinWidth = 200;
/** The hint keeps at least this much before chips are given up. */
inline constexpr int hintMinWidth = 100;
} // namespace vt::roll
