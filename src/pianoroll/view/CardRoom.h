#pragma once
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

/* Where the roll's dialogs and cards stand
   -----------------------------------------
   Every dialog and card the roll opens lies in its room: the canvas below the toolbar and above
   the bottom bar. One that fits there stands where its own layout puts it, moved only as far as
   it takes to bring it inside. One taller than the room fills the room's height: its finishing
   row (Apply, Cancel, Done, ...) stays at the room's bottom and the part above that row scrolls.
   Dialogs and cards all go through fitCard, so they behave alike at every size. */
namespace vt::roll
{
/** The room: below the toolbar, above the bottom bar (never negative in size). */
juce::Rectangle<int> cardRoom (int rollWidth, int rollHeight, int toolbarHeight, int bottomBarHeight) noexcept;

/** How a card of natural bounds stands in the room. "Natural" is where the card's own layout
    puts it; its finishing row is everything from footTop down. */
struct CardFit
{
    juce::Rectangle<int> shown;    ///< what the card covers on the roll
    juce::Rectangle<int> bodyClip; ///< where the part above the finishing row shows
    juce::Rectangle<int> footClip; ///< where the finishing row shows
    int bodyShift = 0;             ///< added to a natural y above the finishing row
    int footShift = 0;             ///< added to a natural y in the finishing row
    int scroll = 0;                ///< how far the part above the finishing row is scrolled
    int maxScroll = 0;             ///< 0: the card fits and nothing scrolls
    int footTop = 0;               ///< the natural y where the finishing row begins
    int shiftX = 0;                ///< added to every natural x
    bool inParts = false;          ///< taller than the room: its finishing row is pinned apart

    bool scrolls() const noexcept { return maxScroll > 0; }
    /** Where a natural rectangle is shown. */
    juce::Rectangle<float> toShown (juce::Rectangle<float> natural) const noexcept;
    juce::Rectangle<int> toShown (juce::Rectangle<int> natural) const noexcept;
    /** The natural point under a point on the roll, or nothing when the point is off the card
        (or on the scrolled part where it is hidden). */
    std::optional<juce::Point<float>> toNatural (juce::Point<float> shownPoint) const noexcept;
    /** The same, with a point far off every card for a point off this one: a card's own
        layout then finds nothing there, and its "outside the card" answer applies. */
    juce::Point<float> toNaturalOrOff (juce::Point<float> shownPoint) const noexcept;
    /** A natural rectangle whose shown part is visible (all of it, for the finishing row). */
    bool isVisible (juce::Rectangle<float> natural) const noexcept;
    /** A natural rectangle shown whole, nothing of it cut off: where a card's text field (a
        component of its own, which no clip cuts) may show. */
    bool showsWhole (juce::Rectangle<int> natural) const noexcept;
    /** Where a text field over a natural rectangle stands on the roll, or nothing while its part
        of the card does not show all of it (scrolled away or under the finishing row): a field
        is a component of its own and cannot be cut by the card's clip. */
    std::optional<juce::Rectangle<int>> fieldBounds (juce::Rectangle<float> natural) const noexcept;
};

/** Fits a card of natural bounds, with its finishing row from footTop down (footTop at the
    bottom or below: no finishing row), into the room, scrolled by `scroll` (clamped). A card
    whose content above the finishing row ends before it (at the natural y `bodyEnd`) scrolls
    only as far as that content: the empty part above the row never shows. */
CardFit fitCard (juce::Rectangle<int> natural, int footTop, juce::Rectangle<int> room, int scroll = 0,
                 std::optional<int> bodyEnd = std::nullopt) noexcept;

/** Paints a card drawn at its natural place where the fit shows it: what lies above the
    finishing row inside bodyClip, the finishing row inside footClip (paintNatural is called
    once for each, with the graphics moved and clipped), then the scroll indicator. A card
    that fits is painted once: as it is where its layout puts it, else moved and clipped to
    where it is shown. */
void paintFitted (juce::Graphics&, const CardFit&, const std::function<void (juce::Graphics&)>& paintNatural);

/** The slim bar at the right edge of the scrolling part that shows how far it is scrolled;
    nothing when the card fits. */
void paintScrollIndicator (juce::Graphics&, const CardFit&);
/** Its rectangle (empty when the card fits). */
juce::Rectangle<float> scrollIndicatorBounds (const CardFit&) noexcept;

/** How far one step of the mouse wheel (deltaY as the framework reports it) scrolls a card. */
int cardWheelStep (float deltaY) noexcept;

/** Where a card the musician drags stands: moved only as far as it takes to bring it into the
    room (its top-left corner first where it is larger than the room). */
juce::Rectangle<int> keepInRoom (juce::Rectangle<int> bounds, juce::Rectangle<int> room) noexcept;
juce::Rectangle<float> keepInRoom (juce::Rectangle<float> bounds, juce::Rectangle<int> room) noexcept;

/** How far a panel shown at `shown` moves left (0 or less) so that it covers none of `keep`
    (the roll's corner buttons): its right edge ends `gap` left of every one it would cover.
    Empty rectangles are never in the way. */
float stepLeftClearOf (juce::Rectangle<float> shown, const std::vector<juce::Rectangle<float>>& keep, float gap) noexcept;
} // namespace vt::roll
