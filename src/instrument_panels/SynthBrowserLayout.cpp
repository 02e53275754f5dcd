/*
 * Computes the synth browser's rectangles from its size, finds the list row under a pointer and
 * chooses a badge colour from a note's wording.
 */
#include "instrument_panels/SynthBrowserLayout.h"

#include <cmath>

namespace vt::panels
{
SynthBrowserLayout layoutSynthBrowser (int W, int H)
{
    SynthBrowserLayout l;
    l.quickScan = { 8, 4, 82, 26 };
    l.deepScan = { 94, 4, 82, 26 };
    l.help = { 180, 4, 26, 26 };
    l.browse = { W - 146, 4, 100, 26 };
    l.gear = { W - 42, 4, 30, 26 };
    const int half = (W - 24) / 2;
    // The upper lists take 55 % of the height less 50. With H = 650, top is 330: they span
    // 42..364, and the lower ones 372..634.
    const int top = (int) ((H - 50) * 0.55);
    l.mpe = { 8, 42, half, top - 8 };
    l.basicMidi = { half + 16, 42, half, top - 8 };
    l.unknown = { 8, top + 42, half, H - 50 - top - 8 };
    l.effects = { half + 16, top + 42, half, H - 50 - top - 8 };
    l.title = { 210, 2, W - 364, 18 };
    l.subtitle = { 210, 20, W - 364, 16 };
    return l;
}

int synthListRowAt (float y, float rowHeight, int count)
{
    const float pos = (y - 2.0f) / (rowHeight + 2.0f);
    // Tested before the cast, which would truncate -0.5 to row 0. The 2 px gap below a row counts
    // as part of that row.
    if (pos < 0.0f)
        return -1;
    const int row = (int) pos;
    return row < count ? row : -1;
}

juce::Colour guideBadgeColour (const juce::String& note)
{
    const auto lower = note.toLowerCase();
    if (lower.isEmpty())
        return juce::Colour (0xff64748b);
    if (lower.contains ("effect plugin"))
        return juce::Colour (0xff38bdf8);
    // The order decides for mixed notes: one with both "not supported" and "ready" turns red
    // because this test comes first.
    if (lower.contains ("no mpe") || lower.contains ("not supported") || lower.contains ("basic midi only") || lower.contains ("crash"))
        return juce::Colour (0xffef4444);
    if (lower.contains ("ready") || lower.contains ("out of the box") || lower.contains ("mpe presets"))
        return juce::Colour (0xff22c55e);
    return juce::Colour (0xfff59e0b);
}
} // namespace vt::panels
