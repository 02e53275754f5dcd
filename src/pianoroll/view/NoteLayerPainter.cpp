#include "pianoroll/PianoRollEditor.h"

#include "core/model/CurveEvaluation.h"
#include "pianoroll/view/NoteGradients.h"

#include <algorithm>

namespace
{
bool hasPitchPoints (const NoteData& n) noexcept { return ! n.PP.empty(); }
} // namespace

void PianoRollEditor::paintNotesLayer (juce::Graphics& g)
{
    const auto grid = getGridBounds();
    if (grid.isEmpty())
        return;
    // Computed once per paint, not once per note.
    notePaint.pitchRange = vt::roll::computePitchRange (notes);
    {
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (grid.toNearestInt());
        const double firstBeat = xToBeat (grid.getX());
        const double lastBeat = xToBeat (grid.getRight());
        const float rowH = getRowHeight();
        const float ppb = getPixelsPerBeat();
        const auto visible = [&] (const NoteData& n) { return n.start <= lastBeat && n.start + n.len >= firstBeat; };

        if (! cleanView)
        {
            // Dashed baseline: the unbent pitch from the first pitch point to the note's end.
            g.setColour (juce::Colour (0xff334155).withAlpha (0.65f));
            for (const auto& n : notes)
            {
                if (n.ghosted || ! hasPitchPoints (n) || ! visible (n))
                    continue;
                const float x = beatToX (n.start);
                const float xs = ppb * static_cast<float> (n.len) * static_cast<float> (n.PP.front().t);
                const float rest = ppb * static_cast<float> (n.len) - xs;
                const float y = static_cast<float> (static_cast<int> (pitchToY (n.nn) + rowH * 0.5f));
                // Dashes start at the first one that can be seen.
                const float skip = std::max (0.0f, std::floor ((grid.getX() - (x + xs)) / 8.0f) * 8.0f);
                for (float d = skip; rest > d && x + xs + d <= grid.getRight(); d += 8.0f)
                    g.fillRect (juce::Rectangle<float> (x + xs + d, y, std::min (rest, d + 4.0f) - d, 1.0f));
            }
        }

        if (notePaint.pitchWheelOutput
            && std::any_of (notes.begin(), notes.end(), [] (const NoteData& n) { return ! n.ghosted && hasPitchPoints (n); }))
            for (const auto& n : notes)
                if (! n.ghosted)
                    paintPitchWheelOverlay (g, n, notes);

        // Unselected notes first, then the selected ones over them.
        for (const bool selectedPass : { false, true })
            for (const auto& n : notes)
            {
                const bool selected = selectedNoteIds.count (n.id) > 0 || n.id == activeNoteId;
                if (selected == selectedPass && (n.chopOn || visible (n)))
                    paintNote (g, n, selected);
            }
    }

    // Chop curves show over the whole grid, dashed over the chopped range.
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (juce::Rectangle<float> (static_cast<float> (keyboardWidth), static_cast<float> (gridTop),
                                                static_cast<float> (getWidth() - keyboardWidth),
                                                static_cast<float> (getHeight()) - static_cast<float> (gridTop) - getExprPanelTotalHeight())
                            .toNearestInt());
    const float ppb = getPixelsPerBeat();
    const float rowH = getRowHeight();
    for (const auto& n : notes)
    {
        if (! n.chopOn || ! hasPitchPoints (n))
            continue;
        const float x = beatToX (n.start);
        const float w = ppb * static_cast<float> (n.len);
        const double span = n.Chop.re - n.Chop.rs;
        const float a = x + w * static_cast<float> (n.Chop.rs), b = a + w * static_cast<float> (span);
        if (b < grid.getX() || a > grid.getRight() || ! (span > 0.0))
            continue;
        // Sampled over the visible stretch only.
        const float v0 = std::max (a, grid.getX()), v1 = std::min (b, grid.getRight());
        const int count = std::max (16, static_cast<int> ((v1 - v0) * 0.25f));
        const float cy = pitchToY (n.nn) + rowH / 2;
        juce::Path curve;
        for (int i = 0; i <= count; ++i)
        {
            const float px = v0 + (v1 - v0) * static_cast<float> (i) / static_cast<float> (count);
            const double t = n.Chop.rs + span * (px - a) / (b - a);
            const juce::Point<float> p (px, cy - rowH * static_cast<float> (evaluatePitchCurve (n.PP, t)));
            i == 0 ? curve.startNewSubPath (p) : curve.lineTo (p);
        }
        const float dashes[] = { 4.0f, 3.0f };
        juce::Path dashed;
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, curve, dashes, 2);
        g.setColour (juce::Colour (0x40fbbf24));
        g.fillPath (dashed);
    }
}
