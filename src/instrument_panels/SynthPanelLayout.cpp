/*
 * Computes where each part of the synthesiser panel lies for a given size, scroll and popover
 * state. Optional parts are first parked off the panel, then the content height and scroll are
 * settled, and the space is cut into two by two cards, each with a view and its knobs. Every
 * vertical position in a drawn layout derives from one scrolled top offset, so the content moves
 * as a whole. The hit test takes knob centres, so knobTops must go through knobCentreFromTop
 * first.
 */
#include "instrument_panels/SynthPanelLayout.h"

#include "instrument_panels/PanelScroll.h"

#include <algorithm>

namespace vt::panels
{
namespace
{
using R = juce::Rectangle<float>;

// Spreads the knobs evenly about centreX and fills consecutive entries of knobTops, so the knobs
// of a row must be neighbours in SynthKnob, in order from left to right. Six knobs 50 px apart
// about 200 run from 75 to 325.
void placeRow (SynthPanelLayout& l, int firstKnob, int count, float centreX, float spacing, float top)
{
    const float left = centreX - spacing * (count - 1) * 0.5f;
    for (int i = 0; i < count; ++i)
        l.knobTops[static_cast<size_t> (firstKnob + i)] = { left + spacing * i, top };
}

/** Oscillator: wave view, the tuning popover under it while open, then six knobs. */
void placeOscillator (SynthPanelLayout& l, R view, bool popoverOpen)
{
    const auto& osc = l.sections[0];
    const float viewW = view.getWidth(), viewH = view.getHeight();
    l.waveView = view;
    // The open popover takes its height from the wave view, so the knobs stay in their card.
    if (popoverOpen)
        l.waveView.setHeight (std::max (30.0f, viewH - 46.0f));
    l.tuningIcon = { osc.getRight() - 24.0f, osc.getY(), 20.0f, 20.0f };
    float knobTop = l.waveView.getBottom() + 8.0f;
    if (popoverOpen)
    {
        l.popover = { l.waveView.getX() - 10.0f, l.waveView.getBottom() + 4.0f, viewW + 20.0f, 42.0f };
        l.tuningValueBox = { l.popover.getX() + 48.0f, l.popover.getY() + 4.0f, 64.0f, 16.0f };
        // Three 32 px buttons at a 36 px step are 104 px wide together, centred in the popover.
        const float presetsLeft = l.popover.getCentreX() - (36.0f * 2.0f + 32.0f) / 2.0f;
        for (size_t i = 0; i < 3; ++i)
            l.presets[i] = { presetsLeft + 36.0f * static_cast<float> (i), l.popover.getY() + 25.0f, 32.0f, 12.0f };
        // Makes up for the 46 px taken from the view: a 100 px view shrinks to 54 and the knobs
        // stay put. Once the view reaches its 30 px floor they move down instead, by 36 px for a
        // 40 px view.
        knobTop += 46.0f;
    }
    placeRow (l, waveKnob, 6, osc.getCentreX(), std::min ((l.colW - 14.0f) / 6.0f, 56.0f), knobTop);
}
} // namespace

float synthPanelContentHeight (float height, bool popoverOpen) noexcept
{
    // A row holds the card's title and view, then its knobs, 64 px to the end of their labels:
    // the filter's 30-px graph, selector and knobs need 160, the oscillator's knobs under the
    // open popover 176. The header and the footer take 72.
    const float minRow = popoverOpen ? 176.0f : 160.0f;
    // For a 160 px filter card: the graph spans 40 to 70, the selector 76 to 94, and the knobs
    // start at 96 and end at 160.
    return std::max (height, 72.0f + 2.0f * minRow);
}

SynthPanelLayout layoutSynthPanel (float W, float visibleH, bool popoverOpen, float filterTitleWidth, int scroll)
{
    SynthPanelLayout l;
    // A panel too narrow to draw returns with these values, and a closed popover keeps them, so
    // neither leaves anything to press.
    l.tuningIcon = l.filterToggle = l.filterToggleHit = l.responseSelector = hiddenRect;
    l.popover = l.tuningValueBox = l.synthTab = l.samplerTab = hiddenRect;
    l.presets.fill (hiddenRect);
    l.knobTops.fill ({ -1000.0f, -1000.0f });
    if (W < 100.0f)
        return l;
    l.drawn = true;
    const float H = synthPanelContentHeight (visibleH, popoverOpen);
    l.contentHeight = H;
    // The content can be up to 32 px shorter once the popover closes, so the requested scroll is
    // limited afresh and the value actually used is returned in the layout.
    l.scroll = clampPanelScroll (scroll, visibleH, H);
    const float top = -static_cast<float> (l.scroll);
    l.header = { 8.0f, top + 4.0f, W - 16.0f, 34.0f };
    l.synthTab = { W - 134.0f, top + 12.0f, 60.0f, 18.0f };
    l.samplerTab = { W - 74.0f, top + 12.0f, 60.0f, 18.0f };
    // The 22 px are the two 8 px margins and the 6 px gap: a 622 px panel has 300 px columns.
    l.colW = (W - 22.0f) / 2.0f;
    l.rowH = (H - 72.0f) / 2.0f;
    const float x0 = 8.0f, x1 = 8.0f + l.colW + 6.0f, y0 = top + 44.0f, y1 = top + 44.0f + l.rowH + 6.0f;
    l.sections = { R { x0, y0, l.colW, l.rowH }, R { x1, y0, l.colW, l.rowH }, R { x0, y1, l.colW, l.rowH }, R { x1, y1, l.colW, l.rowH } };

    const float viewW = (l.colW - 24.0f) / 2.0f;
    const float viewH = std::max (30.0f, l.rowH - 120.0f);
    const auto viewIn = [&] (const R& s) { return R { s.getCentreX() - viewW / 2.0f, s.getY() + 28.0f, viewW, viewH }; };

    placeOscillator (l, viewIn (l.sections[0]), popoverOpen);

    // Unison: the spread view, then two knobs.
    const auto& uni = l.sections[1];
    l.spreadView = viewIn (uni);
    placeRow (l, voicesKnob, 2, uni.getCentreX(), std::min ((l.colW - 10.0f) / 2.0f, 60.0f), l.spreadView.getBottom() + 8.0f);

    // Envelope and filter: a labelled graph each.
    const float graphH = std::max (30.0f, viewH - 44.0f);
    const float graphW = std::max (40.0f, l.colW - 60.0f);
    const auto graphIn = [&] (const R& s) { return R { s.getCentreX() - graphW / 2.0f, s.getY() + 40.0f, graphW, graphH }; };
    const auto& env = l.sections[2];
    l.envelopeGraph = graphIn (env);
    placeRow (l, attackKnob, 5, env.getCentreX(), std::min ((l.colW - 14.0f) / 5.0f, 54.0f), l.envelopeGraph.getBottom() + 16.0f);

    const auto& fil = l.sections[3];
    l.responseGraph = graphIn (fil);
    // The title is centred in the card, so half its width plus 6 px puts the toggle just to its
    // right.
    const float toggleX = fil.getCentreX() + filterTitleWidth / 2.0f + 6.0f;
    l.filterToggle = { toggleX, fil.getY() + 3.5f, 13.0f, 13.0f };
    l.filterToggleHit = l.filterToggle.expanded (4.0f);
    const float selW = std::min (l.colW - 20.0f, 110.0f);
    l.responseSelector = { fil.getCentreX() - selW / 2.0f, l.responseGraph.getBottom() + 6.0f, selW, 18.0f };
    const float filterKnobTop = l.responseSelector.getBottom() + 2.0f;
    // Placed one by one because the order on screen differs from the enum: resonance is on the
    // left, cutoff in the middle and drive on the right.
    l.knobTops[cutoffKnob] = { fil.getCentreX(), filterKnobTop };
    l.knobTops[resonanceKnob] = { fil.getCentreX() - 60.0f, filterKnobTop };
    l.knobTops[driveKnob] = { fil.getCentreX() + 60.0f, filterKnobTop };

    l.footer = { 0.0f, top + H - 18.0f, W, 18.0f };
    return l;
}

// Where circles overlap the lower index wins: midway between centres 50 px apart, both are 25 px
// away and the first is returned.
int hitTestKnobCentres (const juce::Point<float>* centres, int count, juce::Point<float> p) noexcept
{
    for (int i = 0; i < count; ++i)
        if (centres[i].getDistanceFrom (p) < 30.0f)
            return i;
    return -1;
}
} // namespace vt::panels
