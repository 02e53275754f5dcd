/*
 * Draws the notes of other instances as translucent shapes on this roll's grid, and this
 * instance's own saved notes as well while it borrows. paintLinkedInstanceNotes first gathers note
 * pointers and colours into one list, then maps each entry to screen coordinates. Notes without
 * pitch points become rounded boxes; the others go to drawCurvedNote.
 */
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"

#include <algorithm>

namespace
{
struct OverlayNote
{
    // Not owned: points into the local list from the registry or into the saved setup's ownNotes,
    // so neither may change while the overlay is in use.
    const NoteData* note;
    juce::Colour colour;
};

// Needs at least one pitch point, since it reads the first. Curve values count rows upward from
// the centre: a value of 2 with 16-pixel rows lies 32 pixels higher.
void drawCurvedNote (juce::Graphics& g, const NoteData& n, float x, float width, float centre, float rh,
                     float widthFactor, juce::Colour c)
{
    // The curve starts at its first point, not at the note's start. With x 0, width 100 and t0
    // 0.25, it runs from 26 to 99, a span of 73.
    const double t0 = n.PP.front().t;
    const float from = x + width * static_cast<float> (t0) + 1.0f;
    const float span = x + width - 1.0f - from;
    // Written as a negation so that a NaN span is skipped along with one under a pixel.
    if (! (span >= 1.0f))
        return;
    const int segments = std::max (12, static_cast<int> (span / 6.0f));
    juce::Path line;
    for (int i = 0; i <= segments; ++i)
    {
        const double t = t0 + (1.0 - t0) * i / segments;
        const juce::Point<float> p (from + span * static_cast<float> (i) / static_cast<float> (segments),
                                    centre - rh * static_cast<float> (evaluatePitchCurve (n.PP, t)));
        if (i == 0)
            line.startNewSubPath (p);
        else
            line.lineTo (p);
    }
    juce::Path outline;
    juce::PathStrokeType (std::max (0.5f, rh * widthFactor), juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (outline, line);
    g.setColour (juce::Colours::black.withAlpha (20.0f / 255.0f));
    g.fillPath (outline, juce::AffineTransform::translation (1.5f, 1.5f));
    g.setColour (c.withAlpha (56.0f / 255.0f));
    g.fillPath (outline);
    g.setColour (c.withAlpha (31.0f / 255.0f));
    g.strokePath (line, juce::PathStrokeType (1.0f));
}
} // namespace

void PianoRollEditor::paintLinkedInstanceNotes (juce::Graphics& g)
{
    if (processor == nullptr)
        return;
    auto& registry = InstanceRegistry::getInstance();
    const auto others = registry.getOtherInstancesNotes (processor, hiddenLinkInstances);
    std::vector<OverlayNote> overlay;
    overlay.reserve (others.size());
    for (const auto& n : others)
        overlay.push_back ({ &n.note, juce::Colour (n.sourceColour) });

    // While borrowing, this instance's own saved notes show too, greyed in its own hue.
    const auto selfId = registry.getInstanceId (processor);
    if (processor->notesLinkSource != nullptr && processor->linkSavedSetup != nullptr
        && hiddenLinkInstances.count (selfId) == 0)
    {
        // Fallback for an instance whose registry id is 0 and so has no colour to look up.
        juce::Colour own (0xff78909c);
        if (selfId != 0)
        {
            const juce::Colour c (registry.getInstanceColour (processor));
            own = juce::Colour (c.getHue(), 0.3f, c.getBrightness(), 1.0f);
        }
        for (const auto& n : processor->linkSavedSetup->ownNotes)
            overlay.push_back ({ &n, own });
    }
    if (overlay.empty())
        return;

    const auto grid = getGridBounds();
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (grid.toNearestInt());
    const float rh = getRowHeight();
    const float ppb = getPixelsPerBeat();
    for (const auto& [note, colour] : overlay)
    {
        const float x = beatToX (note->start);
        const float width = static_cast<float> (note->len) * ppb;
        if (x + width < grid.getX() || x > static_cast<float> (getWidth()))
            continue;
        const float rowTop = pitchToY (note->nn);
        // Curved notes skip the row test below, because a bend can reach into view from a row
        // outside the grid.
        if (! note->PP.empty())
        {
            drawCurvedNote (g, *note, x, width, rowTop + rh / 2.0f, rh, noteWidthFactor, colour);
            continue;
        }
        if (rowTop + rh < grid.getY() || rowTop > grid.getBottom())
            continue;
        const juce::Rectangle<float> box (x, rowTop + 1.0f, width, rh - 2.0f);
        g.setColour (colour.withAlpha (46.0f / 255.0f));
        g.fillRoundedRectangle (box, 2.0f);
        g.setColour (colour.withAlpha (89.0f / 255.0f));
        g.drawRoundedRectangle (box, 2.0f, 0.8f);
    }
}
