#include "pianoroll/view/CardRoom.h"

#include <gtest/gtest.h>

// Every dialog and card stands in the room between the toolbar and the bottom bar: one that fits
// is moved only as far as it must, one taller keeps its finishing row at the room's bottom and
// scrolls what lies above it.

namespace
{
using R = juce::Rectangle<int>;
using vt::roll::fitCard;

TEST (CardRoom, TheRoomLiesBetweenTheToolbarAndTheBottomBar)
{
    EXPECT_EQ (vt::roll::cardRoom (600, 346, 52, 34), R (0, 52, 600, 260));
    // A roll too small for both bars leaves an empty room, never a negative one.
    EXPECT_EQ (vt::roll::cardRoom (600, 70, 52, 34).getHeight(), 0);
    EXPECT_EQ (vt::roll::cardRoom (0, 0, 52, 34), R (0, 0, 0, 0));
}

TEST (CardRoom, ACardThatFitsMovesOnlyAsFarAsItMust)
{
    const R room (0, 52, 600, 260);
    struct Case
    {
        const char* name;
        R natural, expected;
    };
    const Case cases[] = {
        { "inside: unchanged", { 100, 80, 200, 150 }, { 100, 80, 200, 150 } },
        { "under the toolbar: down", { 100, 10, 200, 150 }, { 100, 52, 200, 150 } },
        { "below the bottom bar: up", { 100, 250, 200, 150 }, { 100, 162, 200, 150 } },
        { "off the right: left", { 500, 80, 200, 150 }, { 400, 80, 200, 150 } },
        { "off the left: right", { -40, 80, 200, 150 }, { 0, 80, 200, 150 } },
        { "exactly the room's height", { 0, 0, 600, 260 }, { 0, 52, 600, 260 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = fitCard (c.natural, c.natural.getBottom() - 40, room);
        EXPECT_EQ (f.shown, c.expected);
        EXPECT_FALSE (f.scrolls());
        EXPECT_EQ (f.bodyShift, f.footShift);
        EXPECT_EQ (f.toShown (c.natural), c.expected);
        EXPECT_EQ (f.footClip.getBottom(), c.expected.getBottom());
        EXPECT_EQ (f.footClip.getHeight(), 40);
    }
}

TEST (CardRoom, ATallerCardKeepsItsFinishingRowAtTheBottomAndScrollsTheRest)
{
    const R room (0, 52, 600, 260);
    // A 480-pixel dialog centred in the roll (its top above the roll) with a 50-pixel button row.
    const R natural (100, -67, 480, 480);
    const R apply (400, 370, 110, 36); // natural, inside the finishing row (363 down)
    const R title (120, -50, 200, 24);
    for (const int scroll : { -10, 0, 100, 10000 })
    {
        SCOPED_TRACE (scroll);
        const auto f = fitCard (natural, natural.getBottom() - 50, room, scroll);
        EXPECT_TRUE (f.scrolls());
        EXPECT_EQ (f.shown, R (100, 52, 480, 260));
        EXPECT_EQ (f.footClip, R (100, 262, 480, 50));
        EXPECT_EQ (f.bodyClip, R (100, 52, 480, 210));
        EXPECT_EQ (f.maxScroll, 430 - 210);
        EXPECT_EQ (f.scroll, std::clamp (scroll, 0, f.maxScroll));
        // The finishing row is whole and inside the room at every scroll.
        const auto shownApply = f.toShown (apply);
        EXPECT_TRUE (f.footClip.contains (shownApply)) << shownApply.toString();
        EXPECT_TRUE (f.isVisible (apply.toFloat()));
        // A press at its centre maps back onto it.
        const auto back = f.toNatural (shownApply.getCentre().toFloat());
        ASSERT_TRUE (back.has_value());
        EXPECT_TRUE (apply.toFloat().contains (*back));
        // The title shows at the top until the card is scrolled past it.
        EXPECT_EQ (f.isVisible (title.toFloat()), f.scroll < 17 + 24);
    }
    // Scrolled to the end, the last line above the finishing row meets it.
    const auto end = fitCard (natural, natural.getBottom() - 50, room, 10000);
    EXPECT_EQ (end.toShown (R (100, 362, 480, 1)).getY(), end.bodyClip.getBottom() - 1);
    // Off the card, or where the body is hidden under the finishing row: nothing.
    const auto f = fitCard (natural, natural.getBottom() - 50, room, 0);
    EXPECT_FALSE (f.toNatural ({ 50.0f, 100.0f }).has_value());
    EXPECT_FALSE (f.toNatural ({ 200.0f, 30.0f }).has_value());
    EXPECT_FALSE (f.isVisible (R (120, 300, 100, 20).toFloat()));
}

TEST (CardRoom, AFinishingRowTallerThanTheRoomTakesAllOfIt)
{
    const auto f = fitCard ({ 0, 0, 300, 500 }, 100, { 0, 52, 600, 120 });
    EXPECT_EQ (f.footClip, R (0, 52, 300, 120));
    EXPECT_EQ (f.bodyClip.getHeight(), 0);
}

TEST (CardRoom, ADraggedCardIsKeptInTheRoom)
{
    const R room (0, 52, 600, 260);
    EXPECT_EQ (vt::roll::keepInRoom (R (100, 0, 200, 100), room), R (100, 52, 200, 100));
    EXPECT_EQ (vt::roll::keepInRoom (R (450, 300, 200, 100), room), R (400, 212, 200, 100));
    EXPECT_EQ (vt::roll::keepInRoom (R (50, 60, 200, 100), room), R (50, 60, 200, 100));
    // Larger than the room: its top-left corner stays in.
    EXPECT_EQ (vt::roll::keepInRoom (R (50, 10, 700, 400), room), R (0, 52, 700, 400));
    EXPECT_EQ (vt::roll::keepInRoom (juce::Rectangle<float> (100.5f, 0.0f, 200.0f, 100.0f), room).getY(), 52.0f);
}
} // namespace
