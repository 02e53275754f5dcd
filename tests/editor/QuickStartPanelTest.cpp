#include "editor/QuickStartPanel.h"

#include <gtest/gtest.h>

#include <map>

using vt::editor::QuickStartHit;

namespace
{
/** Every hit the window's pixels reach, with the bounds of the pixels that reach it. */
std::map<QuickStartHit, juce::Rectangle<int>> hitsOver (int W, int H, float scale)
{
    std::map<QuickStartHit, juce::Rectangle<int>> found;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const auto hit = vt::editor::hitTestQuickStart (static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f, W, H, scale);
            auto [it, fresh] = found.try_emplace (hit, x, y, 1, 1);
            if (! fresh)
                it->second = it->second.getUnion ({ x, y, 1, 1 });
        }
    return found;
}
} // namespace

// The panel keeps its size in a window that holds it, and shrinks to fit one that does not
// (a window that shrank around a small hosted editor): "Got it" and the box stay reachable.
TEST (QuickStartPanel, ButtonAndBoxStayInsideTheWindow)
{
    struct Case
    {
        int w, h;
        float scale;
    };
    for (const auto& c : { Case { 1400, 900, 1.0f }, Case { 900, 380, 1.0f }, Case { 420, 700, 1.0f }, Case { 1000, 700, 1.5f } })
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h) + " at " + juce::String (c.scale));
        const auto hits = hitsOver (c.w, c.h, c.scale);
        ASSERT_TRUE (hits.count (QuickStartHit::gotIt));
        ASSERT_TRUE (hits.count (QuickStartHit::dontShowBox));
        ASSERT_TRUE (hits.count (QuickStartHit::outside)) << "a margin closes it";
        const auto button = hits.at (QuickStartHit::gotIt);
        EXPECT_GE (button.getWidth(), 40);
        EXPECT_GE (button.getHeight(), 12);
        EXPECT_LT (button.getBottom(), c.h - 4) << "the button is whole, above the window's edge";
        EXPECT_LT (button.getRight(), c.w - 4);
    }
    // A window that holds the panel: it keeps its size and place.
    const float px = (1400 - 560) / 2.0f, py = (900 - 520) / 2.0f;
    EXPECT_EQ (vt::editor::hitTestQuickStart (px + 560 - 32 - 1, py + 520 - 32 - 1, 1400, 900, 1.0f), QuickStartHit::gotIt);
    EXPECT_EQ (vt::editor::hitTestQuickStart (px + 560 - 32 + 1, py + 520 - 32 - 1, 1400, 900, 1.0f), QuickStartHit::panel);
}
