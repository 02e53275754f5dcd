/*
 * Checks the row of chips below the note grid that sums up pitch division, snapping, tuning and
 * scale lock. Two tests call plain functions, one that turns inputs into a chip list and one that
 * shortens long names; the third paints the snap status layer of a whole roll. Painting also
 * stores the rectangles of the two snap chips in the roll, so that test must paint after a change
 * of state before it reads them.
 */
#include "pianoroll/ToolPressSupport.h"
#include "services/Fonts.h"
#include "pianoroll/view/ChromeTestSupport.h"
#include "pianoroll/view/StatusChips.h"

#include <gtest/gtest.h>

namespace
{
std::vector<juce::String> texts (const std::vector<vt::roll::StatusChip>& chips)
{
    std::vector<juce::String> t;
    for (const auto& c : chips)
        t.push_back (c.text);
    return t;
}
} // namespace

// One set of inputs is changed step by step, so each expectation builds on what earlier ones left:
// Ctrl is still held, for instance, when the tuning chip is checked.
TEST (StatusChips, ListFollowsDivisionSnapsTuningAndLock)
{
    vt::roll::StatusChipInputs in;
    in.accent = juce::Colour (0xff6366f1);
    EXPECT_EQ (texts (vt::roll::statusChips (in)), (std::vector<juce::String> { "12-TET", "Time Snap", "Pitch Snap" }));

    in.pitchDivision = 31;
    in.altHeld = true;
    auto chips = vt::roll::statusChips (in);
    EXPECT_EQ (chips[0].text, "31-EDO");
    EXPECT_EQ (chips[1].text, "Time Snap OFF");
    EXPECT_TRUE (chips[1].dimmed);
    EXPECT_EQ (chips[1].colour, juce::Colour (0xff64748b));
    EXPECT_EQ (chips[1].id, 1);
    EXPECT_EQ (chips[2].text, "Pitch Snap") << "Alt suspends only time snapping";

    in.altHeld = false;
    in.ctrlHeld = true;
    EXPECT_EQ (vt::roll::statusChips (in)[2].text, "Pitch Snap OFF");

    in.tuningSnapOn = true;
    in.tuningName = "Just";
    // Snapping to a named tuning is not enough: the list stays at three chips until tuningLoaded
    // is set.
    EXPECT_EQ (vt::roll::statusChips (in).size(), 3u) << "no tuning chip without a loaded tuning";
    in.tuningLoaded = true;
    in.scaleLock = true;
    chips = vt::roll::statusChips (in);
    ASSERT_EQ (chips.size(), 4u) << "no Scale Lock chip with the highlight off";
    EXPECT_EQ (chips[3].text, juce::String::charToString (0x266b) + " Just");
    in.scaleHighlightOn = true;
    EXPECT_EQ (vt::roll::statusChips (in).back().text, "Scale Lock");
}

TEST (StatusChips, LongTuningNamesAreShortenedByCharacter)
{
    const juce::String twenty ("abcdefghijklmnopqrst");
    EXPECT_EQ (vt::roll::shortenName (twenty), twenty);
    // Twenty characters is the longest name kept whole. Of 21, the first 18 stay and one ellipsis
    // character follows, 19 in all.
    EXPECT_EQ (vt::roll::shortenName (twenty + "u"), "abcdefghijklmnopqr" + juce::String::charToString (0x2026));
    const auto accented = juce::String::fromUTF8 ("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                                  "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    EXPECT_EQ (vt::roll::shortenName (accented), accented) << "twenty two-byte characters count as twenty";
    EXPECT_EQ (vt::roll::shortenName (accented + "x").length(), 19);
}

TEST (StatusChips, PaintStoresSnapChipRectanglesOrEmptiesThem)
{
    vt::test::RollFixture f;
    // An open help overlay empties the snap rectangles, as the loop at the end shows.
    f.roll.helpOverlayOpen = false;
    auto paint = [&f] (int w = 1000) { return vt::test::paintLayers (f.roll, { RollLayer::snapStatus }, w, 650); };
    auto image = paint();
    // Copies, because the Alt paint below overwrites the members and its wider chip is compared
    // with this width.
    const auto time = f.roll.timeSnapButtonBounds, pitch = f.roll.pitchSnapButtonBounds;
    ASSERT_FALSE (time.isEmpty());
    ASSERT_FALSE (pitch.isEmpty());
    EXPECT_FLOAT_EQ (time.getHeight(), 24.0f);
    EXPECT_LT (time.getRight(), pitch.getX());
    EXPECT_LE (pitch.getRight(), 1000.0f);
    // The offset is (34 - 16) / 2 - 4 = 5, so the rectangle starts 5 below the grid and, being 24
    // high, ends 29 below it.
    EXPECT_FLOAT_EQ (time.getY(), f.roll.getGridBounds().getBottom() + (34.0f - 16.0f) * 0.5f - 4.0f);
    EXPECT_GT (vt::test::countPixels (image, time, vt::test::isAccent), 5);

    // Alt held (injected): the chip reads OFF, dimmed and grey, and is wider.
    f.world->modifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    image = paint();
    EXPECT_GT (f.roll.timeSnapButtonBounds.getWidth(), time.getWidth());
    EXPECT_EQ (vt::test::countPixels (image, f.roll.timeSnapButtonBounds, vt::test::isAccent), 0);
    EXPECT_TRUE (f.roll.timeSnapOn) << "the setting itself is unchanged";
    f.world->modifiers = {};

    // The snap chips are where the bottom row's layout put them.
    paint();
    // Index 0 is the pitch division chip, so the snap chips are 1 and 2. The paint after releasing
    // Alt comes first because the stored rectangles follow the last paint.
    const auto places = f.roll.currentBottomBarLayout().chips;
    ASSERT_EQ (places.size(), 3u);
    EXPECT_EQ (f.roll.timeSnapButtonBounds, places[1].hit);
    EXPECT_EQ (f.roll.pitchSnapButtonBounds, places[2].hit);

    for (const auto& hide : std::vector<std::function<void (bool)>> {
             [&f] (bool on) { f.roll.exprPanelExpanded = on; },
             [&f] (bool on) { f.roll.helpOverlayOpen = on; },
             [&f] (bool on) { f.roll.exportPanelOpen = on; },
             [&f] (bool on) { vt::test::pickTool (f.roll, on ? RollTool::perform : RollTool::pencil); } })
    {
        hide (true);
        image = paint();
        EXPECT_TRUE (f.roll.timeSnapButtonBounds.isEmpty());
        EXPECT_TRUE (f.roll.pitchSnapButtonBounds.isEmpty());
        // Undone before the next case, so that each one hides the chips by itself.
        hide (false);
    }
}
