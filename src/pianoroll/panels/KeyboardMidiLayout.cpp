/*
 * Places everything on the computer-keyboard panel. Positions are worked out in 100 % units on a
 * panel `width / scale` wide, and a small helper enlarges each rectangle as it is stored. A
 * separate step then moves the heading down on a finished layout, whose values are already scaled
 * pixels.
 */
#include "pianoroll/panels/KeyboardMidiLayout.h"

#include <algorithm>
#include <cmath>

namespace vt::keys
{
// Halves round away from zero: 323 at 1.5 is 484.5 and gives 485.
int scaledPanelLength (int length, float scale) noexcept
{
    return static_cast<int> (std::lround (static_cast<float> (length) * scale));
}

KeyboardPanelLayout layoutKeyboardPanel (float width, float scale, const std::array<float, 3>& layoutTextWidths) noexcept
{
    KeyboardPanelLayout l;
    l.scale = scale;
    // Laid out at 100 % on a panel as wide as this one is at 100 %, then enlarged.
    const float W = width / scale;
    const auto at = [scale] (float x, float y, float w, float h) { return juce::Rectangle<float> (x, y, w, h) * scale; };
    constexpr float margin = 12.0f;

    l.title = at (margin, 18.0f, 200.0f, 22.0f);
    l.close = at (W - 32.0f, 18.0f, 20.0f, 20.0f);

    // The 8 is the two gaps of 4 between the three buttons and the 18 the padding of each name, so
    // the row is centred whatever the names' widths.
    float total = 8.0f;
    for (const float w : layoutTextWidths)
        total += w + 18.0f;
    float x = W / 2.0f - total / 2.0f;
    for (size_t i = 0; i < 3; ++i)
    {
        l.layoutButtons[i] = at (x, 46.0f, layoutTextWidths[i] + 18.0f, 22.0f);
        x += layoutTextWidths[i] + 18.0f + 4.0f;
    }

    l.upperCaption = at (margin, 78.0f, W - 24.0f, 14.0f);
    l.lowerCaption = at (margin, 186.0f, W - 24.0f, 14.0f);
    // Ten caps fill the space between the margins: 24 is both margins, 27 the nine gaps of 3. At a
    // width of 380 a cap is 32.9 wide and the last ends at 368.
    const float kw = (W - 24.0f - 27.0f) / 10.0f;
    constexpr std::array<std::pair<float, float>, 4> rows { { { 94.0f, 32.0f }, { 129.0f, 42.0f }, { 202.0f, 32.0f }, { 237.0f, 42.0f } } };
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t p = 0; p < 10; ++p)
        {
            const auto [top, height] = rows[r];
            const float left = margin + static_cast<float> (p) * (kw + 3.0f);
            l.caps[r][p] = at (left, top, kw, height);
            l.letterBands[r][p] = at (left + 4.0f, top + 3.0f, std::max (0.0f, kw - 8.0f), std::max (0.0f, std::min (height - 6.0f, 11.0f)));
        }
    l.upperRule = at (margin, 179.0f, W - 24.0f, 1.0f);
    l.upperRuleShade = at (margin, 181.0f, W - 24.0f, 1.0f);
    l.lowerRule = at (margin, 286.0f, W - 24.0f, 1.0f);

    l.octaveLabel = at (margin, 293.0f, 100.0f, 24.0f);
    l.octaveDown = at (112.0f, 293.0f, 34.0f, 24.0f);
    l.octaveUp = at (152.0f, 293.0f, 34.0f, 24.0f);
    l.octaveHint = at (196.0f, 293.0f, 120.0f, 24.0f);

    l.toggle = at (margin, 331.0f, W - 24.0f, 32.0f);
    l.dragBandBottom = static_cast<float> (panelDragBand) * scale;
    return l;
}

KeyboardPanelLayout withHeadingInView (KeyboardPanelLayout l, float hidden) noexcept
{
    // Added unscaled, because `hidden` is in the same pixels as the layout; a negative value moves
    // nothing.
    const float by = std::max (0.0f, hidden);
    l.title = l.title.translated (0.0f, by);
    l.close = l.close.translated (0.0f, by);
    l.headingTop += by;
    l.dragBandBottom += by;
    return l;
}
} // namespace vt::keys
