#pragma once
#include "pianoroll/view/CardRoom.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** How the editor's own painted dialogs (MIDI Settings, the set-up guide, the output-mode
    chooser) stand in the window: each lays its panel out where it always has ("natural"),
    and the panel is fitted into a room the way the roll fits its cards (vt::roll::fitCard).
    One that fits stands where it is; one taller than the room keeps its finishing row at the
    room's bottom, and the part above that row scrolls with the mouse wheel. */
namespace vt::editor
{
/** The room of the editor's dialogs that cover the roll and the synth view: the window below
    its header. */
juce::Rectangle<int> dialogRoom (int windowWidth, int windowHeight, float scale);

/** One dialog's room and scroll, and the fit of its panel in them. */
struct DialogFit
{
    /** In the dialog's own coordinates; empty: the whole dialog. */
    juce::Rectangle<int> room;
    int scroll = 0;
    /** Paints, in the dialog's coordinates, what stands under an area of it with nothing drawn
        on it (the window sets it: the roll's plain ground where the dialog covers the roll).
        The panel's body is slightly see-through; on this ground nothing under the dialog (the
        roll's notes and labels) shows through it. Empty: the panel stands on what is there. */
    std::function<void (juce::Graphics&, juce::Rectangle<int> area)> ground;

    /** The panel of natural bounds, finishing row from footTop down, in the room (or in
        `whole` when no room is set). */
    vt::roll::CardFit fit (juce::Rectangle<float> natural, float footTop, juce::Rectangle<int> whole) const noexcept;

    /** A wheel step at a point of the dialog: scrolls a panel taller than its room when the
        point is over it. True when the scroll changed (the dialog repaints). */
    bool wheel (const vt::roll::CardFit&, juce::Point<float> at, float deltaY) noexcept;

    /** Paints the ground under the panel where it is shown; first thing, under the dialog's dimming. */
    void paintGround (juce::Graphics&, const vt::roll::CardFit&) const;
};

/** The natural point under a shown point, or one far off every control when the point is off
    the panel (or on its hidden part). */
juce::Point<float> naturalOrNowhere (const vt::roll::CardFit&, juce::Point<float> shown) noexcept;
} // namespace vt::editor
