#pragma once
#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

class PianoRollEditor;

/** Open panels that never lie over each other: a panel that would cover another moves, as
    little as it can, to where it covers none of them, inside its room. */
namespace vt::roll
{
/** Where `wanted` stands kept `gap` clear of every one of `taken` (empty ones are never in the
    way) and inside `room`: `wanted` itself (moved into the room) when it is clear there, else the
    clear place nearest to it among those beside, above and below the panels in the way and at
    the room's edges. When no place is clear (a room too small for all of them) it stays where
    it was wanted, moved into the room. */
juce::Rectangle<float> placeClearOf (juce::Rectangle<float> wanted, const std::vector<juce::Rectangle<float>>& taken,
                                     juce::Rectangle<float> room, float gap) noexcept;
/** The same place, or nothing when the room has no place for `wanted` clear of them all. */
std::optional<juce::Rectangle<float>> clearPlaceFor (juce::Rectangle<float> wanted, const std::vector<juce::Rectangle<float>>& taken,
                                                     juce::Rectangle<float> room, float gap) noexcept;

/** How the open panels share a room too small to hold them side by side. The Stamp panel keeps
    the top of the room. The computer-keyboard panel, where it has no place beside the Stamp
    panel, stands under it in the room's lower part (at least its title and its switch), and
    what it holds scrolls. The IMAGE panel, where it has no place clear of the others, folds to
    its title row with its Clear button, in a strip along the grid's bottom that the others leave
    free. With room for them all, each has the whole room. */
struct PanelShares
{
    juce::Rectangle<int> stampRoom;    ///< where the Stamp panel may stand
    juce::Rectangle<int> keyboardRoom; ///< where the computer-keyboard panel may stand
    bool keyboardUnderStamp = false;
    bool imageFolded = false;
    juce::Rectangle<float> imageStrip; ///< where the folded IMAGE panel may stand (empty unless folded)
};
PanelShares sharePanelRoom (const PianoRollEditor&);
/** The height of the folded IMAGE panel at an interface scale. */
float foldedImagePanelHeight (float scale) noexcept;

/** Where the Stamp tool's panel stands while that tool is chosen; empty otherwise. It keeps the
    place its own layout gives it: the other panels make way for it. */
juce::Rectangle<float> openStampPanelArea (const PianoRollEditor&);
/** Where the computer-keyboard panel stands on the roll while it is open; empty otherwise. */
juce::Rectangle<float> openKeyboardPanelArea (const PianoRollEditor&);
/** Where the computer-keyboard panel opens on a roll of a size: its own corner, moved clear of
    the Stamp panel and the corner buttons where the room has a place for it. */
juce::Point<int> keyboardPanelCorner (const PianoRollEditor&, int rollWidth, int rollHeight);
} // namespace vt::roll
