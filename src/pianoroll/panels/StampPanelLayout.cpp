#include "pianoroll/panels/StampPanelLayout.h"

#include "services/Fonts.h"
#include "pianoroll/view/CardRoom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vt::roll
{
namespace
{
/** Chips that run left to right from x 18 and wrap onto a new line when they would pass x 366. */
struct ChipRow
{
    float left, top, lineGap, height;
    float x = 0.0f, lastTop = 0.0f;
    bool first = true;

    juce::Rectangle<float> place (float w)
    {
        if (first)
        {
            x = left;
            lastTop = top;
        }
        else if (x > left && x + w > left + 348.0f)
        {
            x = left;
            lastTop += lineGap;
        }
        first = false;
        const juce::Rectangle<float> r (x, lastTop, w, height);
        x += w + 5.0f;
        return r;
    }
};

float measureWrapped (const std::vector<float>& widths, float wrapGrowth)
{
    float h = 0.0f, r = 0.0f;
    for (const float w : widths)
    {
        if (r > 0.0f && r + w > 344.0f)
        {
            h += wrapGrowth;
            r = 0.0f;
        }
        r += w + 5.0f;
    }
    return h;
}

constexpr std::array<const char*, 7> familyNames { "Single", "Intervals", "Triads", "7ths", "Extended", "Special", "Custom" };
constexpr std::array<const char*, 4> inversionLabels { "Root", "1st", "2nd", "3rd" };
constexpr std::array<const char*, 4> rateLabels { "1/4", "1/8", "1/16", "1/32" };
constexpr std::array<const char*, 3> rhythmLabels { "Norm", "Dot", "Trip" };
constexpr std::array<const char*, 4> directionLabels { "Up", "Dn", "UD", "Rnd" };

float gapFor (float s) { return s > 1.2f ? 10.0f * s : 6.0f * s; }

/** Widths of the texts as drawn: in the interface font grown by the scale. */
TextWidth scaledWidth (const TextWidth& measure, float s)
{
    return [&measure, s] (const juce::String& text, ChipFont font, float height) { return measure (text, font, height * s); };
}
} // namespace

float measureStampChordsHeight (const StampPanelInput& in, const TextWidth& measure)
{
    const float s = in.scale, p = gapFor (s);
    const auto width = scaledWidth (measure, s);
    float h = 18.0f * s + p + 74.0f;
    std::vector<float> widths;
    for (const auto* name : familyNames)
        widths.push_back (width (name, ChipFont::regular, 13.0f) + 16.0f);
    h += measureWrapped (widths, 26.0f);
    h += p + 18.0f * s;
    widths.clear();
    for (const auto& name : in.chordNames)
        widths.push_back (width (name, ChipFont::regular, 13.0f) + 18.0f);
    widths.push_back (width ("+ Create", ChipFont::semiBold, 12.0f) + 14.0f);
    h += measureWrapped (widths, 30.0f);
    h += 30.0f + 20.0f * s + (p + 28.0f) + (14.0f * s + 26.0f);
    if (in.bassOn && in.arpOn)
        h += 28.0f;
    if (in.arpOn)
        h += 104.0f;
    return h + 18.0f;
}

StampPanelLayout layoutStampPanel (const StampPanelInput& in, const TextWidth& measure)
{
    StampPanelLayout l;
    const float s = in.scale, p = gapFor (s);
    const auto width = scaledWidth (measure, s);
    l.rowGap = p;
    l.scale = s;
    const float patternsHeight = p + 488.0f;
    const float height = in.page == 1 ? patternsHeight : measureStampChordsHeight (in, width);
    // Home: 8 px in from the roll's right edge, 6 px below the grid's top; 8 px left of the
    // corner buttons where the panel would lie over them there. That test takes the page as tall
    // as the Patterns page at least, so the panel stays put when a tab or an option changes its
    // height.
    l.home = { static_cast<float> (in.rollWidth) - 388.0f, static_cast<float> (in.gridTop) + 6.0f };
    const auto room = in.room.toFloat();
    const auto tallestAtHome = keepInRoom (juce::Rectangle<float> (stampPanelWidth, std::max (height, patternsHeight)).withPosition (l.home), in.room);
    l.home.x += stepLeftClearOf (tallestAtHome.getIntersection (room), in.keepClear, 8.0f);
    // A page taller than the room fills its height and scrolls what it holds (no further than it
    // shows anything).
    const auto natural = juce::Rectangle<float> (stampPanelWidth, height).withPosition (l.home + in.offset);
    const auto whole = natural.getSmallestIntegerContainer();
    const float C = 46.0f + p;
    // The Patterns page scrolls only as far as what it shows (its area keeps a 10 px margin below).
    const auto contentEnd = in.page == 1 && in.patternsContentEnd.has_value()
                                ? std::optional<int> (static_cast<int> (std::ceil (natural.getY() + C + *in.patternsContentEnd + 10.0f)))
                                : std::nullopt;
    l.fit = fitCard (whole, whole.getBottom(), in.room, in.scroll, contentEnd);
    const auto shift = juce::Point<int> (l.fit.shiftX, l.fit.bodyShift).toFloat();
    l.panel = l.fit.inParts ? juce::Rectangle<float> (natural.getX() + shift.x, room.getY(), stampPanelWidth, room.getHeight()) : natural + shift;
    // The top of what the panel holds: above the shown top by as much as it is scrolled.
    const float px = l.panel.getX(), py = natural.getY() + shift.y;
    const auto at = [&] (float x, float y, float w, float h) { return juce::Rectangle<float> (px + x, py + y, w, h); };
    l.chordsTab = at (18, 18, 170, 24);
    l.patternsTab = at (192, 18, 170, 24);
    if (in.page == 1)
    {
        l.browser = at (18, C, 344, height - C - 10);
        return l;
    }

    l.familyHeading = py + C;
    ChipRow families { px + 18.0f, py + C + 18.0f * s, 26.0f, 24.0f };
    for (int f = 0; f < 7; ++f)
    {
        const bool current = f == in.family;
        const float w = width (familyNames[static_cast<size_t> (f)], current ? ChipFont::semiBold : ChipFont::regular, 13.0f) + 16.0f;
        l.families.push_back ({ families.place (w), familyNames[static_cast<size_t> (f)], f, current });
    }

    const float D = families.lastTop + 24.0f + p;
    l.chordHeading = D;
    ChipRow chords { px + 18.0f, D + 18.0f * s, 30.0f, 26.0f };
    const int shownIndex = in.chordNames.empty() ? -1 : std::clamp (in.chordIndex, 0, static_cast<int> (in.chordNames.size()) - 1);
    for (int i = 0; i < static_cast<int> (in.chordNames.size()); ++i)
    {
        const bool current = i == shownIndex;
        const auto& name = in.chordNames[static_cast<size_t> (i)];
        l.chords.push_back ({ chords.place (width (name, current ? ChipFont::semiBold : ChipFont::regular, 13.0f) + 18.0f), name, i, current });
    }
    l.create = chords.place (width ("+ Create", ChipFont::semiBold, 12.0f) + 14.0f);

    const float E = chords.lastTop + 26.0f + p;
    l.inversionHeading = E;
    const float F = E + 20.0f * s;
    float x = px + 18.0f;
    for (int k = 0; k <= std::min (3, std::max (in.chordSize, 1) - 1); ++k)
    {
        const bool current = k == in.inversion;
        const float w = width (inversionLabels[static_cast<size_t> (k)], current ? ChipFont::semiBold : ChipFont::regular, 12.0f) + 14.0f;
        l.inversions.push_back ({ { x, F, w, 24.0f }, inversionLabels[static_cast<size_t> (k)], k, current });
        x += w + 5.0f;
    }
    const float G = F + 8.0f * s + 24.0f;
    l.separator = G;
    const float K = G + p;
    l.arp = { px + 18.0f, K, width ("Arp", in.arpOn ? ChipFont::semiBold : ChipFont::regular, 12.0f) + 16.0f, 20.0f };
    l.bass = { l.arp.getRight() + 4.0f, K, width ("Bass", in.bassOn ? ChipFont::semiBold : ChipFont::regular, 12.0f) + 16.0f, 20.0f };
    if (! in.arpOn)
        return l;
    float R = K + 26.0f;
    if (in.bassOn)
    {
        l.bassInArp = { px + 22.0f, K + 26.0f, width ("Include Bass in Arp", in.bassInArp ? ChipFont::semiBold : ChipFont::regular, 11.0f) + 16.0f, 20.0f };
        R += 24.0f;
    }
    const auto valueChips = [&] (auto labels, int first, int selected, float left, float top, std::vector<StampChip>& out) {
        float cx = left;
        for (size_t i = 0; i < labels.size(); ++i)
        {
            const int value = first + static_cast<int> (i);
            const bool on = value == selected;
            const float w = width (labels[i], on ? ChipFont::semiBold : ChipFont::regular, 11.0f) + 10.0f;
            out.push_back ({ { cx, top, w, 22.0f }, labels[i], value, on });
            cx += w + 3.0f;
        }
        return cx;
    };
    valueChips (rateLabels, 2, in.arpRate, px + 52.0f, R, l.rates);
    const float afterRhythm = valueChips (rhythmLabels, 0, in.arpRhythm, px + 18.0f, R + 26.0f, l.rhythms);
    valueChips (directionLabels, 0, in.arpDirection, afterRhythm + 6.0f, R + 26.0f, l.directions);
    // The gate's value stands right of its slider, as wide as its text grows.
    l.gateValue = { px + 364.0f - 34.0f * s, R + 52.0f, 34.0f * s, 22.0f };
    l.gateSlider = { px + 52.0f, R + 52.0f, l.gateValue.getX() - 4.0f - (px + 52.0f), 22.0f };
    return l;
}

TextWidth interfaceTextWidth()
{
    return [] (const juce::String& text, ChipFont font, float height) {
        return vt::fonts::make (font == ChipFont::semiBold ? vt::fonts::Weight::semiBold : vt::fonts::Weight::regular, height)
            .getStringWidthFloat (text);
    };
}
} // namespace vt::roll
