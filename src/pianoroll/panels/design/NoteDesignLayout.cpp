/*
 * Computes the rectangles of the Note Design panel and the colour at a point of a gradient; it
 * draws nothing and keeps no state. layoutNoteDesignPanel centres the panel and calls
 * layoutInPanel, which places the fixed upper part and the buttons, then hands the layout to one
 * of three tab functions. These read x0, W, t and s from it, so those must be set first, and
 * return the y where their content ends. From that end comes the content height, which a panel too
 * tall for its room uses for a second, taller layout.
 */
#include "pianoroll/panels/design/NoteDesignPanel.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
// The height leaves at least 20 of the roll free. A roll of 1000 by 400 at scale 1 gives a panel
// of 420 by 380 at x = 290, y = 10.
juce::Rectangle<int> getDesignPanelBounds (int rollWidth, int rollHeight, float s)
{
    const int w = static_cast<int> (420.0f * s);
    const int h = std::min (rollHeight - 20, static_cast<int> (480.0f * s));
    return { (rollWidth - w) / 2, (rollHeight - h) / 2, w, h };
}

namespace
{
using Rect = juce::Rectangle<float>;

/** The gap kept above the Cancel and Apply row: the card's finishing row begins there. */
constexpr float buttonRowMargin = 8.0f;

float colorTab (NoteDesignLayout& l, const NoteDesignLayoutInput& in)
{
    const float x0 = l.x0, W = l.W, t = l.t;
    // Three columns with two gaps of 6: preset 4 falls in column 1 of row 1, one column and gap to
    // the right and 42 down.
    const float c = (W - 12.0f) / 3.0f;
    for (size_t i = 0; i < 6; ++i)
        l.presets[i] = { x0 + static_cast<float> (i % 3) * (c + 6.0f), t + static_cast<float> (i / 3) * 42.0f, c, 36.0f };
    l.savedLabel = { x0, t + 88.0f, 0.6f * W, 18.0f };
    l.saveButton = { x0 + W - 60.0f, t + 86.0f, 60.0f, 24.0f };
    float y = t + 114.0f;
    if (in.designEntryOpen)
    {
        l.nameEntry = { x0, y, W, 20.0f };
        // The OK button lies inside the entry's rectangle, as each delete button lies inside its
        // row, so a hit test has to ask for the smaller one first.
        l.nameOk = { x0 + W - 40.0f, y + 2.0f, 38.0f, 16.0f };
        y += 24.0f;
    }
    if (in.numSavedDesigns == 0 && ! in.designEntryOpen)
    {
        l.emptyList = { x0, y, W, 16.0f };
        y += 16.0f;
    }
    // A row is 28 high and the next starts 31 further down. Rows and deletes are added together,
    // so the same index means the same design in both lists.
    for (int i = 0; i < in.numSavedDesigns; ++i, y += 31.0f)
    {
        l.designRows.push_back ({ x0, y, W, 28.0f });
        l.designDeletes.push_back ({ x0 + W - 22.0f, y + 5.0f, 18.0f, 18.0f });
    }
    return y;
}

float styleTab (NoteDesignLayout& l, bool swatchesShown)
{
    // The rows stand apart by the interface scale, as their labels grow with it: the
    // thickness label stays clear of the slider's knob under it.
    const float x0 = l.x0, W = l.W, t = l.t, s = l.s;
    l.lineLabel = { x0, t, W, 18.0f * s };
    l.lineTrack = { x0, t + 20.0f * s, W, 4.0f };
    // The band is the taller area around the thin track: at scale 1 it spans 14 to 34 below t, the
    // track 20 to 24.
    l.lineBand = { x0, t + 14.0f * s, W, 20.0f };
    l.thicknessToggle = { x0 + W - 70.0f, t + 32.0f * s, 70.0f, 26.0f };
    l.styleSeparator = t + 68.0f * s;
    l.pointLabel = { x0, t + 76.0f * s, W / 2.0f, 18.0f };
    l.pointAuto = { x0 + W - 124.0f, t + 76.0f * s, 60.0f, 26.0f };
    l.pointCustom = { x0 + W - 60.0f, t + 76.0f * s, 60.0f, 26.0f };
    for (size_t i = 0; i < 8; ++i)
        l.pointSwatches[i] = { x0 + 1.0f + static_cast<float> (i) * W / 8.0f, t + 106.0f * s, W / 8.0f - 2.0f, 26.0f };
    // The swatches are placed either way; only the end of the content depends on whether they are
    // shown.
    return t + (swatchesShown ? 136.0f : 106.0f) * s;
}

float expressionTab (NoteDesignLayout& l, const NoteDesignLayoutInput& in)
{
    const float x0 = l.x0, W = l.W, t = l.t;
    l.exprLabel = { x0, t, W / 2.0f, 18.0f };
    l.exprOff = { x0 + W - 84.0f, t, 40.0f, 24.0f };
    l.exprOn = { x0 + W - 40.0f, t, 40.0f, 24.0f };
    // With mode 0 the tab ends after its switch, and the remaining rectangles and lists stay as
    // the new layout had them.
    if (in.mode == 0)
        return t + 28.0f;
    const float b = (W - 10.0f) / 6.0f;
    for (size_t i = 0; i < 6; ++i)
        l.modeButtons[i] = { x0 + static_cast<float> (i) * (b + 2.0f), t + 28.0f, b, 26.0f };
    const float r = t + 58.0f;
    // Modes 3 and 7 put one extra row of 20 above the presets; in other modes the presets move up
    // into its place.
    float g0 = r;
    if (in.mode == 3)
    {
        l.mappingLabel = { x0, r, 0.3f * W, 16.0f };
        l.relative = { x0 + W - 114.0f, r, 55.0f, 16.0f };
        l.global = { x0 + W - 55.0f, r, 55.0f, 16.0f };
        g0 = r + 20.0f;
    }
    else if (in.mode == 7)
    {
        l.ccRow = { x0, r, W, 16.0f };
        g0 = r + 20.0f;
    }
    l.presetsLabel = { x0, g0, W, 16.0f };
    const float p = (W - 9.0f) / 4.0f;
    for (int i = 0; i < in.numPresets; ++i)
        l.presetTiles.push_back ({ x0 + static_cast<float> (i % 4) * (p + 3.0f), g0 + 18.0f + static_cast<float> (i / 4) * 29.0f, p, 26.0f });
    // Rounds up to whole rows of four: 8 presets need 2 rows, 9 need 3, and none need 0.
    const int rows = (in.numPresets + 3) / 4;
    const float g1 = g0 + 18.0f + static_cast<float> (rows) * 29.0f + 4.0f;
    l.g1 = g1;
    const bool stops = ! in.stopPositions.empty();
    if (stops)
    {
        l.reset = { x0 + W - 48.0f, g1 - 1.0f, 48.0f, 18.0f };
        l.gradientBar = { x0, g1 + 20.0f, W, 22.0f };
        // Each hit area is 14 wide and centred on its stop: with W = 392, position 0.5 spans 189
        // to 203 from x0. The order is that of stopPositions.
        for (const float pos : in.stopPositions)
            l.stopHits.push_back ({ x0 + W * pos - 7.0f, g1 + 44.0f, 14.0f, 12.0f });
        l.hint = { x0, g1 + 56.0f, W, 14.0f };
    }
    const float h0 = stops ? g1 + 74.0f : g1;
    l.savedGradientsLabel = { x0, h0, W, 14.0f };
    l.gradientSave = { x0 + W - 42.0f, h0, 42.0f, 14.0f };
    float y = h0 + 18.0f;
    if (in.gradientEntryOpen)
    {
        l.gradientEntry = { x0, y, W, 18.0f };
        l.gradientOk = { x0 + W - 34.0f, y + 1.0f, 32.0f, 16.0f };
        y += 22.0f;
    }
    for (int i = 0; i < in.numSavedGradients; ++i, y += 20.0f)
    {
        l.gradientRows.push_back ({ x0, y, W, 18.0f });
        l.gradientDeletes.push_back ({ x0 + W - 16.0f, y + 3.0f, 12.0f, 12.0f });
    }
    return y;
}
} // namespace

namespace
{
/** Lays the panel out in `panel`, its tab content scrolled by `scroll`. */
NoteDesignLayout layoutInPanel (const NoteDesignLayoutInput& in, juce::Rectangle<float> panel, float scroll)
{
    NoteDesignLayout l;
    const float s = in.scale;
    l.s = s;
    l.panel = panel;
    const float px = l.panel.getX(), py = l.panel.getY(), pw = l.panel.getWidth(), ph = l.panel.getHeight();
    const float x0 = px + 14.0f * s, W = pw - 28.0f * s;
    l.x0 = x0;
    l.W = W;
    l.title = { x0, py + 14.0f * s, std::floor (0.6f * W), 22.0f };
    l.defaultToggle = { x0 + W - 84.0f * s, py + 14.0f * s, 84.0f * s, 26.0f * s };
    const float y1 = py + 14.0f * s + 26.0f;
    l.subtitle = { x0, y1, W, 16.0f };
    l.tabBar = { x0, y1 + 20.0f, W, 30.0f };
    for (size_t i = 0; i < 3; ++i)
        l.tabs[i] = { x0 + static_cast<float> (i) * W / 3.0f + 1.0f, y1 + 21.0f, W / 3.0f - 2.0f, 28.0f };
    const float y2 = y1 + 56.0f;
    // The square's side also sets where the tab content starts. At scale 1, W is 392 and 0.38 of
    // it is about 149, so the side is 130.
    l.q = std::min (130.0f * s, 0.38f * W);
    const float q = l.q;
    l.square = { x0, y2, q, q };
    const float xh = x0 + q + 8.0f * s;
    l.hueBar = { xh, y2, 16.0f * s, q };
    const float xp = xh + 28.0f * s, wp = x0 + W - xp;
    l.preview = { xp, y2, wp, 36.0f };
    l.colourText = { xp, y2 + 40.0f, wp, 16.0f };
    const float half = (wp - 2.0f) / 2.0f;
    l.solid = { xp, y2 + 60.0f, half, 30.0f };
    l.gradient = { xp + half + 2.0f, y2 + 60.0f, half, 30.0f };
    float row = y2 + 92.0f;
    if (in.gradient)
    {
        l.top = { xp, row, half, 30.0f };
        l.bottom = { xp + half + 2.0f, row, half, 30.0f };
        row += 32.0f;
    }
    // The quick swatches need 22 of height beside the square. At scale 1 the row starts 92 below
    // y2 without a gradient, under the limit of 108, so they show; with a gradient it starts at
    // 124 and they are left out.
    l.swatchesShown = row < y2 + q - 22.0f;
    if (l.swatchesShown)
    {
        const float sw = (wp - 10.0f) / 6.0f;
        for (size_t i = 0; i < 6; ++i)
            l.quickSwatches[i] = { xp + static_cast<float> (i) * (sw + 2.0f), row, sw, 22.0f };
    }
    l.ys = y2 + q + 10.0f * s;
    // The buttons are measured from the panel's bottom, so added panel height goes to the tab
    // area. On a very short panel that area stops at height 0 instead of turning negative.
    const float buttons = py + ph - 50.0f * s;
    l.tabArea = { x0 - 2.0f, l.ys, W + 4.0f, std::max (0.0f, buttons - l.ys) };
    const float bw = (W - 8.0f * s) / 2.0f;
    l.cancel = { x0, buttons, bw, 32.0f * s };
    l.apply = { x0 + bw + 8.0f * s, buttons, bw, 32.0f * s };
    l.footTop = buttons - buttonRowMargin * s;

    l.t = l.ys - scroll;
    const float end = in.tab == 1 ? styleTab (l, in.customPointColour) : in.tab == 2 ? expressionTab (l, in) : colorTab (l, in);
    // Adding the scroll back makes the height the same at any scroll position, so it can serve as
    // the scroll limit.
    l.contentHeight = end + scroll - l.ys;
    return l;
}
} // namespace

NoteDesignLayout layoutNoteDesignPanel (const NoteDesignLayoutInput& in)
{
    const auto panel = getDesignPanelBounds (static_cast<int> (in.rollWidth), static_cast<int> (in.rollHeight), in.scale).toFloat();
    const auto l = layoutInPanel (in, panel, in.scroll);
    // A panel taller than the room scrolls as a whole, its buttons kept at the room's bottom
    // (CardRoom.h): its tab area then shows all of its content instead of scrolling on its own.
    if (in.roomHeight <= 0.0f || panel.getHeight() <= in.roomHeight)
        return l;
    // At scale 1 a 480 high panel has 186 between ys and footTop. Ten saved designs need 114 + 310
    // = 424, so 238 is hidden and the panel grows to 718. The width stays, so the content keeps
    // its height in the second pass.
    const float hidden = l.contentHeight - (l.footTop - l.ys);
    return layoutInPanel (in, panel.withHeight (panel.getHeight() + std::ceil (std::max (0.0f, hidden))), 0.0f);
}

// The stops must be in rising order of p. Fewer than two give opaque white; a position before the
// first or after the last stop takes that stop's colour.
std::uint32_t gradientColourAt (const std::vector<GradientStop>& stops, float p)
{
    if (stops.size() < 2)
        return 0xffffffff;
    // Takes the first pair whose right stop reaches p, or else the last pair. With stops at 0.2,
    // 0.6 and 1.0, p = 0.7 uses the second pair and mixes at 0.25.
    for (size_t j = 0; j + 1 < stops.size(); ++j)
        if (stops[j + 1].p >= p || j + 2 == stops.size())
        {
            const auto& a = stops[j];
            const auto& b = stops[j + 1];
            const float span = b.p - a.p;
            // Two stops at nearly the same place would divide by almost zero, so the left colour
            // is used.
            const float t = std::abs (span) < 0.001f ? 0.0f : std::clamp ((p - a.p) / span, 0.0f, 1.0f);
            return juce::Colour (a.c).interpolatedWith (juce::Colour (b.c), t).getARGB();
        }
    return 0xffffffff;
}
} // namespace vt::roll
