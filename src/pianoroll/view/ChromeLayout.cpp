#include "pianoroll/view/ChromeLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vt::roll
{
namespace
{
/** Which of the two groups after the gear a toolbar shows. */
struct ToolbarParts
{
    bool playback, space;
};

/** As the roll narrows the toolbar gives these up, one row at a time, until what is left fits
    centred between the scale name and the tool buttons: first the "Playback:" group, then the
    "Space:" group (each caption goes with its toggle, so a toggle never stands unnamed).
    AUTO | TRIGGER and the gear that opens Playback Settings are never dropped: when even they
    do not fit centred they slide left towards the scale button, and last of all the scale's
    name is shortened. */
constexpr std::array<ToolbarParts, 3> toolbarDropOrder { {
    { true, true },
    { false, true },
    { false, false },
} };

constexpr float toolbarGap = 8.0f; ///< the least room between the scale name and AUTO, and before the tool buttons

float groupWidths (const ToolbarParts& p, float s)
{
    return (p.playback ? 134.0f * s + 27.0f : 0.0f) + (p.space ? 126.0f * s + 25.0f : 0.0f);
}

/** A separator, a caption and a toggle from e on; returns where the next group starts. */
float placeToggleGroup (float e, float y, float h, float s, float labelW, float toggleW, float& separatorX, juce::Rectangle<float>& label,
                        juce::Rectangle<float>& toggle)
{
    separatorX = e + 10.0f;
    label = { e + 21.0f, 0.0f, labelW - 2.0f * s, h };
    toggle = { label.getX() + labelW, y, toggleW, 24.0f * s };
    return toggle.getRight() + 6.0f;
}
} // namespace

ToolbarLayout toolbarLayout (float width, float h, float s, float scaleNameWidth)
{
    ToolbarLayout l;
    l.grid = { 6.0f, (h - 18.0f * s) / 2.0f, 27.0f * s, 18.0f * s };
    l.snap = { l.grid.getRight() + 6.0f, (h - 24.0f * s) / 2.0f, 28.0f * s, 24.0f * s };
    l.scale = { l.snap.getRight() + 4.0f, (h - 24.0f * s) / 2.0f, 28.0f * s, 24.0f * s };
    l.scaleName = { static_cast<float> (static_cast<int> (l.scale.getRight() + 2.0f)), l.scale.getY(), std::max (0.0f, scaleNameWidth) + 4.0f,
                    24.0f * s };
    l.rightLimit = width - 6.0f - 7.0f * 36.0f * s - 30.0f;
    const float leftLimit = l.scaleName.getRight() + toolbarGap;

    // Each candidate is tested where it would be drawn (a narrower set is centred further right).
    const float wA = 156.0f * s;
    const auto centredX = [&] (float total) { return (width - total) / 2.0f - 31.0f * s; };
    ToolbarParts parts = toolbarDropOrder.back();
    float total = wA, x = centredX (wA);
    for (const auto& candidate : toolbarDropOrder)
    {
        total = wA + groupWidths (candidate, s);
        x = centredX (total);
        parts = candidate;
        if (x + total + 30.0f <= l.rightLimit && x >= leftLimit)
            break;
    }
    l.groupsEnd = x + total + 30.0f;
    if (l.groupsEnd > l.rightLimit || x < leftLimit)
    {
        // Only AUTO | TRIGGER and the gear are left, and they do not fit centred: as far right
        // as the margin before the tool buttons allows, but clear of the scale name; when the
        // name leaves too little room it is shortened until the gear clears the tool buttons.
        x = std::max (std::min (x, l.rightLimit - 30.0f - wA), leftLimit);
        const float overflow = x + 146.0f * s - (l.rightLimit - toolbarGap);
        if (overflow > 0.0f)
        {
            const float cut = std::min (overflow, l.scaleName.getWidth());
            l.scaleName.setWidth (l.scaleName.getWidth() - cut);
            x -= cut;
        }
        l.groupsEnd = x + total + 30.0f;
    }
    const float y = (h - 24.0f * s) / 2.0f;
    l.autoSegment = { x, y, 50.0f * s, 24.0f * s };
    l.triggerSegment = { x + 50.0f * s, y, 64.0f * s, 24.0f * s };
    l.gear = { x + 124.0f * s, (h - 22.0f * s) / 2.0f, 22.0f * s, 22.0f * s };

    float e = l.gear.getRight() + 10.0f * s;
    if (parts.playback)
        e = placeToggleGroup (e, y, h, s, 92.0f * s, 42.0f * s, l.playbackSeparatorX, l.playbackLabel, l.midiToggle);
    if (parts.space)
        placeToggleGroup (e, y, h, s, 64.0f * s, 62.0f * s, l.spaceSeparatorX, l.spaceLabel, l.spaceToggle);
    return l;
}

std::array<juce::Rectangle<float>, numToolButtons> toolButtonRects (float width, float h, float s)
{
    std::array<juce::Rectangle<float>, numToolButtons> r;
    const float w = 36.0f * s, bh = 24.0f * s;
    const float x0 = width - 6.0f - 7.0f * w - 30.0f;
    for (int i = 0; i < numToolButtons; ++i)
        r[static_cast<size_t> (i)] = { x0 + static_cast<float> (i) * (w + 5.0f), (h - bh) / 2.0f, w, bh };
    return r;
}

juce::Rectangle<float> toolIconSquare (juce::Rectangle<float> b, int toolIndex, float s)
{
    const float c = (toolIndex == 0 || toolIndex == 5 ? 16.0f : 18.0f) * s;
    return { b.getX() + (b.getWidth() - c) / 2.0f, b.getY() + (b.getHeight() - c) / 2.0f, c, c };
}

namespace
{
constexpr float cornerButtonSize = 24.0f, cornerButtonStep = 28.0f, flipSlide = 41.0f;

/** Where the link (above) and "?" buttons go: their column's right edge sits 8 px inside the
    grid, stepping left from there until the pair touches none of the bar's rectangles. */
void placeCornerButtons (SideBarLayout& l, float width, float gridTop, float gridBottom, juce::Rectangle<float> flipSlideOut)
{
    std::vector<juce::Rectangle<float>> taken (l.quick.begin(), l.quick.end());
    taken.insert (taken.end(), { l.flip1, l.toggle, flipSlideOut });
    if (! l.scrollArea.isEmpty()) // wherever the bar scrolls its buttons, the second flip slid out too
        taken.push_back (l.scrollArea.withLeft (l.scrollArea.getX() - flipSlide));
    const auto clear = [&taken] (juce::Rectangle<float> r)
    {
        return std::none_of (taken.begin(), taken.end(),
                             [r] (const auto& t) { return ! t.isEmpty() && t.expanded (2.0f).intersects (r); });
    };
    const float y = gridBottom - 32.0f;
    if (y < gridTop)
        return;
    const bool linkFits = y - cornerButtonStep >= gridTop;
    for (float x = width - 32.0f; x >= 0.0f; x -= cornerButtonStep)
    {
        const juce::Rectangle<float> help (x, y, cornerButtonSize, cornerButtonSize);
        const auto link = linkFits ? help.translated (0.0f, -cornerButtonStep) : juce::Rectangle<float>();
        if (clear (help) && (link.isEmpty() || clear (link)))
        {
            l.help = help;
            l.link = link;
            return;
        }
    }
}
} // namespace

SideBarLayout sideBarLayout (float width, float gridTop, float gridBottom, bool collapsed, float flipExpansion, int scrollRows)
{
    SideBarLayout l;
    const float x = width - sideBarColumnWidth;
    const float height = gridBottom - gridTop;
    // The expanded bar ends with the collapse toggle's bottom edge.
    constexpr float barHeight = 311.0f + 18.0f;
    if (! collapsed && height < barHeight)
    {
        l.maxScrollRows = std::min (8, static_cast<int> (std::ceil ((barHeight - height) / sideBarRowPitch)));
        l.scrollRows = std::clamp (scrollRows, 0, l.maxScrollRows);
        l.scrollArea = { x, gridTop, sideBarColumnWidth, std::max (0.0f, height) };
        const auto track = juce::Rectangle<float> (width - 3.0f, gridTop + 8.0f, 2.0f, height - 16.0f);
        if (track.getHeight() >= 12.0f)
        {
            const float length = std::max (8.0f, track.getHeight() * height / (height + sideBarRowPitch * static_cast<float> (l.maxScrollRows)));
            const float travel = track.getHeight() - length;
            l.scrollThumb = track.withHeight (length).translated (
                0.0f, travel * static_cast<float> (l.scrollRows) / static_cast<float> (l.maxScrollRows));
        }
    }
    const float top = gridTop - sideBarRowPitch * static_cast<float> (l.scrollRows);
    // A button is kept only when it lies inside the grid: scrolled above it, it would lie over
    // the ruler; below it the expression drawer would cover it and take its presses.
    const auto within = [gridTop, gridBottom] (juce::Rectangle<float> r) {
        return r.getY() >= gridTop && r.getBottom() <= gridBottom ? r : juce::Rectangle<float>();
    };
    juce::Rectangle<float> slideOut;
    if (collapsed)
        l.toggle = within ({ width - 38.0f, gridTop + 8.0f, 32.0f, 18.0f });
    else
    {
        for (int i = 0; i < 7; ++i)
            l.quick[static_cast<size_t> (i)] = within ({ x, top + 8.0f + sideBarRowPitch * static_cast<float> (i), 36.0f, 33.0f });
        l.flip1 = within ({ x, top + 274.0f, 36.0f, 33.0f });
        if (! l.flip1.isEmpty())
        {
            slideOut = l.flip1.translated (-flipSlide, 0.0f);
            if (flipExpansion > 0.01f)
                l.flip2 = l.flip1.translated (-flipSlide * flipExpansion, 0.0f);
        }
        l.toggle = within ({ width - 38.0f, top + 311.0f, 32.0f, 18.0f });
    }
    placeCornerButtons (l, width, gridTop, gridBottom, slideOut);
    return l;
}

juce::Rectangle<int> playbackPanelBounds (int width, int height, bool expanded)
{
    return expanded ? juce::Rectangle<int> ((width - 280) / 2, height - 108, 280, 100)
                    : juce::Rectangle<int> ((width - 280) / 2, height - 30, 280, 22);
}

std::array<juce::Rectangle<float>, 2> playbackPanelModeButtons (juce::Rectangle<int> p)
{
    const float x = static_cast<float> (p.getX()) + 10.0f + 44.0f + static_cast<float> (p.getWidth() - 20 - 178) * 0.5f;
    const float y = static_cast<float> (p.getY()) + 42.0f;
    return { juce::Rectangle<float> (x, y, 65.0f, 20.0f), juce::Rectangle<float> (x + 69.0f, y, 65.0f, 20.0f) };
}

juce::Rectangle<int> playbackPanelHeader (juce::Rectangle<int> p)
{
    return p.withHeight (std::min (24, p.getHeight()));
}

PlaybackHeaderParts playbackPanelHeaderParts (juce::Rectangle<int> p)
{
    const auto header = playbackPanelHeader (p).toFloat().withTrimmedLeft (10.0f).withTrimmedRight (10.0f);
    PlaybackHeaderParts parts;
    parts.chevron = { header.getRight() - 9.0f, header.getCentreY() - 2.0f, 8.0f, 4.0f };
    const float modeW = std::min (70.0f, std::max (0.0f, header.getWidth() - 18.0f));
    parts.mode = { header.getRight() - 18.0f - modeW, header.getY(), modeW, header.getHeight() };
    parts.title = header.withRight (std::max (header.getX(), parts.mode.getX() - 4.0f));
    return parts;
}

juce::Rectangle<float> playbackPanelModeLabel (juce::Rectangle<int> p)
{
    const auto first = playbackPanelModeButtons (p)[0];
    return { first.getX() - 44.0f, first.getY(), 40.0f, first.getHeight() };
}
} // namespace vt::roll
