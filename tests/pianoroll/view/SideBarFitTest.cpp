#include "pianoroll/tools/ChromePressTestSupport.h"
#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/ChromeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The side action bar and the link and "?" corner buttons share the grid's right edge. Whatever
// the window's size and the expression drawer's state, no two of them may overlap, each must lie
// inside the grid (below it the drawer covers it), and a press lands on the button drawn there.

namespace
{
using Rect = juce::Rectangle<float>;
using Named = std::vector<std::pair<std::string, Rect>>;

/** Every rectangle of a layout, the second flip button's full slide-out included. */
Named allButtons (const vt::roll::SideBarLayout& l)
{
    Named out;
    for (size_t i = 0; i < l.quick.size(); ++i)
        out.emplace_back ("quick" + std::to_string (i), l.quick[i]);
    out.emplace_back ("flip1", l.flip1);
    out.emplace_back ("flip2", l.flip2);
    out.emplace_back ("toggle", l.toggle);
    out.emplace_back ("link", l.link);
    out.emplace_back ("help", l.help);
    return out;
}

/** "" when no two non-empty rectangles overlap and all lie within the area; else the first fault. */
std::string firstFault (const Named& buttons, Rect area)
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const auto& [name, r] = buttons[i];
        if (r.isEmpty())
            continue;
        if (! area.contains (r))
            return name + " lies outside the grid";
        for (size_t j = i + 1; j < buttons.size(); ++j)
            if (! buttons[j].second.isEmpty() && r.intersects (buttons[j].second))
                return name + " overlaps " + buttons[j].first;
    }
    return {};
}
} // namespace

TEST (SideBarFit, NoTwoButtonsOverlapAtAnyGridHeightAndNothingIsDroppedThatFits)
{
    // Widths of the roll from the smallest window up; grid tops at 100 % and 150 %; every grid
    // height from nothing to a tall window, so every drawer height and state is among them.
    for (const float width : { 588.0f, 888.0f, 996.0f, 1988.0f })
        for (const float top : { 100.0f, 126.0f })
            for (float h = 0.0f; h <= 1100.0f; h += 1.0f)
                for (const bool collapsed : { false, true })
                    for (const float flip : { 0.0f, 1.0f }) // at rest: in, or slid fully out
                    {
                        const auto l = vt::roll::sideBarLayout (width, top, top + h, collapsed, flip);
                        auto buttons = allButtons (l);
                        if (! collapsed && ! l.flip1.isEmpty() && l.flip2.isEmpty())
                            buttons.emplace_back ("flip2 slid out", l.flip1.translated (-41.0f, 0.0f));
                        const auto where = "width " + std::to_string (width) + ", top " + std::to_string (top) + ", grid height "
                                           + std::to_string (h) + (collapsed ? ", collapsed" : "") + ", flip " + std::to_string (flip);
                        const auto fault = firstFault (buttons, { 0.0f, top, width, h });
                        ASSERT_TRUE (fault.empty()) << fault << " at " << where;

                        // What has room is there: the column when the grid holds it, the corner
                        // buttons whenever the grid is two buttons tall.
                        if (h >= (collapsed ? 26.0f : 329.0f))
                            ASSERT_FALSE (l.toggle.isEmpty()) << where;
                        if (! collapsed && h >= 329.0f)
                            for (const auto& q : l.quick)
                                ASSERT_FALSE (q.isEmpty()) << where;
                        if (h >= 60.0f)
                            ASSERT_FALSE (l.link.isEmpty() || l.help.isEmpty()) << where;
                        if (h >= 32.0f)
                            ASSERT_FALSE (l.help.isEmpty()) << where;
                    }
}

TEST (SideBarFit, TallGridKeepsTheCornerButtonsInTheBarsColumn)
{
    const auto l = vt::roll::sideBarLayout (1000.0f, 100.0f, 700.0f, false, 0.0f);
    EXPECT_EQ (l.help, Rect (968.0f, 668.0f, 24.0f, 24.0f));
    EXPECT_EQ (l.link, Rect (968.0f, 640.0f, 24.0f, 24.0f));
}

namespace
{
/** A roll of the size it has in a window, with a note selected so every button acts. */
struct FitFixture : vt::test::ChromeFixture
{
    FitFixture (int w, int h) : ChromeFixture (w, h)
    {
        roll.transformLauncher = [this] (const juce::String& name, int, int, int) { launched.push_back (name); };
        note = addNote (60, 0.0, 1.0);
    }
    int note = -1;
    std::vector<juce::String> launched;
};

const char* const launchers[] = { "showRampDialog",   "showPitchLfoDialog", "showStrumDialog", "showJoinSettingsDialog",
                                  "showRhythmDialog", "showUnisonDialog",   "showArpDialog" };
} // namespace

TEST (SideBarFit, InTheRollEachButtonIsPressedWhereItIsDrawnForEverySizeAndDrawerState)
{
    // Roll sizes inside the smallest, the default (1008 x 684) and large windows.
    const std::pair<int, int> sizes[] = { { 588, 346 }, { 788, 500 }, { 996, 630 }, { 1388, 850 }, { 1988, 1146 } };
    struct Drawer
    {
        bool open;
        int height;
    };
    const Drawer drawers[] = { { false, 150 }, { true, 150 }, { true, 250 }, { true, 400 } };
    for (const auto& [w, h] : sizes)
        for (const auto& drawer : drawers)
            for (const bool collapsed : { false, true })
            {
                const auto where = std::to_string (w) + "x" + std::to_string (h) + (drawer.open ? " drawer " + std::to_string (drawer.height) : " drawer closed")
                                   + (collapsed ? ", bar collapsed" : "");
                FitFixture f (w, h);
                f.roll.exprPanelExpanded = drawer.open;
                f.roll.exprPanelHeight = drawer.height;
                f.roll.quickBarCollapsed = collapsed;
                f.roll.selectedNoteIds = { f.note };
                f.roll.activeNoteId = f.note;
                const auto image = vt::test::paintToImage (f.roll, w, h);

                // The rectangles the painters recorded are the layout's, and they are apart.
                const auto l = f.roll.currentSideBarLayout();
                for (size_t i = 0; i < 7; ++i)
                    ASSERT_EQ (f.roll.quickBarButtonBounds[i], l.quick[i]) << where;
                ASSERT_EQ (f.roll.quickBarButtonBounds[7], l.toggle) << where;
                ASSERT_EQ (f.roll.linkButtonBounds, l.link) << where;
                ASSERT_EQ (f.roll.helpButtonBounds, l.help) << where;
                const auto fault = firstFault (allButtons (l), f.roll.getGridBounds());
                ASSERT_TRUE (fault.empty()) << fault << " in " << where;

                // The "?" is drawn in the accent colour; no action button shows any of it.
                if (! l.help.isEmpty())
                    EXPECT_GT (vt::test::countPixels (image, l.help, vt::test::isAccent), 0) << where;
                for (const auto& q : l.quick)
                    if (! q.isEmpty())
                        EXPECT_EQ (vt::test::countPixels (image, q.reduced (1.0f), vt::test::isAccent), 0) << where;

                // Each drawn button answers a press at its centre with its own action.
                for (size_t i = 0; i < 7; ++i)
                    if (! l.quick[i].isEmpty())
                    {
                        f.launched.clear();
                        f.pressAt (l.quick[i]);
                        ASSERT_EQ (f.launched, std::vector<juce::String> { launchers[i] }) << "action " << i << " in " << where;
                    }
                if (! l.link.isEmpty())
                {
                    f.pressAt (l.link);
                    EXPECT_TRUE (f.roll.linkPanelOpen) << where;
                    f.roll.linkPanelOpen = false;
                }
                if (! l.help.isEmpty())
                {
                    f.launched.clear();
                    f.pressAt (l.help);
                    EXPECT_TRUE (f.roll.helpOverlayOpen) << where;
                    EXPECT_TRUE (f.launched.empty()) << where;
                    f.roll.helpOverlayOpen = false;
                }
                if (! l.toggle.isEmpty())
                {
                    f.pressAt (l.toggle);
                    EXPECT_NE (f.roll.quickBarCollapsed, collapsed) << where;
                }
            }
}

TEST (SideBarFit, AGridShorterThanTheBarScrollsItByRowsUntilEveryButtonHasBeenShown)
{
    for (const float width : { 588.0f, 888.0f })
        for (const float top : { 100.0f, 126.0f })
            for (float h = 0.0f; h <= 400.0f; h += 1.0f)
                for (const float flip : { 0.0f, 1.0f })
                {
                    const auto where = "width " + std::to_string (width) + ", top " + std::to_string (top) + ", grid height "
                                       + std::to_string (h) + ", flip " + std::to_string (flip);
                    const auto still = vt::roll::sideBarLayout (width, top, top + h, false, flip);
                    if (h >= 329.0f)
                    {
                        ASSERT_EQ (still.maxScrollRows, 0) << where;
                        ASSERT_TRUE (still.scrollArea.isEmpty()) << where;
                        continue;
                    }
                    ASSERT_GT (still.maxScrollRows, 0) << where;
                    ASSERT_EQ (vt::roll::sideBarLayout (width, top, top + h, true, flip, 3).maxScrollRows, 0) << "collapsed: " << where;

                    // Every row the wheel can reach, and past both ends (clamped there).
                    std::vector<bool> shown (9, false);
                    for (int rows = -1; rows <= still.maxScrollRows + 1; ++rows)
                    {
                        const auto l = vt::roll::sideBarLayout (width, top, top + h, false, flip, rows);
                        ASSERT_EQ (l.scrollRows, std::clamp (rows, 0, still.maxScrollRows)) << where;
                        auto buttons = allButtons (l);
                        if (! l.flip1.isEmpty() && l.flip2.isEmpty())
                            buttons.emplace_back ("flip2 slid out", l.flip1.translated (-41.0f, 0.0f));
                        const auto fault = firstFault (buttons, { 0.0f, top, width, h });
                        ASSERT_TRUE (fault.empty()) << fault << " at " << where << ", rows " << rows;
                        // The corner buttons stay where they are while the bar scrolls beside them.
                        ASSERT_EQ (l.link, still.link) << where << ", rows " << rows;
                        ASSERT_EQ (l.help, still.help) << where << ", rows " << rows;
                        if (! l.scrollThumb.isEmpty())
                        {
                            ASSERT_TRUE (l.scrollArea.contains (l.scrollThumb)) << where;
                        }
                        for (size_t i = 0; i < 7; ++i)
                            shown[i] = shown[i] || ! l.quick[i].isEmpty();
                        shown[7] = shown[7] || ! l.flip1.isEmpty();
                        shown[8] = shown[8] || ! l.toggle.isEmpty();
                    }
                    // A grid a button and its margins tall shows each of them in turn.
                    if (h >= 41.0f)
                    {
                        for (size_t i = 0; i < shown.size(); ++i)
                            ASSERT_TRUE (shown[i]) << "button " << i << " never shown at " << where;
                    }
                }
}

TEST (SideBarFit, InTheSmallestWindowsTheWheelOverTheBarBringsEveryButtonToWhereItIsPressed)
{
    // The roll in the smallest window of each UI scale (600 x 400, 750 x 500, 900 x 600), with
    // the expression drawer closed and opened (at 900 x 600 the whole bar fits above the closed
    // drawer).
    struct Case
    {
        int w, h, percent;
        bool drawer;
    };
    for (const auto c : { Case { 588, 346, 100, false }, Case { 738, 434, 125, false }, Case { 588, 346, 100, true },
                          Case { 738, 434, 125, true }, Case { 888, 522, 150, true } })
    {
        const auto where = std::to_string (c.w) + "x" + std::to_string (c.h) + " at " + std::to_string (c.percent) + " %"
                           + (c.drawer ? ", drawer open" : "");
        FitFixture f (c.w, c.h);
        f.world->options.uiScalePercent = c.percent;
        f.roll.exprPanelExpanded = c.drawer;
        f.roll.selectedNoteIds = { f.note };
        f.roll.activeNoteId = f.note;
        f.paint();
        const auto grid = f.roll.getGridBounds();
        ASSERT_TRUE (f.roll.quickBarButtonBounds[7].isEmpty()) << "the whole bar fits: nothing to scroll in " << where;

        const auto wheelOverBar = [&f, &grid] (bool down) {
            f.roll.applyWheel ({ { grid.getRight() - 20.0f, grid.getCentreY() }, {}, 1 }, 0.0f, down ? -0.12f : 0.12f);
            f.paint();
        };
        const float scrollY = f.roll.scrollY, scrollX = f.roll.scrollX;
        std::vector<bool> pressed (7, false);
        bool flipShown = false, toggleShown = false;
        for (int turn = 0; turn < 12; ++turn)
        {
            for (size_t i = 0; i < 7; ++i)
                if (const auto r = f.roll.quickBarButtonBounds[i]; ! r.isEmpty())
                {
                    f.launched.clear();
                    f.pressAt (r);
                    ASSERT_EQ (f.launched, std::vector<juce::String> { launchers[i] }) << "action " << i << " in " << where;
                    pressed[i] = true;
                }
            if (const auto r = f.roll.flipButtonBounds[0]; ! r.isEmpty())
            {
                f.roll.onMove (f.hover (r.getCentreX(), r.getCentreY()));
                EXPECT_TRUE (f.roll.hoverHintText.startsWith ("Flip ")) << f.roll.hoverHintText << " in " << where;
                f.roll.onMove (f.hover (grid.getCentreX(), grid.getCentreY()));
                flipShown = true;
            }
            toggleShown = toggleShown || ! f.roll.quickBarButtonBounds[7].isEmpty();
            wheelOverBar (true);
        }
        EXPECT_EQ (f.roll.scrollY, scrollY) << "the wheel over the bar leaves the roll where it is, " << where;
        EXPECT_EQ (f.roll.scrollX, scrollX) << where;
        for (size_t i = 0; i < 7; ++i)
            EXPECT_TRUE (pressed[i]) << "action " << i << " never reached in " << where;
        EXPECT_TRUE (flipShown) << where;
        ASSERT_TRUE (toggleShown) << where;

        // Scrolled to its end, the bar shows its collapse toggle, which still collapses it.
        f.pressAt (f.roll.quickBarButtonBounds[7]);
        EXPECT_TRUE (f.roll.quickBarCollapsed) << where;
        f.paint();
        f.pressAt (f.roll.quickBarButtonBounds[7]);
        ASSERT_FALSE (f.roll.quickBarCollapsed) << where;

        // And back up, to Ramp at the top; the wheel over the grid beside the bar still scrolls the roll.
        for (int turn = 0; turn < 12; ++turn)
            wheelOverBar (false);
        EXPECT_EQ (f.roll.quickBarButtonBounds[0], f.roll.currentSideBarLayout().quick[0]) << where;
        EXPECT_EQ (f.roll.quickBarButtonBounds[0].getY(), grid.getY() + 8.0f) << where;
        f.roll.applyWheel ({ { grid.getRight() - 80.0f, grid.getCentreY() }, {}, 1 }, 0.0f, -0.12f);
        EXPECT_NE (f.roll.scrollY, scrollY) << where;
    }
}
