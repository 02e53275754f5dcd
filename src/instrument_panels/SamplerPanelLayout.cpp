#include "instrument_panels/SamplerPanelLayout.h"

#include "instrument_panels/PanelScroll.h"
#include "instrument_panels/SamplerControls.h"

#include <algorithm>
#include <cmath>

namespace vt::panels
{
namespace
{
/** Between the panel's top and the cards: the header, the waveform's 44 px top, its hint, the
    sample row (140 px besides the waveform), and 6 px under the cards. */
constexpr float besidesWaveform = 140.0f;
/** A card's title and graph top (26), the filter's selectors and knobs under its graph (130). */
constexpr float underGraph = 156.0f, minGraph = 40.0f;

float waveformHeight (float h) noexcept { return std::min (0.22f * h, 100.0f); }
} // namespace

float samplerPanelContentHeight (float height) noexcept
{
    // Solved for h with the waveform at 22 % of h (its cap of 100 px starts above the result).
    const float needed = std::ceil ((underGraph + minGraph + besidesWaveform) / 0.78f);
    return std::max (height, needed);
}

SamplerPanelLayout layoutSamplerPanel (float w, float visibleH, float titleEnd, float filterTitleWidth, int scroll)
{
    SamplerPanelLayout l;
    const float h = samplerPanelContentHeight (visibleH);
    l.contentHeight = h;
    l.scroll = clampPanelScroll (scroll, visibleH, h);
    const float top = -static_cast<float> (l.scroll);
    const float xL = titleEnd + 8.0f;
    l.loadButton = { xL, top + 9.0f, 55.0f, 24.0f };
    l.sampleName = juce::Rectangle<float> (xL + 63.0f, top + 5.0f, w - (xL + 63.0f) - 180.0f, 32.0f).toNearestInt().toFloat();
    l.synthSwitch = { w - 136.0f, top + 12.0f, 60.0f, 18.0f };
    l.samplerSwitch = { w - 76.0f, top + 12.0f, 60.0f, 18.0f };

    const float wh = waveformHeight (h);
    l.waveform = { 10.0f, top + 44.0f, w - 20.0f, wh };
    l.hint = { 10.0f, top + 45.0f + wh, w - 20.0f, 10.0f };
    l.y1 = top + 44.0f + wh + 12.0f;
    l.sampleLabel = { 10.0f, l.y1, 100.0f, 14.0f };
    l.y2 = l.y1 + 16.0f;
    const float c0 = (w - 402.0f) / 2.0f;
    l.rootBox = { c0 + 2.0f, l.y2 + 2.0f, 68.0f, 40.0f };
    l.selectors[0] = { loopControl, { c0 + 72.0f, l.y2, 72.0f, 44.0f } };
    l.selectors[1] = { interpControl, { c0 + 330.0f, l.y2, 72.0f, 44.0f } };
    l.knobs[0] = { octaveControl, c0 + 175.0f, l.y2 };
    l.knobs[1] = { semitoneControl, c0 + 237.0f, l.y2 };
    l.knobs[2] = { levelControl, c0 + 299.0f, l.y2 };

    l.y3 = l.y2 + 62.0f;
    l.half = (w - 26.0f) / 2.0f;
    const float sectionH = h + top - l.y3 - 6.0f;
    l.envelopeSection = { 10.0f, l.y3, l.half, sectionH };
    l.filterSection = { l.half + 16.0f, l.y3, l.half, sectionH };
    const float gw = 0.65f * (l.half - 24.0f);
    // The graph gives way to the filter's knobs before they would leave the card.
    const float gh = std::max (std::min (0.35f * sectionH, sectionH - underGraph), minGraph);
    l.envelopeGraph = { l.envelopeSection.getX() + (l.half - gw) / 2.0f, l.y3 + 26.0f, gw, gh };
    l.responseGraph = { l.filterSection.getX() + (l.half - gw) / 2.0f, l.y3 + 26.0f, gw, gh };

    const float sp = std::min ((l.half - 14.0f) / 5.0f, 54.0f);
    const float envTop = l.envelopeGraph.getBottom() + 18.0f;
    const int envIds[] { attackControl, holdControl, decayControl, sustainControl, releaseControl };
    for (size_t i = 0; i < 5; ++i)
        l.knobs[3 + i] = { envIds[i], (l.half - 4.0f * sp) / 2.0f + 10.0f + sp * static_cast<float> (i), envTop };

    l.powerBox = { l.filterSection.getCentreX() + filterTitleWidth / 2.0f + 6.0f, l.y3 + 5.5f, 13.0f, 13.0f };
    l.powerHit = l.powerBox.expanded (4.0f);
    const float selTop = l.responseGraph.getBottom() + 12.0f;
    const float powerX = l.filterSection.getX() + (l.half - 128.0f) / 2.0f;
    l.selectors[2] = { powerControl, { powerX, selTop, 60.0f, 40.0f } };
    l.selectors[3] = { typeControl, { powerX + 68.0f, selTop, 60.0f, 40.0f } };
    l.knobs[8] = { cutoffControl, l.filterSection.getCentreX(), selTop + 54.0f };
    l.knobs[9] = { resoControl, l.filterSection.getCentreX() - 60.0f, selTop + 54.0f };
    return l;
}
} // namespace vt::panels
