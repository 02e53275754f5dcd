#include "pianoroll/PianoRollEditor.h"

#include "editor/SkinManager.h"

void PianoRollEditor::paintNotesLayer (juce::Graphics& g)
{
    const auto grid = getGridBounds();
    if (grid.isEmpty())
        return;
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (grid.toNearestInt());
    const double firstBeat = xToBeat (grid.getX());
    const double lastBeat = xToBeat (grid.getRight());
    const float rowH = getRowHeight();
    const auto noteColour = juce::Colour (SkinManager::getInstance().getCurrentSkin().note);

    // Unselected notes first, then the selected ones over them.
    for (const bool selectedPass : { false, true })
        for (const auto& n : notes)
        {
            const bool selected = selectedNoteIds.count (n.id) > 0 || n.id == activeNoteId;
            if (selected != selectedPass || n.start > lastBeat || n.start + n.len < firstBeat)
                continue;
            const float x0 = beatToX (n.start);
            const float x1 = beatToX (n.start + n.len);
            const float h = std::max (2.0f, rowH * noteWidthFactor * 2.0f);
            const float y = pitchToY (n.nn) + (rowH - h) * 0.5f;
            const auto colour = n.customColours || n.desDef ? juce::Colour (n.colA) : noteColour;
            g.setColour (colour.withMultipliedAlpha (n.ghosted ? 0.35f : 1.0f));
            g.fillRoundedRectangle ({ x0, y, std::max (1.0f, x1 - x0), h }, std::min (3.0f, h * 0.5f));
            if (selected)
            {
                g.setColour (juce::Colours::white);
                g.drawRoundedRectangle ({ x0, y, std::max (1.0f, x1 - x0), h }, std::min (3.0f, h * 0.5f), 1.0f);
            }
        }
}
