/*
 * Draws the markers of the ruler band and their lines over the grid, back to front: the strip at
 * the ruler's foot, the play start marker, the selected time range and, in playback mode 1, the
 * trigger cues. Beats become pixels through beatToX and are then skipped or clipped against the
 * area right of the keyboard. fillDiamond and markSpan set their own colours, while dashedVertical
 * paints in the colour the caller has set.
 */
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/tools/TriggerCueEditing.h"
#include "pianoroll/view/TriggerPosition.h"

#include <cmath>

namespace
{
const juce::Colour rangeRed (0xffef4444);

// The diamond is a left and a right triangle that share the vertical axis at x. The outline
// strokes both, so it draws that axis as well.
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

/** A stretch of beats marked on the ruler and over the grid, with lines at both ends. */
struct BandShades
{
    // Alphas from 0 to 1 for the ruler part, the grid part and the two end lines.
    float ruler, grid, edges;
};

// Expects x0 < x1, already clipped by the caller. A span that begins left of the grid therefore
// gets its first line at the keyboard's edge and not at its true beat. The lines are truncated to
// whole pixels to stay sharp, while the shades keep the exact ends.
void markSpan (juce::Graphics& g, float x0, float x1, float rulerTop, float shadeTop, float shadeHeight, float linesBottom,
               juce::Colour c, BandShades a)
{
    g.setColour (c.withAlpha (a.ruler));
    g.fillRect (x0, rulerTop, x1 - x0, 26.0f);
    g.setColour (c.withAlpha (a.grid));
    g.fillRect (x0, shadeTop, x1 - x0, shadeHeight);
    g.setColour (c.withAlpha (a.edges));
    g.fillRect (std::trunc (x0), rulerTop, 1.0f, linesBottom - rulerTop);
    g.fillRect (std::trunc (x1), rulerTop, 1.0f, linesBottom - rulerTop);
}

// Dashes and gaps are equally long and the last dash is cut at y1: from 0 to 23 with dash 5 they
// start at 0, 10 and 20, the last one 3 pixels long. dash must be above 0, or the loop would not
// advance.
void dashedVertical (juce::Graphics& g, float x, float y0, float y1, float dash)
{
    for (float y = y0; y < y1; y += 2.0f * dash)
        g.fillRect (x, y, 1.0f, std::min (dash, y1 - y));
}
} // namespace

void PianoRollEditor::paintMarkerBand (juce::Graphics& g)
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
    if (const float x = beatToX (playStartBeat); x >= left && x <= width)
    {
        // The triangle grows with the playhead's thickness: 1 gives a scale of 0.6 and 3 gives
        // 0.9, which makes it 6.3 pixels high. Its tip stays on the grid's top edge.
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
        // Clipping both ends makes a range that lies wholly outside the view come out with x1 <=
        // x0, which the test below drops.
        const float x0 = std::max (left, beatToX (timeRangeStart));
        const float x1 = std::min (width, beatToX (timeRangeEnd));
        if (x1 > x0)
            markSpan (g, x0, x1, rulerTop, top, grid.getHeight(), gridBottom, rangeRed, { 0.35f, 0.06f, 0.5f });
    }

    // 4. Trigger cues: the open dialog's list with its selected cue at full strength, or the
    //    processor's list dimmed, with no selection, while the dialog is closed.
    if (playbackMode != 1)
        return;
    const bool dialogMode = midiTriggerDialog != nullptr;
    // With this check passed, the processor is only dereferenced below when it is not null.
    if (! dialogMode && processor == nullptr)
        return;
    const auto& cues = dialogMode ? midiTriggerDialog->editedCues() : processor->triggerCues;
    const int selected = dialogMode ? midiTriggerDialog->selectedCueIndex() : -1;
    const float k = dialogMode ? 1.0f : 0.35f;

    // Covers both the -1 for no selection and an index past the end of the list.
    if (selected >= 0 && selected < static_cast<int> (cues.size()))
    {
        const auto& cue = cues[static_cast<size_t> (selected)];
        const juce::Colour c (vt::roll::triggerCueColour (cue.colorIndex));
        const float x0 = std::max (left, beatToX (cue.beat));
        // A cue with no end above 0 runs on to the loop end, whether or not the loop marker is
        // switched on.
        const float x1 = std::min (width, beatToX (cue.endBeat > 0.0 ? cue.endBeat : getLoopEndBeat()));
        if (x1 > x0)
        {
            markSpan (g, x0, x1, rulerTop, top, grid.getHeight(), gridBottom, c, { 0.18f, 0.04f, 0.6f });
            // The loop-back line is drawn only for a beat of at least 0 that lies after the cue's
            // start. It is dashed, which sets it apart from the solid lines at the span's ends.
            if (const float xb = beatToX (cue.loopBack); cue.loopBack >= 0.0 && cue.loopBack > cue.beat && xb > left && xb < width)
            {
                g.setColour (c.withAlpha (0.45f));
                dashedVertical (g, std::trunc (xb), rulerTop, gridBottom, 4.0f);
                const juce::Rectangle<float> box (xb - 7.0f, top - 12.0f, 14.0f, 11.0f);
                g.setColour (c.withAlpha (0.6f));
                g.fillRoundedRectangle (box, 2.5f);
                g.setColour (juce::Colours::black.withAlpha (0.85f));
                g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, 8.0f));
                g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x86\xa9")), box, juce::Justification::centred, false);
            }
            // An unnamed cue is called by its place counted from 1, so index 2 reads "Trigger 3",
            // matching the number drawn over its diamond.
            const auto label = cue.name.isNotEmpty() ? cue.name : "Trigger " + juce::String (selected + 1);
            const auto font = vt::fonts::make (vt::fonts::Weight::semiBold, 9.0f);
            // Leaves 4 pixels on each side of the text. The box is centred on the clipped span, so
            // the label moves with the visible part when the cue is partly scrolled away.
            const float w = font.getStringWidthFloat (label) + 8.0f;
            const juce::Rectangle<float> box ((x0 + x1) / 2.0f - w / 2.0f, rulerTop + 2.0f, w, 13.0f);
            g.setColour (c.withAlpha (0.7f));
            g.fillRoundedRectangle (box, 3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.85f));
            g.setFont (font);
            g.drawText (label, juce::Rectangle<int> (static_cast<int> (box.getX()), static_cast<int> (box.getY()), static_cast<int> (w), 13),
                        juce::Justification::centred, false);
        }
    }

    // Set again after the label's font, because the cue numbers in the loop rely on it.
    g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, 8.0f));
    for (int i = 0; i < static_cast<int> (cues.size()); ++i)
    {
        const auto& cue = cues[static_cast<size_t> (i)];
        const float x = beatToX (cue.beat);
        // Disabled cues are shown only while the dialog is open, so that they can be seen among
        // the edited ones.
        if ((! dialogMode && ! cue.enabled) || x < left || x > width)
            continue;
        const bool isSelected = i == selected;
        const juce::Colour base (vt::roll::triggerCueColour (cue.colorIndex));
        // Grey for a disabled cue wins over the brighter shade of the selection, but a selected
        // one still gets the larger diamond.
        const juce::Colour c = ! cue.enabled ? juce::Colour (0xff475569) : isSelected ? base.brighter (0.3f) : base;
        const float o = isSelected ? 7.0f : 5.0f;
        // Keeps the lower tip 1 pixel above the grid for both sizes: with o = 5 the centre is at
        // top - 6 and the tip at top - 1.
        const float cy = top - o - 1.0f;
        fillDiamond (g, x, cy, o, c.withAlpha (0.9f * k), c.darker (0.3f).withAlpha (0.7f * k));
        // The selected cue needs no dashes: when its span is visible, markSpan has already put a
        // solid line at its start.
        if (! isSelected)
        {
            g.setColour (c.withAlpha (dialogMode ? 0.15f : 0.07f));
            dashedVertical (g, std::trunc (x), top, gridBottom, 5.0f);
        }
        g.setColour (c.withAlpha (k));
        g.drawText (juce::String (i + 1), juce::Rectangle<float> (std::trunc (x) - 6.0f, std::trunc (cy - o - 11.0f), 12.0f, 10.0f),
                    juce::Justification::centred, false);
    }
}
