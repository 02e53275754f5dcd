/*
 * Checks the help overlay at three levels: the tip texts built from settings and shortcut keys,
 * the card's layout as plain geometry, and the painted overlay answering presses. The interactive
 * tests paint before they press, because the points they press come from rectangles the roll keeps
 * from its last paint. The tab index belongs to no single roll and the shortcut registry is a
 * singleton, so a change to either outlasts the test that made it. The fixture and the tests that
 * change them therefore set them back.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "services/ShortcutRegistry.h"
#include "support/SharedSettingsGuards.h"
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/panels/HelpOverlay.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vt::roll;

namespace
{
// An open overlay on its first tab with default keys. The tab index is reset on both sides of a
// test: at the start so an earlier test cannot choose the tab, at the end so this one leaves none
// behind.
struct HelpFixture : vt::test::RollFixture
{
    HelpFixture()
    {
        ShortcutRegistry::getInstance().resetToDefaults();
        helpTabIndex() = 0;
        roll.helpOverlayOpen = true;
    }
    ~HelpFixture() { helpTabIndex() = 0; }
    const vt::test::ScopedShortcuts restoreKeys; ///< taken before the reset
    void paint() { vt::test::paintToImage (roll, 1000, 650); }
    // Sends a press and its release at one point. The result says whether the overlay was open
    // before the press, not whether the press was taken.
    bool press (juce::Point<float> p, int clicks = 1)
    {
        const bool wasOpen = roll.helpOverlayOpen;
        roll.onPress ({ p, juce::ModifierKeys::leftButtonModifier, clicks });
        roll.onRelease ({ p, {}, clicks });
        return wasOpen;
    }
};

// Only the key lookup is filled in; the other inputs keep their initial values. The lookup asks
// the registry each time it is called, so a key changed later shows up in the tips without
// building new inputs.
HelpTipInputs defaults()
{
    HelpTipInputs in;
    in.keyLabel = [] (int a) { return ShortcutRegistry::getInstance().getKeyLabel (a).toUpperCase(); };
    return in;
}
} // namespace

TEST (HelpTips, TabsFollowTheSettingsAndTheCurrentKeys)
{
    const vt::test::ScopedShortcuts restoreKeys;
    ShortcutRegistry::getInstance().resetToDefaults();
    auto in = defaults();
    EXPECT_EQ (helpTips (3, in).size(), 7);
    EXPECT_EQ (helpTips (3, in)[4], "Z = zoom to fit all notes");
    EXPECT_EQ (helpTips (0, in)[2], "Right-click = context menu");
    in.rightClickMode = 1;
    EXPECT_EQ (helpTips (0, in)[2], "Right-click drag = erase");
    EXPECT_EQ (helpTips (4, in)[3], "Pitch bend range: 48st");
    in.bendRange = 24;
    EXPECT_EQ (helpTips (4, in)[3], "Pitch bend range: 24st");

    ShortcutRegistry::getInstance().setKey (ShortcutAction::quickJoin, 'q');
    EXPECT_EQ (helpTips (1, in)[3], "Q = join notes/points");
    // With no key assigned the label is empty and the rest of the text stays, so the tip begins
    // with the space before the equals sign.
    ShortcutRegistry::getInstance().clearKeys (ShortcutAction::quickJoin);
    EXPECT_EQ (helpTips (1, in)[3], " = join notes/points");
    ShortcutRegistry::getInstance().resetToDefaults();
    EXPECT_EQ (helpTips (5, in)[6], "V=Pencil P=Point E=Select");
    // Eight tips fill the four rows of two columns that the layout tests below measure, so a ninth
    // would need a row of its own.
    for (int tab = 0; tab < 7; ++tab)
        EXPECT_LE (helpTips (tab, in).size(), 8) << tab;
}

// The Synth tab's bend-range tip names the processor's MPE range, also while the output is in
// pitch-wheel mode with a range of its own.
TEST (HelpTips, BendRangeTipShowsTheProcessorsMpeRange)
{
    // Declared before the fixture so that it is destroyed after the roll attached to it.
    VeltrancioAudioProcessor processor;
    HelpFixture f;
    EXPECT_EQ (helpTips (4, helpTipInputs (f.roll))[3], "Pitch bend range: 48st") << "no processor";
    f.roll.attachProcessor (processor);
    processor.mpePitchBendRange = 24;
    processor.midiOutputMode = 1;
    // A mono range unlike the MPE range makes the check decisive: a tip following the active
    // output mode would read 2st here, not 24st.
    processor.monoBendRange = 2;
    EXPECT_EQ (helpTips (4, helpTipInputs (f.roll))[3], "Pitch bend range: 24st");
    processor.midiOutputMode = 0;
    processor.mpePitchBendRange = 96;
    EXPECT_EQ (helpTips (4, helpTipInputs (f.roll))[3], "Pitch bend range: 96st");
}

// The card is as tall as its tallest tab on every tab, so its tabs and buttons stay where
// the last press found them.
TEST (HelpLayout, EveryTabKeepsTheCardAndItsTabsInPlace)
{
    const juce::Rectangle<float> button (900.0f, 500.0f, 24.0f, 24.0f);
    // At scale 1.25 the 560 px card becomes 700 px wide, still under the limit of 1000 - 40 = 960,
    // so the width follows the scale and not the roll.
    const auto navigate = layoutHelpOverlay (button, 1000.0f, 1.25f, 3, 7);
    EXPECT_FLOAT_EQ (navigate.card.getHeight(), 336.0f * 1.25f);
    EXPECT_FLOAT_EQ (navigate.card.getRight(), button.getRight());
    EXPECT_FLOAT_EQ (navigate.card.getBottom(), button.getBottom());
    EXPECT_FLOAT_EQ (navigate.card.getWidth(), 700.0f);
    EXPECT_TRUE (navigate.curveStrip.isEmpty());
    // A narrow roll makes the card 40 px narrower than the roll.
    EXPECT_FLOAT_EQ (layoutHelpOverlay (button, 500.0f, 1.0f, 0, 8).card.getWidth(), 460.0f);
    // Only the Curves tab has the demo strip, under its tips and above the footer.
    const auto curves = layoutHelpOverlay (button, 1000.0f, 1.0f, 1, 8);
    ASSERT_FALSE (curves.curveStrip.isEmpty());
    // The 560 x 336 card ends at the button's corner (924, 524): tips from y 260 in four rows
    // of 30, the strip 4 px under them, the footer 12 px under the strip.
    EXPECT_EQ (curves.card, juce::Rectangle<float> (364.0f, 188.0f, 560.0f, 336.0f));
    // The eighth tip is the right column of the fourth row: x = 388 + 256 = 644 and y = 260 + 3 *
    // 30 = 350.
    EXPECT_EQ (curves.tips.back(), juce::Rectangle<float> (644.0f, 350.0f, 256.0f, 30.0f));
    EXPECT_EQ (curves.curveStrip, juce::Rectangle<float> (388.0f, 384.0f, 512.0f, 90.0f));
    // The strip starts at 350 + 30 + 4 = 384 and ends at 384 + 90 = 474; 12 px more gives 486.
    EXPECT_FLOAT_EQ (curves.footerY, 486.0f);
    for (const float scale : { 1.0f, 1.25f, 1.5f })
    {
        // The reference is the Curves tab with eight tips, the tallest case: four full rows and
        // the strip.
        const auto first = layoutHelpOverlay (button, 1000.0f, scale, 1, 8);
        for (int tab = 0; tab < 7; ++tab)
            for (const int tipCount : { 0, 3, 7, 8 })
            {
                const auto l = layoutHelpOverlay (button, 1000.0f, scale, tab, tipCount);
                EXPECT_EQ (l.card, first.card) << "tab " << tab << ", " << tipCount << " tips, scale " << scale;
                EXPECT_EQ (l.tabs, first.tabs) << "tab " << tab << ", " << tipCount << " tips, scale " << scale;
                EXPECT_EQ (l.close, first.close) << "tab " << tab;
                EXPECT_FLOAT_EQ (l.footerY, first.footerY) << "tab " << tab;
            }
    }
}

TEST (HelpOverlay, TabIndexIsSharedAndReadClamped)
{
    // The shared index accepts a value out of range; the clamp to 0..6 happens on reading, so code
    // that indexes by tab must go through currentHelpTab().
    helpTabIndex() = 9;
    EXPECT_EQ (currentHelpTab(), 6);
    helpTabIndex() = -3;
    EXPECT_EQ (currentHelpTab(), 0);
    helpTabIndex() = 0;
}

TEST (HelpOverlay, PaintedTabsAndCloseButtonAnswerPresses)
{
    HelpFixture f;
    f.paint();
    ASSERT_EQ (f.roll.helpTabBounds.size(), 7u);
    EXPECT_FALSE (f.roll.helpPanelBounds.isEmpty());
    f.press (f.roll.helpTabBounds[3].getCentre());
    EXPECT_EQ (helpTabIndex(), 3);
    EXPECT_TRUE (f.roll.helpOverlayOpen);
    // A press elsewhere on the card keeps it open; outside the card it is not taken.
    f.press (f.roll.helpPanelBounds.getCentre());
    EXPECT_TRUE (f.roll.helpOverlayOpen);
    f.paint();
    EXPECT_FLOAT_EQ (f.roll.helpPanelBounds.getHeight(), 336.0f);
    f.press (f.roll.helpCloseBounds.getCentre());
    EXPECT_FALSE (f.roll.helpOverlayOpen);
}

// Going through the tabs with the Pencil, each press lands where the previous paint put
// the tabs and the card: on a tab it switches to it, anywhere on the card it places nothing.
TEST (HelpOverlay, PressesOnTheCardNeverReachTheRoll)
{
    HelpFixture f;
    f.roll.selectTool (RollTool::pencil);
    f.paint();
    for (const int tab : { 1, 3, 1, 0, 1, 6, 2 })
    {
        // Taken before the tab changes, so the presses below aim at the card as it stood on the
        // previous tab. A card that shrank with its content would leave some of them over the
        // grid, where the Pencil adds a note.
        const auto card = f.roll.helpPanelBounds;
        f.press (f.roll.helpTabBounds[static_cast<size_t> (tab)].getCentre());
        EXPECT_EQ (helpTabIndex(), tab);
        f.paint();
        // The centre and three points near the edges; on a 560 x 336 card the last one lies about
        // 17 px in from the top left corner.
        for (const auto p : { card.getCentre(), card.getRelativePoint (0.03f, 0.5f), card.getRelativePoint (0.97f, 0.6f),
                              card.getRelativePoint (0.03f, 0.05f) })
        {
            f.press (p);
            f.paint();
        }
        EXPECT_EQ (f.store.getNumNotes(), 0u) << "after tab " << tab;
        EXPECT_TRUE (f.roll.helpOverlayOpen);
    }
}

TEST (HelpOverlay, TwoRollsEachCloseWithTheirOwnButton)
{
    HelpFixture a, b;
    // A different size gives the two rolls different close boxes. With equal ones, a roll using
    // the other's rectangle would still pass.
    b.roll.setSize (800, 500);
    a.paint();
    vt::test::paintToImage (b.roll, 800, 500);
    ASSERT_NE (a.roll.helpCloseBounds, b.roll.helpCloseBounds);
    a.press (a.roll.helpCloseBounds.getCentre());
    EXPECT_FALSE (a.roll.helpOverlayOpen);
    b.press (b.roll.helpCloseBounds.getCentre());
    EXPECT_FALSE (b.roll.helpOverlayOpen);
}

TEST (HelpOverlay, TheCurrentScaleButtonIsSelected)
{
    HelpFixture f;
    f.world->options.uiScalePercent = 125;
    const auto image = vt::test::paintToImage (f.roll, 1000, 650);
    // Reads one pixel just inside a button's top left corner. Comparing buttons with each other,
    // the selected one unlike its neighbours and those two alike, needs no fixed colour.
    const auto probe = [&image] (juce::Rectangle<float> r) { return image.getPixelAt ((int) r.getX() + 8, (int) r.getY() + 5); };
    const auto& s = f.roll.helpScaleButtonBounds;
    EXPECT_FLOAT_EQ (s[1].getWidth(), 42.0f * 1.25f);
    EXPECT_NE (probe (s[1]), probe (s[0]));
    EXPECT_EQ (probe (s[0]), probe (s[2]));
}

TEST (HelpOverlay, StartupBoxTogglesTheSharedOption)
{
    HelpFixture f;
    juce::TemporaryFile file (".json");
    // A registry and a settings file of the test's own keep the toggles away from the shared
    // settings.
    ShortcutRegistry keys;
    GlobalSettings settings (file.getFile(), keys);
    f.world->settings = &settings;
    const bool before = settings.getShowQuickStartOnOpen();
    f.paint();
    ASSERT_FALSE (f.roll.helpStartupBounds.isEmpty());
    f.press (f.roll.helpStartupBounds.getCentre());
    EXPECT_NE (settings.getShowQuickStartOnOpen(), before);
    EXPECT_TRUE (f.roll.helpOverlayOpen);
    // The second press brings the option back, so both directions are checked whatever its initial
    // value.
    f.press (f.roll.helpStartupBounds.getCentre());
    EXPECT_EQ (settings.getShowQuickStartOnOpen(), before);
    // The settings object is destroyed before the fixture, which was declared first, so the
    // pointer is cleared while its target still exists.
    f.world->settings = nullptr;
}

TEST (HelpOverlay, DoubleClickOnADemoCurveAddsASortedPoint)
{
    HelpFixture f;
    helpTabIndex() = 1;
    f.paint();
    const auto strip = f.roll.helpCurveBounds;
    ASSERT_FALSE (strip.isEmpty());
    auto& item = f.roll.helpCurveItems[1];
    const auto r = helpCurveItemBounds (strip, item);
    const size_t before = item.points.size();
    // Halfway across the item gives x = 0.5, and 1 px below its top edge gives a y just under +1.
    f.roll.onDoubleClick ({ { r.getX() + r.getWidth() * 0.5f, r.getY() + 1.0f }, juce::ModifierKeys::leftButtonModifier, 2 });
    ASSERT_EQ (item.points.size(), before + 1);
    for (size_t i = 1; i < item.points.size(); ++i)
        EXPECT_LE (item.points[i - 1].x, item.points[i].x);
    bool found = false;
    for (const auto& p : item.points)
        if (std::abs (p.x - 0.5f) < 1.0e-4f)
        {
            found = true;
            EXPECT_GT (p.y, 0.5f); // near the top: up to +1
            EXPECT_LE (p.y, 1.0f);
        }
    EXPECT_TRUE (found);
}

TEST (HelpOverlay, DoubleClickInTheStripOffTheItemsChangesNothingBeneath)
{
    HelpFixture f;
    helpTabIndex() = 1;
    f.paint();
    const auto strip = f.roll.helpCurveBounds;
    // A note right under an empty part of the strip (row 1 is empty).
    const juce::Point<float> p (strip.getX() + strip.getWidth() * 0.5f, strip.getY() + strip.getHeight() * 0.3f);
    // A negative index means no demo curve lies under the point.
    ASSERT_LT (helpCurveItemAt (strip, f.roll.helpCurveItems, p), 0);
    const int pitch = f.roll.yToPitch (p.y);
    const double beat = f.roll.xToBeat (p.x);
    // The note runs from one beat before the point to one beat after it, so a double-click that
    // fell through would hit its middle.
    const int id = f.store.addNote (pitch, beat - 1.0, 2.0);
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { id };
    f.roll.activeNoteId = id;
    std::vector<size_t> counts;
    for (const auto& i : f.roll.helpCurveItems)
        counts.push_back (i.points.size());
    f.roll.onDoubleClick ({ p, juce::ModifierKeys::leftButtonModifier, 2 });
    EXPECT_TRUE (f.store.findNote (id)->PP.empty());
    // Adding the note straight to the store must leave no undo step either, so a step found here
    // would come from the double-click.
    EXPECT_FALSE (f.store.canUndo());
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ (f.roll.helpCurveItems[i].points.size(), counts[i]);
}
