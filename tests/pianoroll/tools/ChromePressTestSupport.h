#pragma once
#include "pianoroll/tools/PointerTestSupport.h"
#include "support/PaintToImage.h"

#include <map>
#include <vector>

namespace vt::test
{
/** One popup item as a test sees it. */
struct MenuItemView
{
    int id = 0;
    juce::String text;
    bool enabled = true, ticked = false;
    const juce::PopupMenu* subMenu = nullptr;
};

/** The items of one level of a menu, separators left out. */
inline std::vector<MenuItemView> menuItems (const juce::PopupMenu& menu)
{
    std::vector<MenuItemView> items;
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.subMenu.get() });
    }
    return items;
}

inline const MenuItemView* findItem (const std::vector<MenuItemView>& items, const juce::String& prefix)
{
    for (const auto& i : items)
        if (i.text.startsWith (prefix))
            return &i;
    return nullptr;
}

/** A roll as wide as the standalone window (every toolbar group shown), painted once so
    the buttons have their rectangles; menus and prompts are captured, not shown. */
struct ChromeFixture : PointerFixture
{
    explicit ChromeFixture (int width = 1400, int height = 800)
    {
        roll.setSize (width, height);
        roll.menuPresenter = [this] (const juce::PopupMenu& m, juce::Point<int>, int minWidth, std::function<void (int)> done) {
            shownMenu = m;
            shownMinWidth = minWidth;
            menuDone = std::move (done);
            ++menusShown;
        };
        roll.textPrompter = [this] (const juce::String& title, const juce::String&, const juce::String&, std::function<void (const juce::String&)> done) {
            promptTitle = title;
            promptDone = std::move (done);
        };
        paint();
    }

    /** The roll painted whole, for where it lays out what it paints; no pixel is filled, as
        none is read. */
    void paint() { paintWithoutPixels (roll); }
    void pressAt (juce::Rectangle<float> r, juce::ModifierKeys m = {}) { click (r.getCentreX(), r.getCentreY(), m); }

    juce::PopupMenu shownMenu;
    int shownMinWidth = 0, menusShown = 0;
    std::function<void (int)> menuDone;
    juce::String promptTitle;
    std::function<void (const juce::String&)> promptDone;
};
} // namespace vt::test
