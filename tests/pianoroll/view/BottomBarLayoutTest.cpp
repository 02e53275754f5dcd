#include "pianoroll/view/BottomBarLayout.h"
#include "support/RectanglesApart.h"

#include <gtest/gtest.h>

// The row under the grid while the expression drawer is closed: the title and arrow, the
// hint, the playback panel and the chips. As the roll narrows, the hint shortens to its
// least width, the panel leaves the centre, then narrows, then chips are left out (the last
// first), and at last the hint is left out. Nothing in the row ever overlaps.

namespace
{
vt::roll::BottomBarInputs row (float width)
{
    vt::roll::BottomBarInputs in;
    in.width = width;
    in.height = 400.0f;
    in.rowTop = 366.0f;
    in.rowHeight = 34.0f;
    in.titleRight = 106.0f;
    in.keyboardWidth = 40;
    in.chipWidths = { 36.0f, 50.0f, 52.0f };
    in.chipRoom = { 36.0f, 75.0f, 78.0f };
    return in;
}

void expectApart (const vt::roll::BottomBarLayout& l, const vt::roll::BottomBarInputs& in, const juce::String& where)
{
    std::vector<vt::test::NamedRect> parts { { "title and arrow", { 0.0f, 366.0f, 110.0f, 34.0f } } }; // with the 4 px after them
    vt::test::addShown (parts, "hint", l.hint);
    vt::test::addShown (parts, "playback", l.playback);
    for (size_t i = 0; i < l.chips.size(); ++i)
        vt::test::addShown (parts, "chip " + juce::String ((int) i), l.chips[i].text);
    vt::test::expectApartInside (parts, { 0.0f, 366.0f, in.width, 34.0f }, where);
}
} // namespace

TEST (BottomBarLayout, TheRowGivesWayInAFixedOrderAsTheRollNarrows)
{
    struct Case
    {
        float width;
        int panelX, panelW; ///< -1: centred
        size_t chips;
        int hintW;
    };
    // 1388: all as it always was. 800: the hint shortens, the panel stays centred. 745: the
    // panel leaves the centre to keep the hint 100 px wide. 700: it narrows. 600, 500, 440:
    // the chips are left out, the last first. 400: the hint shortens further; 340: it is
    // left out.
    const Case cases[] = {
        { 1388.0f, -1, 280, 3, 436 }, { 800.0f, -1, 280, 3, 142 }, { 745.0f, 226, 280, 3, 108 }, { 700.0f, 218, 243, 3, 100 },
        { 600.0f, 218, 237, 2, 100 }, { 500.0f, 218, 228, 1, 100 }, { 440.0f, 218, 212, 0, 100 }, { 400.0f, 190, 200, 0, 72 },
        { 340.0f, 130, 200, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto in = row (c.width);
        const auto l = vt::roll::bottomBarLayout (in);
        const auto where = juce::String (c.width);
        expectApart (l, in, where);
        const int x = c.panelX < 0 ? (static_cast<int> (c.width) - 280) / 2 : c.panelX;
        EXPECT_EQ (l.playback, juce::Rectangle<int> (x, 370, c.panelW, 22)) << where;
        EXPECT_EQ (l.chips.size(), c.chips) << where;
        EXPECT_EQ (l.hint.getWidth(), c.hintW) << where;
        if (c.hintW > 0)
            EXPECT_EQ (l.hint, juce::Rectangle<int> (110, 372, c.hintW, 22)) << where;
    }
}

TEST (BottomBarLayout, AChipReadingOffMovesNothingAndTheOpenDrawerCentresThePanel)
{
    // Holding a modifier turns "Time Snap" into "Time Snap OFF": the row kept room for it.
    auto in = row (745.0f);
    const auto before = vt::roll::bottomBarLayout (in);
    in.chipWidths[1] = in.chipRoom[1];
    const auto after = vt::roll::bottomBarLayout (in);
    EXPECT_EQ (after.playback, before.playback);
    EXPECT_EQ (after.hint, before.hint);
    EXPECT_EQ (after.chips.size(), before.chips.size());
    EXPECT_EQ (after.chips.back().text.getRight(), before.chips.back().text.getRight()) << "right-aligned as always";
    expectApart (after, in, "OFF");

    // The open drawer has no hint or chips in the row: the panel stands centred, opened or not.
    in.drawerExpanded = true;
    in.playbackExpanded = true;
    const auto open = vt::roll::bottomBarLayout (in);
    EXPECT_EQ (open.playback, juce::Rectangle<int> (232, 292, 280, 100));
    EXPECT_TRUE (open.hint.isEmpty());
    EXPECT_TRUE (open.chips.empty());
}
