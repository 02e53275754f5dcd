/*
 * Computes the Export panel's geometry and settles which MIDI format an export uses.
 * layoutExportPanel places the rectangles at 100 % from the panel's corner, then grows them about
 * that corner; unscaledExportPanel undoes the growth for the painter. Nothing is kept between
 * calls, so painter and handlers get equal rectangles from equal arguments.
 */
#include "pianoroll/panels/ExportPanelLayout.h"

#include <algorithm>

namespace vt::roll
{
namespace
{
// Replaces each rectangle with fn's result. One added to ExportPanelLayout must be listed here
// too, or it stays at 100 % while the others grow.
template <typename Fn>
void eachRect (ExportPanelLayout& l, Fn&& fn)
{
    for (auto* r : { &l.panel, &l.header, &l.close, &l.standardRow, &l.mpeRow, &l.bendValue, &l.bendMinus, &l.bendPlus,
                     &l.dragArea, &l.audioWarning, &l.sketchNote, &l.cancel, &l.action })
        *r = fn (*r);
    for (auto& r : l.tabs)
        r = fn (r);
    for (auto& r : l.switches)
        r = fn (r);
    for (auto& r : l.audioNote)
        r = fn (r);
}
} // namespace

juce::Rectangle<int> exportPanelBounds (int rollWidth, int rollHeight, float scale) noexcept
{
    // Scales below 1 count as 1. A 1000 x 800 roll at 1.5 gives 690 x 645 at (155, 78), since 645
    // / 2 drops its half.
    const float s = std::max (scale, 1.0f);
    const int w = juce::roundToInt (static_cast<float> (exportPanelWidth) * s);
    const int h = juce::roundToInt (static_cast<float> (exportPanelHeight) * s);
    return { rollWidth / 2 - w / 2, rollHeight / 2 - h / 2, w, h };
}

ExportPanelLayout layoutExportPanel (int rollWidth, int rollHeight, float scale) noexcept
{
    ExportPanelLayout l;
    const auto corner = exportPanelBounds (rollWidth, rollHeight, scale).getPosition().toFloat();
    // Set first because at() measures from its corner, and at 100 % size because eachRect grows it
    // with the rest.
    l.panel = { corner.x, corner.y, static_cast<float> (exportPanelWidth), static_cast<float> (exportPanelHeight) };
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
    l.zoom = { std::max (scale, 1.0f), corner };
    eachRect (l, [&z = l.zoom] (juce::Rectangle<float> r) { return z.grown (r); });
    return l;
}

ExportPanelLayout unscaledExportPanel (const ExportPanelLayout& grown) noexcept
{
    auto l = grown;
    eachRect (l, [&z = grown.zoom] (juce::Rectangle<float> r) { return z.unscaled (r); });
    return l;
}

float exportTabBodyEnd (const ExportPanelLayout& l, int tab, bool audioAvailable) noexcept
{
    // At 100 %, from the panel's top, footTop is 380 and the drag area ends at 366, a gap of 14.
    // Audio then ends at 164 + 14 = 178 with an instrument and 230 without, Sketch at 180, MIDI at
    // 380.
    const float footTop = l.cancel.getY() - 10.0f * l.zoom.scale;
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
