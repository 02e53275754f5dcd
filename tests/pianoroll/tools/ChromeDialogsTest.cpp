#include "pianoroll/panels/KeyboardMidiDialog.h"
#include "pianoroll/tools/ChromePressTestSupport.h"
#include "pianoroll/tools/ScaleAndRowMenus.h"
#include "pianoroll/tools/ToolbarMenus.h"

#include <gtest/gtest.h>

using vt::test::ChromeFixture;
using vt::test::findItem;
using vt::test::menuItems;
namespace menus = vt::roll::menus;

TEST (ChromeDialogs, ScaleButtonOpensTheScaleSettingsAndEachChoiceReachesTheRoll)
{
    ChromeFixture f;
    ASSERT_FALSE (f.roll.scaleButtonBounds.isEmpty());
    f.pressAt (f.roll.scaleButtonBounds);
    ASSERT_EQ (f.menusShown, 1);
    auto items = menuItems (f.shownMenu);
    ASSERT_NE (findItem (items, "Lock to Scale"), nullptr);
    EXPECT_FALSE (findItem (items, "Lock to Scale")->enabled) << "no lock without the highlight";
    EXPECT_FALSE (findItem (items, "Highlight Scale")->ticked);

    // Choosing a root switches the highlight on with it; dismissing changes nothing.
    f.menuDone (0);
    EXPECT_FALSE (f.roll.scaleHighlightOn);
    f.pressAt (f.roll.scaleButtonBounds);
    f.menuDone (menus::scaleRootBase + 7);
    EXPECT_TRUE (f.roll.scaleHighlightOn);
    EXPECT_EQ (f.roll.scaleRoot, 7);

    f.pressAt (f.roll.scaleButtonBounds);
    items = menuItems (f.shownMenu);
    ASSERT_NE (findItem (items, "Root  (G)"), nullptr);
    const auto scales = menuItems (*findItem (items, "Scale  (")->subMenu);
    ASSERT_EQ (scales.size(), 12u);
    EXPECT_TRUE (scales[0].ticked);
    f.menuDone (menus::scaleIndexBase + 11);
    EXPECT_EQ (f.roll.scaleIndex, 11);
    f.pressAt (f.roll.scaleButtonBounds);
    f.menuDone (menus::scaleToggleLock);
    EXPECT_TRUE (f.roll.scaleLock);
    EXPECT_EQ (f.roll.snapPitchToScale (63), 62) << "the lock applies to new pitches: G blues has no D#";

    // A dialog of the editor's own, once set, takes the press instead.
    int dialogs = 0;
    f.roll.showScaleHighlightDialog = [&dialogs] { ++dialogs; };
    f.pressAt (f.roll.scaleButtonBounds);
    EXPECT_EQ (dialogs, 1);
    EXPECT_EQ (f.menusShown, 4);
}

TEST (ChromeDialogs, RowSettingsRenameColourAndResetARow)
{
    ChromeFixture f;
    const int pitch = 64;
    const auto rightPress = [&f, pitch] {
        f.roll.onPress ({ { static_cast<float> (f.roll.keyboardWidth) * 0.5f, f.yAt (pitch) },
                          juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1 });
    };
    rightPress();
    ASSERT_EQ (f.menusShown, 1);
    auto items = menuItems (f.shownMenu);
    ASSERT_NE (findItem (items, "Reset Row"), nullptr);
    EXPECT_FALSE (findItem (items, "Reset Row")->enabled) << "nothing to reset yet";

    f.menuDone (menus::rowRename);
    EXPECT_EQ (f.promptTitle, "Row Name");
    f.promptDone ("  Kick drum  ");
    ASSERT_EQ (f.roll.customNoteSettings.count (pitch), 1u);
    EXPECT_EQ (f.roll.customNoteSettings[pitch].name, "Kick drum");

    rightPress();
    f.menuDone (menus::rowAutoColour);
    EXPECT_TRUE (f.roll.customNoteSettings[pitch].autoCol);

    // Typing the default name back keeps the colour setting but drops the name.
    rightPress();
    f.menuDone (menus::rowRename);
    f.promptDone (f.roll.getNoteName (pitch));
    EXPECT_EQ (f.roll.customNoteSettings[pitch].name, "");
    EXPECT_TRUE (f.roll.customNoteSettings[pitch].autoCol);

    rightPress();
    EXPECT_TRUE (findItem (menuItems (f.shownMenu), "Reset Row")->enabled);
    f.menuDone (menus::rowReset);
    EXPECT_EQ (f.roll.customNoteSettings.count (pitch), 0u);

    // An empty name on a row with nothing else of its own leaves no entry behind.
    rightPress();
    f.menuDone (menus::rowRename);
    f.promptDone ("");
    EXPECT_EQ (f.roll.customNoteSettings.count (pitch), 0u);
}

TEST (ChromeDialogs, RowNamesAreTrimmedAndCut)
{
    EXPECT_EQ (menus::cleanRowName ("  Snare  "), "Snare");
    EXPECT_EQ (menus::cleanRowName (juce::String::repeatedString ("ab", 40)).length(), 32);
    EXPECT_EQ (menus::cleanRowName ("   "), "");
}

TEST (ChromeDialogs, ComputerKeyboardItemOpensTheKeyboardDialogInsideTheRoll)
{
    ChromeFixture f;
    ASSERT_EQ (f.roll.keyboardMidiDialog, nullptr);
    f.pressAt (f.roll.gridButtonBounds);
    ASSERT_EQ (f.menusShown, 1);
    f.menuDone (menus::gridComputerKeyboard);
    ASSERT_NE (f.roll.keyboardMidiDialog, nullptr);
    EXPECT_EQ (f.roll.keyboardMidiDialog->getParentComponent(), &f.roll);
    EXPECT_TRUE (f.roll.keyboardMidiDialog->isVisible());
    EXPECT_FALSE (f.roll.keyboardMidiDialog->isOnDesktop()) << "no window of its own";
}
