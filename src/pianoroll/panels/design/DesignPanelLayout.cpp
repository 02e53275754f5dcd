/*
 * Turns the roll's size, scale, scroll and list counts into the Design panel's rectangles, and
 * answers questions about them. layoutDesignPanel runs a cursor y down the content, each section
 * starting where the last one ended, with the scroll offset already taken off. designControlAt
 * finds the control under a point in that result, and designHoverArea gives the area its hover
 * look covers. The slider functions convert between track fraction, value and shown text. Nothing
 * here keeps state, so equal input gives equal output.
 */
#include "pianoroll/panels/design/DesignPanelLayout.h"

#include "pianoroll/view/CardRoom.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
// Lengths are mostly in units of s, with a few fixed pixels. For a roll of 1000 × 600 at scale 1
// with an empty room, the height is min(510, 580) = 510, the panel stands at (260, 45), the inner
// width w is 440 and the content runs from y = 93 for 454 pixels.
DesignLayout layoutDesignPanel (const DesignLayoutInput& in)
{
    DesignLayout l;
    const float s = in.scale;
    l.s = s;
    const float width = 480.0f * s, natural = std::min (0.85f * in.rollHeight, 580.0f * s);
    l.panel = { in.rollWidth / 2.0f - width / 2.0f, in.rollHeight / 2.0f - natural / 2.0f, width, natural };
    // A panel that would stand out of the room is at most as tall as the room and moved into it:
    // its title and close button stay in view and its content scrolls in what is left.
    if (! in.room.isEmpty() && ! in.room.toFloat().contains (l.panel))
        l.panel = keepInRoom (l.panel.toNearestInt().withHeight (std::min (juce::roundToInt (natural), in.room.getHeight())), in.room).toFloat();
    // Read back from the panel because it may just have been moved and shortened; everything below
    // hangs from these values, not from the centred place.
    const float px = l.panel.getX(), py = l.panel.getY(), height = l.panel.getHeight();
    l.x0 = px + 20.0f * s;
    l.w = width - 40.0f * s;
    const float x0 = l.x0, w = l.w;
    l.title = { x0, py, w, 44.0f * s };
    l.close = { px + width - 36.0f * s, py + 9.0f * s, 26.0f * s, 26.0f * s };
    // 48s are kept for the title above and 8s below. In a very low room the height stops at 0
    // instead of turning negative.
    l.content = { px, py + 48.0f * s, width, std::max (0.0f, height - 56.0f * s) };
    l.visibleHeight = l.content.getHeight();
    l.contentTop = py + 48.0f * s;

    // Returns the heading's box and moves the cursor past it, leaving 2s of space, so the order of
    // the calls is the order on the panel.
    const auto header = [&] (float& y) {
        const juce::Rectangle<float> r { x0, y, w, 16.0f * s };
        y += 18.0f * s;
        return r;
    };

    // The scroll offset enters here once and every later rectangle inherits it. With contentTop 93
    // and scroll 100 the cursor starts at -7.
    float y = l.contentTop - in.scroll;
    l.uiScaleLabel = { x0, y, w / 2.0f, 24.0f * s };
    for (size_t i = 0; i < 3; ++i)
        l.scaleButtons[i] = { x0 + w - 3.0f * 56.0f * s + static_cast<float> (i) * 56.0f * s, y, 56.0f * s, 24.0f * s };
    y += 24.0f * s + 30.0f * s;

    l.themesHeader = header (y);
    // Five tiles and four gaps of 6s fill the width: at w = 440 and scale 1 a tile is 83.2 wide.
    // Tile 7 lands in column 2 of row 1.
    l.tileWidth = (w - 24.0f * s) / 5.0f;
    const int drawn = std::min (in.numSkins, DesignLayout::maxSkinTiles);
    for (int i = 0; i < drawn; ++i)
        l.skinTiles.push_back ({ x0 + static_cast<float> (i % 5) * (l.tileWidth + 6.0f * s), y + static_cast<float> (i / 5) * 66.0f * s,
                                 l.tileWidth, 60.0f * s });
    // The rows leave room for every skin, drawn or not.
    const int rows = (std::max (0, in.numSkins) + 4) / 5;
    // The row count is rounded up: 12 skins give (12 + 4) / 5 = 3 rows, or 198 pixels at scale 1.
    y += static_cast<float> (rows) * 66.0f * s;
    l.themesDivider = y + 4.0f * s;
    y = l.themesDivider + 10.0f * s;

    l.savedHeader = { x0, y, w, 16.0f * s };
    l.saveButton = { x0 + w - 54.0f * s, y - 1.0f, 54.0f * s, 18.0f * s };
    y += 20.0f * s;
    if (in.themeNameEntryOpen)
    {
        l.nameEntry = { x0, y, w, 22.0f * s };
        // The OK button lies inside the entry's right end, so the painter has to keep the name
        // clear of it.
        l.nameOk = { x0 + w - 36.0f * s - 3.0f, y + 2.0f, 36.0f * s, 18.0f * s };
        y += 26.0f * s;
    }
    if (in.numSavedThemes == 0)
    {
        // The rectangle stays empty while the entry is open, and the painter takes that as the
        // sign to leave the text out. The cursor moves on in both cases.
        if (! in.themeNameEntryOpen)
            l.emptyList = { x0, y, w, 14.0f * s };
        y += 16.0f * s;
    }
    for (int i = 0; i < in.numSavedThemes; ++i)
    {
        const juce::Rectangle<float> row { x0, y, w, 28.0f * s };
        l.savedRows.push_back (row);
        // The delete button lies within its row, ending 4s before the right edge, so a hit test
        // has to ask for it before the row.
        l.savedDeletes.push_back ({ x0 + w - 18.0f * s, row.getCentreY() - 7.0f * s, 14.0f * s, 14.0f * s });
        y += 31.0f * s;
    }
    l.savedDivider = y + 4.0f * s;
    y = l.savedDivider + 10.0f * s;

    l.customHeader = header (y);
    const float d = (w - 28.0f * s) / 8.0f;
    for (size_t i = 0; i < 8; ++i)
        l.swatches[i] = { x0 + static_cast<float> (i) * (d + 4.0f * s), y, d, 28.0f * s };
    if (in.slotChosen)
    {
        // The first bar starts 6s below the swatches. At scale 1 the bars stand at y + 34, 51 and
        // 68, the hex row at y + 85 and the divider at y + 111; with no slot chosen the divider is
        // at y + 36.
        float row = y + 34.0f * s;
        for (size_t i = 0; i < 3; ++i, row += 17.0f * s)
        {
            l.barLabels[i] = { x0, row, 14.0f * s, 14.0f * s };
            l.bars[i] = { x0 + 16.0f * s, row, w - 16.0f * s, 14.0f * s };
        }
        l.preview = { x0 + 16.0f * s, row, 20.0f * s, 20.0f * s };
        l.hexField = { x0 + 40.0f * s, row, w - 70.0f * s, 20.0f * s };
        l.eyedropper = { x0 + w - 24.0f * s, row, 24.0f * s, 20.0f * s };
        l.customDivider = row + 26.0f * s;
    }
    else
        l.customDivider = y + 36.0f * s;
    y = l.customDivider + 10.0f * s;

    l.layoutHeader = header (y);
    const float c = (w - 12.0f * s) / 2.0f;
    // Two columns, filled row by row: slider 4 stands alone at the left of the third row, which is
    // why the cursor moves by three rows.
    for (size_t i = 0; i < DesignLayout::numSliders; ++i)
        l.sliders[i] = { x0 + static_cast<float> (i % 2) * (c + 12.0f * s), y + static_cast<float> (i / 2) * 28.0f * s, c, 24.0f * s };
    y += 3.0f * 28.0f * s;

    l.optionsHeader = header (y);
    for (size_t i = 0; i < 2; ++i, y += 22.0f * s)
    {
        l.switchLabels[i] = { x0, y, 0.4f * w, 16.0f * s };
        l.switchTracks[i] = { x0 + w - 32.0f * s, y, 32.0f * s, 16.0f * s };
        l.switchHits[i] = l.switchTracks[i].expanded (10.0f * s, 4.0f * s);
    }
    y += 8.0f * s;
    // Adding the scroll back makes the height independent of the offset, so a limit worked out
    // from it stays the same after scrolling.
    l.contentHeight = y + in.scroll - l.contentTop;
    return l;
}

namespace
{
// The right and bottom edges are outside, so a point where two scale buttons touch belongs to one
// of them only. Empty rectangles are never hit, which keeps controls that were not laid out from
// catching a press.
bool inside (const juce::Rectangle<float>& r, juce::Point<float> p)
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

// The lowest index wins where areas overlap, as the two switches' widened hit areas do by 2s; -1
// means no hit.
template <typename Rects>
int indexAt (const Rects& rects, juce::Point<float> p)
{
    for (size_t i = 0; i < rects.size(); ++i)
        if (inside (rects[i], p))
            return static_cast<int> (i);
    return -1;
}
} // namespace

DesignTarget designControlAt (const DesignLayout& l, juce::Point<float> p, bool slotChosen, bool nameEntryOpen)
{
    using C = DesignControl;
    if (inside (l.close, p))
        return { C::close, -1 };
    // Controls scrolled out of view still have rectangles, some of them under the title; this test
    // keeps them from being hit there. The close button is outside the content and so comes before
    // it.
    if (! inside (l.content, p))
        return {};
    const auto one = [p] (const juce::Rectangle<float>& r, C c) { return inside (r, p) ? DesignTarget { c, -1 } : DesignTarget {}; };
    const auto many = [p] (const auto& rects, C c) {
        const int i = indexAt (rects, p);
        return i >= 0 ? DesignTarget { c, i } : DesignTarget {};
    };
    // All candidates are worked out first, then the earliest hit in the list wins. savedDelete has
    // to stay ahead of savedRow, or the row would swallow its own delete button.
    for (const auto& t : { many (l.skinTiles, C::skinTile), one (l.saveButton, C::saveButton),
                           nameEntryOpen ? one (l.nameOk, C::nameOk) : DesignTarget {}, many (l.savedDeletes, C::savedDelete),
                           many (l.savedRows, C::savedRow), many (l.switchHits, C::optionSwitch), many (l.scaleButtons, C::scaleButton),
                           many (l.swatches, C::swatch), slotChosen ? one (l.hexField, C::hexField) : DesignTarget {},
                           slotChosen ? one (l.eyedropper, C::eyedropper) : DesignTarget {},
                           slotChosen ? many (l.bars, C::colourBar) : DesignTarget {}, many (l.sliders, C::slider) })
        if (t.control != C::none)
            return t;
    return {};
}

juce::Rectangle<float> designHoverArea (const DesignLayout& l, DesignTarget t)
{
    const auto i = static_cast<size_t> (std::max (0, t.index));
    // An index past the end, as after a list has shrunk, gives an empty rectangle instead of an
    // access out of range.
    const auto pick = [i] (const auto& rects) { return i < rects.size() ? rects[i] : juce::Rectangle<float> {}; };
    switch (t.control)
    {
        case DesignControl::close: return l.close;
        case DesignControl::skinTile: return pick (l.skinTiles);
        case DesignControl::saveButton: return l.saveButton;
        case DesignControl::nameOk: return l.nameOk;
        case DesignControl::savedDelete: return pick (l.savedDeletes);
        case DesignControl::savedRow: return pick (l.savedRows);
        case DesignControl::optionSwitch: return pick (l.switchHits);
        case DesignControl::scaleButton: return pick (l.scaleButtons);
        case DesignControl::swatch: return pick (l.swatches);
        case DesignControl::hexField: return l.hexField;
        case DesignControl::eyedropper: return l.eyedropper;
        case DesignControl::colourBar: return pick (l.bars).expanded (1.0f, 2.0f);
        // The knob's halo reaches 8s beyond the track when the slider is at either end, so 9s on
        // each side covers it.
        case DesignControl::slider: return pick (l.sliders).expanded (9.0f * l.s, 0.0f);
        case DesignControl::none: break;
    }
    return {};
}

// With 900 of content and 454 visible the limit is 446: 500 becomes 446. Content shorter than the
// view gives 0, and an infinite offset goes to the top, not to the limit.
float clampDesignScroll (float scroll, float contentHeight, float visibleHeight) noexcept
{
    if (! std::isfinite (scroll))
        return 0.0f;
    return std::max (0.0f, std::min (scroll, std::max (0.0f, contentHeight - visibleHeight)));
}

float designSliderValue (int slider, float f) noexcept
{
    // std::clamp would let a NaN through, so it is replaced by 0 first. Half a track gives 1.05
    // for slider 1, 12 for slider 2 and 3 for slider 4.
    f = std::clamp (std::isfinite (f) ? f : 0.0f, 0.0f, 1.0f);
    switch (slider)
    {
        case 1: return f * 1.9f + 0.1f;
        case 2: return f * 24.0f;
        case 4: return f * 4.0f + 1.0f;
        default: return f;
    }
}

// The inverse of designSliderValue, with the same ranges in both. A value outside its range puts
// the knob at the end of the track: thickness 3 gives about 1.53, held to 1.
float designSliderFraction (int slider, float v) noexcept
{
    float f = v;
    switch (slider)
    {
        case 1: f = (v - 0.1f) / 1.9f; break;
        case 2: f = v / 24.0f; break;
        case 4: f = (v - 1.0f) / 4.0f; break;
        default: break;
    }
    return std::clamp (std::isfinite (f) ? f : 0.0f, 0.0f, 1.0f);
}

// The casts cut off instead of rounding: a point size of 12.9 reads "12px". Playhead size shows
// its place in the range from 1 to 5, so 2 reads "25%", while thickness 1.5 reads "150%".
juce::String designSliderText (int slider, float v)
{
    switch (slider)
    {
        case 2: return v < 0.5f ? juce::String ("Off") : juce::String (static_cast<int> (v)) + "px";
        case 4: return juce::String (static_cast<int> ((v - 1.0f) / 4.0f * 100.0f)) + "%";
        default: return juce::String (static_cast<int> (v * 100.0f)) + "%";
    }
}
} // namespace vt::roll
