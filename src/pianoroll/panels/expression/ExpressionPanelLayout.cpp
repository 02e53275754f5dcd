#include "pianoroll/panels/expression/ExpressionPanelLayout.h"

#include <algorithm>
#include <cmath>

namespace vt::roll::expr
{
bool hits (juce::Rectangle<float> r, juce::Point<float> p) noexcept
{
    return ! r.isEmpty() && p.x >= r.getX() && p.x <= r.getRight() && p.y >= r.getY() && p.y <= r.getBottom();
}

bool PanelLayout::onResizeEdge (juce::Point<float> p) const noexcept
{
    return expanded && std::abs (p.y - header.getY()) < 5.0f;
}

bool PanelLayout::inHeader (juce::Point<float> p) const noexcept
{
    return p.y >= header.getY() && p.y < header.getBottom() && p.x >= 0.0f && p.x < header.getRight();
}

bool PanelLayout::inRuler (juce::Point<float> p) const noexcept
{
    return expanded && p.x >= ruler.getX() && p.x <= ruler.getRight() && p.y >= ruler.getY() && p.y < ruler.getBottom();
}

namespace
{
/** The widths the expanded header's tabs are given and how many CC tabs it shows. */
struct TabFit
{
    float laneW = 0.0f, laneStep = 0.0f, ccW = 76.0f, ccStep = 80.0f;
    int ccShown = 0;
    float plusX = 0.0f;
};

constexpr float rowGap = 8.0f;  ///< the least room between the row's left items and its right buttons
constexpr float minCcTabW = 40.0f;

/** The tabs at their own widths when the row has room (the "+" after every lane, as always);
    otherwise they narrow, their names shortened with an ellipsis. What gives way, in order:
    all tabs narrow together, the lane tabs down to 44 px and the CC tabs down to 40 px (times
    the scale for the lane tabs); then CC tabs are left out, the last first. The four lane tabs
    always stay. `room` is the width from the first tab to where the "+" (and the velocity
    lane's Strike and Release after it) must end. */
TabFit fitTabs (float tabsX, float room, float tail, float s, int laneCount)
{
    TabFit f;
    const int shown = std::min (laneCount, PanelLayout::maxCcTabs);
    f.laneW = std::floor (86.0f * s);
    f.laneStep = 86.0f * s + 4.0f;
    f.ccShown = shown;
    const float natural = 4.0f * f.laneStep + 80.0f * static_cast<float> (laneCount) + tail;
    if (natural <= room)
    {
        f.plusX = tabsX + 4.0f * f.laneStep + 80.0f * static_cast<float> (laneCount);
        return f;
    }
    const float minLaneW = std::floor (44.0f * s);
    for (int k = shown; k >= 0; --k)
    {
        const float forTabs = room - tail - 4.0f * (4.0f + static_cast<float> (k));
        const float share = forTabs / (4.0f * 86.0f * s + 76.0f * static_cast<float> (k));
        const float laneW = std::clamp (std::floor (86.0f * s * share), minLaneW, std::floor (86.0f * s));
        const float ccW = k > 0 ? std::min (76.0f, std::floor ((forTabs - 4.0f * laneW) / static_cast<float> (k))) : minCcTabW;
        if (ccW >= minCcTabW || k == 0)
        {
            f.laneW = laneW;
            f.laneStep = laneW + 4.0f;
            f.ccW = ccW;
            f.ccStep = ccW + 4.0f;
            f.ccShown = k;
            f.plusX = tabsX + 4.0f * f.laneStep + f.ccStep * static_cast<float> (k);
            return f;
        }
    }
    return f;
}
} // namespace

PanelLayout panelLayout (const PanelLayoutInputs& in)
{
    PanelLayout l;
    const float s = std::clamp (in.scale, 1.0f, 1.5f);
    const float top = in.panelTop, cH = in.collapsedHeight, W = in.width;
    l.expanded = in.expanded;
    l.header = { 0.0f, top, W, cH };
    const float titleX = std::floor (8.0f * s);
    l.title = { titleX, top, std::floor (in.titleWidth + 4.0f), cH };
    const float arrowX = std::floor (8.0f * s + in.titleWidth + 4.0f + 2.0f * s);
    l.arrow = { arrowX, top, std::floor (20.0f * s), cH };
    l.headerRight = arrowX + 20.0f * s;
    if (! in.expanded)
        return l;

    // The buttons at the right end first: the tabs take the room left of them.
    const float btnY = top + (cH - 20.0f) * 0.5f;
    const bool velocity = in.laneMode == 0;
    if (velocity)
        l.rec = { W - 52.0f, btnY, 44.0f, 20.0f };
    else
    {
        l.snap = { W - 52.0f, btnY, 44.0f, 20.0f };
        float x = l.snap.getX();
        if (in.laneMode == 4)
            l.lock = { x -= 50.0f, btnY, 44.0f, 20.0f };
        l.rec = { x - 50.0f, btnY, 44.0f, 20.0f };
        l.simp = { l.rec.getX() - 44.0f, btnY, 40.0f, 20.0f };
    }
    const float rightStart = velocity ? l.rec.getX() : l.simp.getX();

    const float tabsX = 30.0f * s + in.titleWidth + 8.0f;
    const float tail = velocity ? 148.0f : 28.0f; // "+", then Strike and Release
    const auto fit = fitTabs (tabsX, rightStart - rowGap - tabsX, tail, s, std::max (0, in.laneCount));
    const float tabY = top + (cH - 22.0f) * 0.5f;
    for (size_t i = 0; i < l.laneTabs.size(); ++i)
        l.laneTabs[i] = { tabsX + static_cast<float> (i) * fit.laneStep, tabY, fit.laneW, 22.0f };
    const float lanesX = tabsX + 4.0f * fit.laneStep;
    for (int j = 0; j < fit.ccShown; ++j)
        l.ccTabs.push_back ({ lanesX + fit.ccStep * static_cast<float> (j), tabY, fit.ccW, 22.0f });
    l.addTab = { fit.plusX, tabY, 28.0f, 22.0f };
    l.headerRight = fit.plusX + 28.0f;
    if (velocity)
    {
        l.strike = { fit.plusX + 40.0f, btnY, 52.0f, 20.0f };
        l.release = { fit.plusX + 96.0f, btnY, 52.0f, 20.0f };
        l.headerRight = l.release.getRight();
    }

    l.ruler = { in.keyboardWidth, in.height - in.valueHeight - 18.0f, W - in.keyboardWidth, 18.0f };
    l.value = { in.keyboardWidth, in.height - in.valueHeight, W - in.keyboardWidth, in.valueHeight };
    return l;
}
} // namespace vt::roll::expr
