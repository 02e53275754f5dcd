#include "pianoroll/view/BottomBarLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vt::roll
{
namespace
{
constexpr int gap = 8;             ///< between the hint, the playback panel and the chips
constexpr int hintLeastWidth = 24; ///< a hint narrower than this is left out
constexpr int hintMaxWidth = 700;
constexpr float chipSpacing = 16.0f; ///< 6 px, a 4 px dot, 6 px

/** The left edge of the first k chips, right-aligned 10 px from the roll's right edge, taking
    the given widths. With no chips, the playback panel may reach to 10 px from the edge. */
float chipsStart (const BottomBarInputs& in, size_t k, const std::vector<float>& widths)
{
    if (k == 0)
        return in.width - 10.0f + static_cast<float> (gap);
    const auto n = static_cast<std::ptrdiff_t> (k);
    const float total = std::accumulate (widths.begin(), widths.begin() + n, 0.0f) + chipSpacing * static_cast<float> (k - 1);
    return in.width - total - 10.0f;
}

std::vector<ChipPlace> placeChips (const BottomBarInputs& in, size_t k)
{
    std::vector<ChipPlace> out;
    float x = std::max (chipsStart (in, k, in.chipWidths), in.titleRight + 8.0f);
    const float y = in.rowTop + (in.rowHeight - 16.0f) * 0.5f;
    for (size_t i = 0; i < k; ++i)
    {
        const float w = in.chipWidths[i];
        ChipPlace c;
        c.text = { static_cast<int> (x), static_cast<int> (y), static_cast<int> (w + 4.0f), 16 };
        c.hit = { x - 4.0f, y - 4.0f, w + 8.0f, 24.0f };
        x += w;
        if (i + 1 < k)
        {
            x += 6.0f;
            c.dot = { x, y + 6.0f, 4.0f, 4.0f };
            x += 10.0f;
        }
        out.push_back (c);
    }
    return out;
}
} // namespace

BottomBarLayout bottomBarLayout (const BottomBarInputs& in)
{
    BottomBarLayout out;
    const int W = static_cast<int> (in.width), H = static_cast<int> (in.height);
    const int pillY = in.playbackExpanded ? H - 108 : H - 30, pillH = in.playbackExpanded ? 100 : 22;
    const int side = std::max (in.keyboardWidth, static_cast<int> (std::ceil (in.titleRight)) + 4);
    const auto place = [&] (int x, int w) { out.playback = { x, pillY, w, pillH }; };

    if (in.drawerExpanded)
    {
        // The drawer's own header is the row: the panel stands centred over its lane.
        place ((W - playbackPanelWidth) / 2, playbackPanelWidth);
        return out;
    }

    // What gives way as the roll narrows, in this order: the hint shortens (with an ellipsis)
    // down to hintMinWidth; the playback panel leaves the centre, moving as little as keeps
    // the hint that wide and clears the chips; it narrows to playbackPanelMinWidth; the chips
    // are left out, the last first; at last the hint shortens further and is left out.
    // Chips keep room for their widest text, so holding a modifier moves nothing.
    const size_t n = std::min (in.chipWidths.size(), in.chipRoom.size());
    bool placed = false;
    size_t shown = 0;
    for (size_t k = n + 1; k-- > 0 && ! placed;)
    {
        const int right = static_cast<int> (std::floor (chipsStart (in, k, in.chipRoom))) - gap; // the panel ends here at most
        const int lo = side + hintMinWidth + gap;
        const int centred = (W - playbackPanelWidth) / 2;
        if (lo <= right - playbackPanelWidth)
            place (std::clamp (centred, lo, right - playbackPanelWidth), playbackPanelWidth);
        else if (right - lo >= playbackPanelMinWidth)
            place (lo, right - lo);
        else
            continue;
        placed = true;
        shown = k;
    }
    if (! placed)
        place (W - 10 - playbackPanelMinWidth, playbackPanelMinWidth);
    out.chips = placeChips (in, shown);

    const int h = static_cast<int> (22.0f * in.scale);
    const int w = std::min ({ hintMaxWidth, W - side - 10, out.playback.getX() - gap - side });
    if (w >= hintLeastWidth)
        out.hint = { side, (34 - h) / 2 + static_cast<int> (in.rowTop), w, h };
    return out;
}
} // namespace vt::roll
