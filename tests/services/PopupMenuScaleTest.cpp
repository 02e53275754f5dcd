// Our popup menus at the interface scale: at 125 % and 150 % every row, separator, header and
// the text in them grow by the scale, the menu still opens where it was asked to; at 100 % it
// is the framework's own menu.
#include "platform/ScaledMenuLook.h"
#include "services/GlobalSettings.h"
#include "services/PopupClosing.h"
#include "support/DesktopWindows.h"
#include "support/PumpUntil.h"
#include "support/SharedSettingsGuards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr vt::test::PumpUntil menuPumpUntil { 10000 };

juce::Component* openScaledMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && c->getName() == "menu")
            return c;
    return nullptr;
}

/** How tall the ink of the text drawn in a row of a snapshot is: the rows that hold pixels
    far from the row's background (taken at its top-left corner), from the first to the last. */
int menuTextInkHeight (const juce::Image& image, juce::Rectangle<int> row)
{
    const auto background = image.getPixelAt (row.getX() + 1, row.getY() + 1);
    const auto differs = [&background] (juce::Colour c) {
        return std::abs (c.getBrightness() - background.getBrightness()) > 0.35f;
    };
    int first = -1, last = -1;
    for (int y = row.getY(); y < row.getBottom(); ++y)
        for (int x = row.getX(); x < row.getRight(); ++x)
            if (differs (image.getPixelAt (x, y)))
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

struct ShownScaledMenu
{
    juce::Rectangle<int> bounds;   ///< on the screen
    std::vector<int> rowHeights;   ///< header, item, separator, item with a submenu
    int textInk = 0;               ///< of the plain item's text
};

ShownScaledMenu showScaledMenuAt (juce::Component& owner, int percent, juce::Point<int> anchor)
{
    GlobalSettings::getInstance().setUiScale (percent);
    juce::PopupMenu sub;
    sub.addItem (10, "Inside");
    juce::PopupMenu menu;
    menu.addSectionHeader ("HEADER");
    menu.addItem (1, "Hg Plain item");
    menu.addSeparator();
    menu.addSubMenu ("More", sub);
    int chosen = -1;
    vt::ui::showMenuRepaintingBehind (
        menu, juce::PopupMenu::Options().withTargetComponent (&owner).withTargetScreenArea ({ anchor.x, anchor.y, 1, 1 }),
        [&chosen] (int id) { chosen = id; });
    ShownScaledMenu shown;
    if (! menuPumpUntil ([] { return openScaledMenuWindow() != nullptr; }))
        return shown;
    auto* window = openScaledMenuWindow();
    shown.bounds = window->getScreenBounds();
    for (auto* item : window->getChildren())
        if (item->isVisible())
            shown.rowHeights.push_back (item->getHeight());
    const auto snapshot = window->createComponentSnapshot (window->getLocalBounds());
    if (window->getNumChildComponents() > 1)
        shown.textInk = menuTextInkHeight (snapshot, window->getChildComponent (1)->getBounds());
    juce::PopupMenu::dismissAllActiveMenus();
    menuPumpUntil ([&chosen] { return chosen == 0 && openScaledMenuWindow() == nullptr; });
    return shown;
}
} // namespace

TEST (PopupMenuScale, MenusGrowWithTheInterfaceScaleAndOpenAtTheirAnchor)
{
    VT_SKIP_WITHOUT_DESKTOP()
    vt::test::ScopedGlobalSettings keepSettings;
    juce::Component owner;
    owner.setBounds (40, 40, 500, 400);
    ASSERT_TRUE (vt::test::showOnDesktop (owner));
    const auto anchor = owner.getScreenPosition() + juce::Point<int> (30, 30);

    const auto base = showScaledMenuAt (owner, 100, anchor);
    ASSERT_EQ (base.rowHeights.size(), 4u) << "header, item, separator, submenu";

    // At 100 % the menu is the framework's own: rows as its default look measures them.
    juce::LookAndFeel_V4 framework;
    int w = 0, plainHeight = 0, separatorHeight = 0;
    framework.getIdealPopupMenuItemSize ("Hg Plain item", false, 0, w, plainHeight);
    framework.getIdealPopupMenuItemSize ({}, true, 0, w, separatorHeight);
    EXPECT_EQ (base.rowHeights[1], plainHeight);
    EXPECT_EQ (base.rowHeights[2], separatorHeight);

    for (const int percent : { 125, 150 })
    {
        SCOPED_TRACE (juce::String (percent) + " %");
        const float s = static_cast<float> (percent) / 100.0f;
        const auto scaled = showScaledMenuAt (owner, percent, anchor);
        ASSERT_EQ (scaled.rowHeights.size(), base.rowHeights.size());
        for (size_t i = 0; i < base.rowHeights.size(); ++i)
            EXPECT_NEAR (scaled.rowHeights[i], s * static_cast<float> (base.rowHeights[i]), 1.5f) << "row " << i;
        EXPECT_NEAR (scaled.bounds.getHeight(), s * static_cast<float> (base.bounds.getHeight()), 4.0f);
        EXPECT_GT (scaled.bounds.getWidth(), base.bounds.getWidth());
        // The text itself is drawn larger, not only its row.
        ASSERT_GT (base.textInk, 0);
        EXPECT_NEAR (scaled.textInk, s * static_cast<float> (base.textInk), 2.0f);
        // Opened at the anchor as at 100 %: the larger menu is placed in screen pixels.
        EXPECT_EQ (scaled.bounds.getPosition(), base.bounds.getPosition());
    }
}

// A menu's minimum width (the snapping menu asks for one) grows with the scale too.
TEST (PopupMenuScale, OptionsGrowTheirMinimumWidthAndRowHeight)
{
    const auto options = juce::PopupMenu::Options().withMinimumWidth (180).withStandardItemHeight (20);
    const auto at150 = vt::ui::withInterfaceScale (options, 1.5f);
    EXPECT_EQ (at150.getMinimumWidth(), 270);
    EXPECT_EQ (at150.getStandardItemHeight(), 30);
    const auto at100 = vt::ui::withInterfaceScale (options, 1.0f);
    EXPECT_EQ (at100.getMinimumWidth(), 180);
    EXPECT_EQ (at100.getStandardItemHeight(), 20);
}
