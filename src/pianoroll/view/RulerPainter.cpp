/*
 * Paints the 26 pixel strip above the grid: its ground and base line first, then ticks for parts
 * of a beat, then beats, then bar numbers. Pixels per beat decide how much detail appears, with
 * thresholds at 12, 30 and 60, and the opacity of ticks grows with zoom so that new detail fades
 * in. All passes walk the same range of beats and drop positions outside the visible width.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/view/RulerLabels.h"

#include <cmath>

namespace
{
const juce::Colour slate (0xff94a3b8);
} // namespace

void PianoRollEditor::paintRuler (juce::Graphics& g)
{
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const float width = static_cast<float> (getWidth());
    const float left = static_cast<float> (keyboardWidth);
    const float rulerTop = static_cast<float> (gridTop - 26);
    const float baseY = static_cast<float> (gridTop - 1);
    const float ppb = getPixelsPerBeat();

    g.setColour (juce::Colour (skin.bg));
    g.fillRect (juce::Rectangle<int> (0, gridTop - 26, getWidth(), 26));
    if (width > left)
    {
        g.setColour (juce::Colour (skin.grid).brighter (0.35f));
        g.fillRect (left, baseY, width - left, 1.0f);
    }

    // Starts at the bar holding the left edge, so the loops below stay aligned to bars: a scrollX
    // of 6.7 gives 4. Beats left of the edge are dropped by visible.
    const double firstBar = std::floor (std::trunc (std::floor (scrollX)) / 4.0) * 4.0;
    // Reaches up to one beat past the right edge but stops at the end of the timeline.
    const double lastBeat = std::min (std::trunc (static_cast<double> (timelineBeats) / zoomX + scrollX) + 1.0,
                                      static_cast<double> (computeTimelineLength()));
    const auto visible = [&] (float x) { return x >= left && x <= width; };

    // Sub-beat ticks.
    const auto ticks = [&] (std::initializer_list<double> fractions, float alpha, float h) {
        g.setColour (slate.withAlpha (alpha));
        // The last j is one beat before lastBeat, so j + f never passes the end.
        for (double j = firstBar; j <= lastBeat - 1.0; j += 1.0)
            for (const double f : fractions)
                if (const float x = beatToX (j + f); visible (x))
                    g.fillRect (std::trunc (x), baseY - h, 1.0f, h);
    };
    if (ppb > 30.0f)
    {
        // At 50 pixels per beat this gives 0.15 + 0.3 * 20 / 50 = 0.27; the upper limit is reached
        // at 80.
        const float a = juce::jlimit (0.15f, 0.45f, 0.15f + 0.3f * (ppb - 30.0f) / 50.0f);
        if (tripletGrid)
            ticks ({ 1.0 / 3.0, 2.0 / 3.0 }, a, 4.0f);
        else
            ticks ({ 0.25, 0.5, 0.75 }, a, 4.0f);
    }
    if (ppb > 60.0f)
    {
        const float a = juce::jlimit (0.1f, 0.35f, 0.1f + 0.25f * (ppb - 60.0f) / 80.0f);
        // Only the new positions are listed: 2/6 and 4/6 are the thirds already drawn above, just
        // as the straight list leaves out the quarters.
        if (tripletGrid)
            ticks ({ 1.0 / 6.0, 3.0 / 6.0, 5.0 / 6.0 }, a, 3.0f);
        else
            ticks ({ 0.125, 0.375, 0.625, 0.875 }, a, 3.0f);
    }

    // Beat ticks and bar.beat numbers.
    if (ppb > 12.0f)
    {
        const float tickAlpha = juce::jlimit (0.25f, 0.6f, 0.25f + 0.35f * (ppb - 12.0f) / 28.0f);
        // Numbers fade in separately from their ticks: nothing at 12 pixels per beat, half at 16,
        // full from 20.
        const float fade = ppb < 20.0f ? (ppb - 12.0f) / 8.0f : 1.0f;
        g.setFont (vt::fonts::make (vt::fonts::Weight::regular, 9.0f));
        for (double j = firstBar; j <= lastBeat - 1.0; j += 1.0)
        {
            const float x = beatToX (j);
            // The first beat of a bar is left to the bar number loop, which would otherwise draw
            // over this label.
            if (static_cast<long long> (j) % 4 == 0 || ! visible (x))
                continue;
            g.setColour (slate.withAlpha (tickAlpha));
            // Truncating puts the one pixel tick on a whole coordinate instead of spreading it
            // over two columns.
            g.fillRect (std::trunc (x), baseY - 6.0f, 1.0f, 6.0f);
            g.setColour (slate.withAlpha (0.55f * fade));
            g.drawText (vt::roll::rulerBeatLabel (j, loopStartBar),
                        juce::Rectangle<float> (std::trunc (x) - 20.0f, rulerTop, 40.0f, 26.0f), juce::Justification::centred, true);
        }
    }

    // Bar numbers, thinned to every 2nd, 4th, ... bar when they would overlap.
    const int step = vt::roll::rulerBarLabelStep (ppb);
    g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, 10.0f));
    g.setColour (slate);
    for (double bar = firstBar; bar < lastBeat; bar += 4.0)
    {
        // Thinning counts bars from beat 0, not from the left edge, so the same bars keep their
        // numbers while scrolling. With step 4 the labelled bars start at beats 0, 16 and 32.
        if (static_cast<long long> (bar / 4.0) % step != 0)
            continue;
        if (const float x = beatToX (bar); visible (x))
            g.drawText (vt::roll::rulerBarLabel (bar, loopStartBar),
                        juce::Rectangle<float> (std::trunc (x) - 20.0f, rulerTop, 40.0f, 26.0f), juce::Justification::centred, true);
    }
}
