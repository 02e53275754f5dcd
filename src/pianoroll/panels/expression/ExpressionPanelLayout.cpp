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

    const float tabsX = 30.0f * s + in.titleWidth + 8.0f;
    const float tabW = std::floor (86.0f * s), tabStep = 86.0f * s + 4.0f;
    const float tabY = top + (cH - 22.0f) * 0.5f;
    for (size_t i = 0; i < l.laneTabs.size(); ++i)
        l.laneTabs[i] = { tabsX + static_cast<float> (i) * tabStep, tabY, tabW, 22.0f };
    const float lanesX = tabsX + 4.0f * tabStep;
    const int count = std::max (0, in.laneCount);
    for (int j = 0; j < std::min (count, PanelLayout::maxCcTabs); ++j)
        l.ccTabs.push_back ({ lanesX + 80.0f * static_cast<float> (j), tabY, 76.0f, 22.0f });
    const float plusX = lanesX + 80.0f * static_cast<float> (count);
    l.addTab = { plusX, tabY, 28.0f, 22.0f };
    l.headerRight = plusX + 28.0f;

    const float btnY = top + (cH - 20.0f) * 0.5f;
    if (in.laneMode == 0)
    {
        l.strike = { plusX + 40.0f, btnY, 52.0f, 20.0f };
        l.release = { plusX + 96.0f, btnY, 52.0f, 20.0f };
        l.rec = { W - 52.0f, btnY, 44.0f, 20.0f };
        l.headerRight = l.release.getRight();
    }
    else
    {
        l.snap = { W - 52.0f, btnY, 44.0f, 20.0f };
        float x = l.snap.getX();
        if (in.laneMode == 4)
            l.lock = { x -= 50.0f, btnY, 44.0f, 20.0f };
        l.rec = { x - 50.0f, btnY, 44.0f, 20.0f };
        l.simp = { l.rec.getX() - 44.0f, btnY, 40.0f, 20.0f };
    }

    l.ruler = { in.keyboardWidth, in.height - in.valueHeight - 18.0f, W - in.keyboardWidth, 18.0f };
    l.value = { in.keyboardWidth, in.height - in.valueHeight, W - in.keyboardWidth, in.valueHeight };
    return l;
}
} // namespace vt::roll::expr
