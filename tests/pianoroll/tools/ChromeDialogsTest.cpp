/*
 * Checks the clean-up of typed row names and the way from the grid button's menu to the keyboard
 * dialog. ChromeFixture captures the menu instead of showing it, so a test presses the button and
 * then calls menuDone with an item's id, as if the musician had picked it.
 */
#include "pianoroll/panels/KeyboardMidiDialog.h"
#include "pianoroll/tools/ChromePressTestSupport.h"
#include "pianoroll/tools/ScaleAndRowMenus.h"
#include "pianoroll/tools/ToolbarMenus.h"

#include <gtest/gtest.h>

using vt::test::ChromeFixture;
using vt::test::menuItems;
namespace menus = vt::roll::menus;

TEST (ChromeDialogs, RowNamesAreTrimmedAndCut)
{
    EXPECT_EQ (menus::cleanRowName ("  Snare  "), "Snare");
    // Forty copies of "ab" make 80 characters, of which 32 are kept.
    EXPECT_EQ (menus::cleanRowName (juce::String::repeatedString ("ab", 40)).length(), 32);
    EXPECT_EQ (menus::cleanRowName ("   "), "");
}

TEST (ChromeDialogs, ComputerKeyboardItemOpensTheKeyboardDialogInsideTheRoll)
{
    ChromeFixture f;
    ASSERT_EQ (f.roll.keyboardMidiDialog, nullptr);
    f.pressAt (f.roll.gridButtonBounds);
    // menuDone is only set once a menu has been presented, so this must hold before it is called.
    ASSERT_EQ (f.menusShown, 1);
    f.menuDone (menus::gridComputerKeyboard);
    ASSERT_NE (f.roll.keyboardMidiDialog, nullptr);
    EXPECT_EQ (f.roll.keyboardMidiDialog->getParentComponent(), &f.roll);
    EXPECT_TRUE (f.roll.keyboardMidiDialog->isVisible());
    EXPECT_FALSE (f.roll.keyboardMidiDialog->isOnDesktop()) << "no window of its own";
}
