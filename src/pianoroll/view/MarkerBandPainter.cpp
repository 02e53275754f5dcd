#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "editor/Fonts.h"
#include "editor/SkinManager.h"
#include "pianoroll/view/TriggerPosition.h"

#include <cmath>

namespace
{
const juce::Colour rangeRed (0xffef4444);

void fillDiamond (juce::Graphics& g, float x, float cy, float o, juce::Colour fill, juce::Colour outline)
{
    juce::Path p;
    p.addTriangle (x, cy - o, x - o, cy, x, cy + o);
    p.addTriangle (x, cy - o, x + o, cy, x, cy + o);
    g.setColour (fill);
    g.fillPath (p);
    g.setColour (outline);
    g.strokePath (p, juce::PathStrokeType (0.8f));
}

void dashedVertical (juce::Graphics& g, float x, float y0, float y1, float dash)
{
    for (float y = y0; y < y1; y += 2.0f * dash)
        g.fillRect (x, y, 1.0f, std::min (dash, y1 - y));
}
} // namespace

void PianoRollEditor::paintHeaderStrip (juce::Graphics& g)
{
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const float width = static_cast<float> (getWidth());
    const float left = static_cast<float> (keyboardWidth);
    const float top = static_cast<float> (gridTop);
    const float rulerTop = top - 26.0f;
    const auto grid = getGridBounds();
    const float gridBottom = grid.getBottom();

    // 1. The strip along the ruler's bottom edge.
    g.setColour (juce::Colour (skin.header));
    g.fillRect (left, top - 6.0f, width - left, 6.0f);
    if (width > left)
    {
        g.setColour (juce::Colour (0x991e293b));
        g.fillRect (left, std::trunc (top - 6.0f), width - left, 1.0f);
    }

    // 2. Play start marker.
    if (const float x = beatToX (markerBeat); x >= left && x <= width)
    {
        const float s = (playheadThickness - 1.0f) * 0.15f + 0.6f;
        juce::Path t;
        t.addTriangle (x - 4.0f * s, top - 7.0f * s, x + 4.0f * s, top - 7.0f * s, x, top);
        g.setColour (juce::Colour (0x59000000));
        g.fillPath (t, juce::AffineTransform::translation (1.0f, 1.0f));
        const juce::Colour colour (playheadColour);
        g.setColour (playStartDragging ? colour.brighter (0.3f) : colour);
        g.fillPath (t);
        const float lw = std::max (1.0f, playheadThickness * 0.5f);
        g.setColour (colour.withAlpha (playStartDragging ? 0.3f : 0.1f));
        g.fillRect (x - lw / 2.0f, top, lw, grid.getHeight());
    }

    // 3. Time range selected on the ruler.
    if (timeRangeOn && timeRangeStart < timeRangeEnd)
    {
        const float x0 = std::max (left, beatToX (timeRangeStart));
        const float x1 = std::min (width, beatToX (timeRangeEnd));
        if (x1 > x0)
        {
            g.setColour (rangeRed.withAlpha (0.35f));
            g.fillRect (x0, rulerTop, x1 - x0, 26.0f);
            g.setColour (rangeRed.withAlpha (0.06f));
            g.fillRect (x0, top, x1 - x0, grid.getHeight());
            g.setColour (rangeRed.withAlpha (0.5f));
            g.fillRect (std::trunc (x0), rulerTop, 1.0f, gridBottom - rulerTop);
            g.fillRect (std::trunc (x1), rulerTop, 1.0f, gridBottom - rulerTop);
        }
    }

    // 4. Trigger cues, dimmed while the trigger dialog is closed (it draws the selected
    //    cue's region and label when open).
    if (playbackMode != 1 || processor == nullptr)
        return;
    constexpr float k = 0.35f;
    constexpr float o = 5.0f;
    g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, 8.0f));
    int number = 0;
    for (const auto& cue : processor->triggerCues)
    {
        ++number;
        const float x = beatToX (cue.beat);
        if (! cue.enabled || x < left || x > width)
            continue;
        const juce::Colour c (vt::roll::triggerCueColour (cue.colorIndex));
        const float cy = top - o - 1.0f;
        fillDiamond (g, x, cy, o, c.withAlpha (0.9f * k), c.darker (0.3f).withAlpha (0.7f * k));
        g.setColour (c.withAlpha (0.07f));
        dashedVertical (g, std::trunc (x), top, gridBottom, 5.0f);
        g.setColour (c.withAlpha (k));
        g.drawText (juce::String (number), juce::Rectangle<float> (std::trunc (x) - 6.0f, std::trunc (cy - o - 11.0f), 12.0f, 10.0f),
                    juce::Justification::centred, false);
    }
}
