/*
 * Turns the pattern browser's area, tags, result count and scroll into rectangles, without drawing
 * or keeping state. It works from the top down: the search field, then wrapped tag chips, then a
 * two-column grid of cards with two buttons pinned to the bottom edge. The height the chips take
 * decides where the cards begin. With no results it returns early with two text lines in place of
 * cards and buttons.
 */
#include "pianoroll/panels/PatternBrowserLayout.h"

#include <algorithm>

namespace vt::roll
{
PatternBrowserLayout layoutPatternBrowser (juce::Rectangle<float> area, const std::vector<juce::String>& tags,
                                           const juce::String& tagFilter, int results, float scroll,
                                           const std::function<float (const juce::String&, bool semiBold)>& width)
{
    PatternBrowserLayout l;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), B = area.getBottom();
    l.search = { x, y, w, 24.0f };
    float top = y + 30.0f;
    if (! tags.empty())
    {
        float cx = x, rowTop = y + 30.0f;
        const float allWidth = width ("All", tagFilter.isEmpty()) + 16.0f;
        l.chips.push_back ({ { cx, rowTop, allWidth, 24.0f }, {} });
        cx += allWidth + 5.0f;
        for (const auto& tag : tags)
        {
            const float cw = width (tag, tag.equalsIgnoreCase (tagFilter)) + 16.0f;
            // A chip that would cross the right edge starts a new row 27 lower. With w 200, a 60
            // wide chip at offset 150 would reach 210, so it wraps.
            if (cx + cw > x + w)
            {
                cx = x;
                rowTop += 27.0f;
            }
            l.chips.push_back ({ { cx, rowTop, cw, 24.0f }, tag });
            cx += cw + 5.0f;
        }
        top = rowTop + 32.0f;
    }
    l.cardsTop = top;
    if (results <= 0)
    {
        l.emptyNote = { x, top + 20.0f, w, 20.0f };
        l.emptyHint = { x, top + 42.0f, w, 16.0f };
        l.contentBottom = l.emptyHint.getBottom();
        return l;
    }
    l.visibleHeight = B - top - 58.0f;
    l.cardWidth = (w - 8.0f) / 2.0f;
    // Adding one before halving gives an odd last card its own row: 5 results make 3 rows, 384
    // high.
    l.contentHeight = static_cast<float> ((results + 1) / 2) * 128.0f;
    l.list = { x, top, w, std::max (0.0f, l.visibleHeight) };
    l.maxScroll = std::max (0.0f, l.contentHeight - l.visibleHeight);
    for (int i = 0; i < results; ++i)
        l.cards.push_back ({ x + (l.cardWidth + 8.0f) * static_cast<float> (i % 2), top + 128.0f * static_cast<float> (i / 2) - scroll,
                             l.cardWidth, 120.0f });
    // The two buttons and the 6 gap fill 85 % of the width, centred: w 200 gives 82 each, starting
    // 15 in.
    const float bw = (w * 0.85f - 6.0f) / 2.0f;
    l.openFolder = { x + (w - w * 0.85f) / 2.0f, B - 36.0f, bw, 28.0f };
    l.rescan = l.openFolder.withX (l.openFolder.getRight() + 6.0f);
    l.contentBottom = l.openFolder.getBottom();
    return l;
}
} // namespace vt::roll
