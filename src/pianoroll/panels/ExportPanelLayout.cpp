#include "pianoroll/panels/ExportPanelLayout.h"

#include <algorithm>

namespace vt::roll
{
juce::Rectangle<int> exportPanelBounds (int rollWidth, int rollHeight) noexcept
{
    return { rollWidth / 2 - exportPanelWidth / 2, rollHeight / 2 - exportPanelHeight / 2, exportPanelWidth,
             exportPanelHeight };
}

ExportPanelLayout layoutExportPanel (int rollWidth, int rollHeight) noexcept
{
    ExportPanelLayout l;
    l.panel = exportPanelBounds (rollWidth, rollHeight).toFloat();
    l.header = l.at (0, 0, 460, 36);
    l.close = l.at (430, 8, 20, 20);
    for (int i = 0; i < 3; ++i)
        l.tabs[static_cast<size_t> (i)] = l.at (16.0f + 106.0f * static_cast<float> (i), 44, 100, 28);
    l.standardRow = l.at (20, 106, 420, 36);
    l.mpeRow = l.at (20, 142, 420, 42);
    l.bendValue = l.at (168, 212, 48, 18);
    l.bendMinus = l.at (220, 212, 20, 18);
    l.bendPlus = l.at (243, 212, 20, 18);
    for (int i = 0; i < 3; ++i)
        l.switches[static_cast<size_t> (i)] = l.at (28, 236.0f + 20.0f * static_cast<float> (i), 214, 16);
    l.dragArea = l.at (20, 328, 420, 38);
    l.audioWarning = l.at (20, 140, 420, 44);
    l.audioNote = { l.at (28, 148, 300, 16), l.at (28, 200, 300, 16) };
    l.sketchNote = l.at (28, 152, 400, 14);
    l.cancel = l.at (20, 390, 130, 32);
    l.action = l.at (310, 390, 130, 32);
    return l;
}

float exportTabBodyEnd (const ExportPanelLayout& l, int tab, bool audioAvailable) noexcept
{
    const float footTop = l.cancel.getY() - 10.0f;
    const float gap = footTop - l.dragArea.getBottom();
    const auto last = tab == 1 ? l.audioNote[audioAvailable ? 0 : 1] : tab == 2 ? l.sketchNote : l.dragArea;
    return std::min (footTop, last.getBottom() + gap);
}

int resolveExportMidiFormat (int chosenFormat, int outputMode, bool hasProcessor) noexcept
{
    if (chosenFormat == 0 || chosenFormat == 1)
        return chosenFormat;
    if (! hasProcessor)
        return 0;
    return outputMode == 0 ? 1 : 0;
}
} // namespace vt::roll
