#include "pianoroll/PianoRollEditor.h"

#include "editor/SkinManager.h"

#include <cmath>

void PianoRollEditor::paintGrid (juce::Graphics& g)
{
    const auto grid = getGridBounds();
    if (grid.isEmpty())
        return;
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const juce::Colour bg (skin.bg);
    const juce::Colour lines (skin.grid);
    const float rowH = getRowHeight();
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (grid.toNearestInt());

    // Rows: shaded sharps (or odd division steps), a line under every row.
    const int top = yToPitch (grid.getY());
    const int bottom = yToPitch (grid.getBottom());
    for (int p = top; p >= bottom; --p)
    {
        const float y = pitchToY (p);
        if (isBlackRow (p))
        {
            g.setColour (bg.darker (0.35f));
            g.fillRect (grid.getX(), y, grid.getWidth(), rowH);
        }
        if (gridVisible)
        {
            g.setColour (lines.withMultipliedAlpha (gridOpacity * (p % 12 == 0 ? 1.0f : 0.5f)));
            g.fillRect (grid.getX(), y + rowH - 1.0f, grid.getWidth(), 1.0f);
        }
    }
    if (! gridVisible)
        return;

    // Beat lines, bars stronger.
    const double first = std::floor (std::max (0.0, xToBeat (grid.getX())));
    const double last = xToBeat (grid.getRight());
    for (double b = first; b <= last; b += 1.0)
    {
        const float x = beatToX (b);
        const bool bar = static_cast<long long> (b) % 4 == 0;
        g.setColour (lines.withMultipliedAlpha (gridOpacity * (bar ? 1.6f : 0.8f)));
        g.fillRect (x, grid.getY(), 1.0f, grid.getHeight());
    }
}
