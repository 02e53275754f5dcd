/*
 * Answers presses and double clicks on the open help card. A point is taken back to the card's
 * natural place, tested against the card as a whole and then against its controls in turn. The
 * outcome goes to the roll, the shared tab index, the stored options or the skin manager, and a
 * repaint then refreshes the rectangles.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/SkinManager.h"
#include "pianoroll/panels/HelpOverlay.h"

#include <algorithm>

// Presses on the help card as last painted (its rectangles where its layout puts them; a press
// is taken back to that place from where the card's fit shows it), and the double click that
// adds a point to one of the Curves tab's demo curves.

namespace vt::roll
{
namespace
{
bool hits (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (p);
}
} // namespace

bool pressHelpOverlay (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.helpOverlayOpen)
        return false;
    const auto p = fitHelpOverlay (roll).toNaturalOrOff (e.position);
    // Past this test each path returns true, so a press on a bare part of the card is claimed too.
    if (! hits (roll.helpPanelBounds, p))
        return false;
    if (hits (roll.helpCloseBounds, p))
    {
        roll.helpOverlayOpen = false;
        roll.repaint();
        return true;
    }
    for (size_t i = 0; i < roll.helpTabBounds.size(); ++i)
        if (hits (roll.helpTabBounds[i], p))
        {
            // The tab has to change first: the fit on the next line reads it to find the new
            // content's end.
            helpTabIndex() = static_cast<int> (i);
            roll.cardScroll[RollLayer::helpOverlay] = fitHelpOverlay (roll).scroll; // no further than this tab's end
            roll.repaint();
            return true;
        }
    auto& env = roll.getEnvironment();
    if (hits (roll.helpStartupBounds, p))
    {
        env.storeGlobalOption (RollOption::showQuickStartOnOpen, env.globalOptions().showQuickStartOnOpen ? 0.0 : 1.0);
        roll.repaint();
        return true;
    }
    if (hits (roll.helpThemeToggleBounds, p))
    {
        auto& skins = SkinManager::getInstance();
        // A dark background takes skin 1, a light one skin 0. The copy comes before the switch, so
        // the custom slot is filled when it is selected.
        skins.copySkinToCustom (roll.currentBackgroundColour().getBrightness() < 0.5f ? 1 : 0);
        skins.setCurrentIndex (skins.getCustomIndex());
        roll.repaint();
        if (auto* top = roll.getTopLevelComponent(); top != nullptr && top != &roll)
            top->repaint();
        return true;
    }
    static constexpr std::array<int, 3> percents { 100, 125, 150 };
    for (size_t i = 0; i < 3; ++i)
        if (hits (roll.helpScaleButtonBounds[i], p))
        {
            roll.applyUiScale (percents[i]);
            roll.repaint();
            return true;
        }
    return true;
}

bool doubleClickHelpCurves (PianoRollEditor& roll, juce::Point<float> shownPoint)
{
    if (! roll.helpOverlayOpen)
        return false;
    const auto a = roll.helpCurveBounds;
    const auto p = fitHelpOverlay (roll).toNaturalOrOff (shownPoint);
    if (! hits (a, p))
        return false;
    const int i = helpCurveItemAt (a, roll.helpCurveItems, p);
    if (i < 0)
        return true;
    auto& item = roll.helpCurveItems[static_cast<size_t> (i)];
    const auto r = helpCurveItemBounds (a, item);
    const float x = r.getWidth() > 0.0f ? std::clamp ((p.x - r.getX()) / r.getWidth(), 0.0f, 1.0f) : 0.0f;
    // Reverses paintCurveItem: in a bar 15 px high, a click 3 px above the middle gives 3 / 6 =
    // 0.5, and distances beyond 6 px are held at 1 or -1.
    const float y = std::clamp (-(p.y - (r.getY() + r.getHeight() / 2.0f)) / (r.getHeight() * 0.4f), -1.0f, 1.0f);
    item.points.push_back ({ x, y });
    // The painter needs ascending x. Because the sort is stable, the new point lands after an
    // existing one with the same x.
    std::stable_sort (item.points.begin(), item.points.end(), [] (auto l, auto rr) { return l.x < rr.x; });
    roll.repaint();
    return true;
}
} // namespace vt::roll
