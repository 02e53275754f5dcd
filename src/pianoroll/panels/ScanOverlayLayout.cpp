/*
 * Places the scan panel in the grid and provides the texts, prompts and input handling for its
 * values. The layout finds a home corner, steps aside for other buttons, adds the user's offset
 * and keeps the result in the grid; the controls are then measured from that corner. Text typed
 * into the two prompts is parsed to a number and stored in the scan only when it is finite.
 */
#include "analysis/AudioScan.h"
#include "pianoroll/panels/ScanOverlayPanel.h"
#include "pianoroll/view/ChromeLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vt::roll
{
namespace
{
constexpr float scanPanelWidth = 210.0f;

/** Where the panel's top-left corner stands with its home at `home`, kept in the grid. */
juce::Point<float> keptInGrid (juce::Rectangle<float> grid, juce::Point<float> at, float h)
{
    // The left and top limits are applied last, so in a grid smaller than the panel the top-left
    // corner stays visible and the rest runs over.
    return { std::max (grid.getX(), std::min (at.x, grid.getRight() - scanPanelWidth)), std::max (grid.getY(), std::min (at.y, grid.getBottom() - h)) };
}

/** Convert and Clear, the finishing row that stays at the bottom of a panel taller than the grid. */
int finishingRowTop (float panelY, float h) { return static_cast<int> (std::floor (panelY + h - 66.0f)); }
} // namespace

ScanPanelLayout layoutScanPanel (juce::Rectangle<float> grid, float offsetX, float offsetY, bool collapsed, float fftTextWidth,
                                 int scroll, const std::vector<juce::Rectangle<float>>& keepClear)
{
    ScanPanelLayout l;
    const float H = collapsed ? 30.0f : 430.0f;
    const auto room = grid.getSmallestIntegerContainer();
    const auto fitAt = [&] (juce::Point<float> corner, int by) {
        const juce::Rectangle<float> natural (corner.x, corner.y, scanPanelWidth, H);
        // A collapsed panel has no finishing row, so its foot is put at its bottom edge.
        return fitCard (natural.getSmallestIntegerContainer(), collapsed ? natural.getSmallestIntegerContainer().getBottom() : finishingRowTop (corner.y, H), room, by);
    };
    // Home: 12 px inside the bottom-right corner left free by the side action bar's column,
    // whose buttons take presses first; moved left where the corner buttons stand there.
    l.home = { grid.getRight() - sideBarColumnWidth - scanPanelWidth - 12.0f, grid.getBottom() - H - 12.0f };
    // The step to the left is worked out without the user's offset, so dragging the panel does not
    // change its home.
    const auto atHome = keptInGrid (grid, l.home, H);
    l.home.x += stepLeftClearOf (fitAt (atHome, 0).shown.toFloat(), keepClear, 12.0f);
    const auto corner = keptInGrid (grid, l.home + juce::Point<float> (offsetX, offsetY), H);
    const float x = corner.x, y = corner.y;
    l.panel = { x, y, scanPanelWidth, H };
    l.fit = fitAt (corner, scroll);
    l.shown = l.fit.scrolls() ? l.fit.shown.toFloat() : l.panel;
    l.header = { x, y, scanPanelWidth, 28.0f };
    // Collapsed, only the frame and header are placed; the rectangles below keep their defaults.
    if (collapsed)
        return l;
    const float w = fftTextWidth + 16.0f;
    l.fftButton = { x + 210.0f - 12.0f - w, y + 6.0f, w, 16.0f };
    const float x0 = l.contentX = x + 14.0f, cw = l.contentWidth;
    const float v = l.v = y + 132.0f;
    // Three sliders stand above v and two below the switches, 32 apart within each group.
    l.sliderTops = { y + 36.0f, y + 68.0f, y + 100.0f, v + 152.0f, v + 184.0f };
    for (size_t i = 0; i < 5; ++i)
        l.sliderTracks[i] = { x0, l.sliderTops[i] + 16.0f, cw, 4.0f };
    l.dividers = { v + 2.0f, v + 96.0f, v + 146.0f };
    l.bpmBox = { x0 + cw - 56.0f, v + 8.0f, 56.0f, 16.0f };
    l.offsetBox = { x0 + cw - 68.0f, v + 28.0f, 68.0f, 16.0f };
    const auto stepper = [x0, cw] (float top, float box, juce::Rectangle<float>& minus, juce::Rectangle<float>& value, juce::Rectangle<float>& plus) {
        // The stepper ends at the right edge: two 20 wide buttons, two gaps of 1 and the box make
        // box + 42, so a 36 box takes 78.
        const float d = x0 + cw - (box + 42.0f);
        minus = { d, top, 20.0f, 16.0f };
        value = { d + 21.0f, top, box, 16.0f };
        plus = { d + 22.0f + box, top, 20.0f, 16.0f };
    };
    stepper (v + 50.0f, 36.0f, l.octaveMinus, l.octaveValue, l.octavePlus);
    stepper (v + 72.0f, 46.0f, l.tuneMinus, l.tuneValue, l.tunePlus);
    l.audioSwitch = { x0, v + 104.0f, 28.0f, 14.0f };
    l.audioLabel = { x0 + 32.0f, v + 102.0f, 44.0f, 18.0f };
    l.volumeTrack = { x0 + 76.0f, v + 109.0f, 106.0f, 4.0f };
    l.traceSwitch = { x0, v + 128.0f, 28.0f, 14.0f };
    l.traceLabel = { x0 + 32.0f, v + 126.0f, 48.0f, 18.0f };
    l.convertButton = { x0, y + H - 60.0f, cw, 22.0f };
    l.clearButton = { x0, y + H - 32.0f, cw, 22.0f };
    return l;
}

// NaN and infinities become 0 before the clamp, so the callers can convert the result to an int.
float scanUnitValue (float value) noexcept { return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : 0.0f; }

// The fraction is cut off, not rounded: 0.999 shows 99%, and 100% appears only at the full value.
juce::String scanPercentText (float value) { return juce::String (static_cast<int> (scanUnitValue (value) * 100.0f)) + "%"; }

juce::String scanProgressText (float progress) { return "Analyzing... " + scanPercentText (progress); }

float scanProgressBarWidth (float progress) noexcept
{
    const float w = scanUnitValue (progress) * 220.0f;
    // Slivers of 2 pixels or less are dropped: 0.009 gives 1.98 and no bar, 0.01 gives about 2.2.
    return w > 2.0f ? w : 0.0f;
}

juce::String scanBpmText (double bpm) { return bpm > 0.0 ? juce::String (bpm, 1) : juce::String ("--"); }

juce::String scanOffsetText (double beats)
{
    return std::abs (beats) > 0.001 ? juce::String (beats, 2) + " beats" : juce::String ("0");
}

juce::String scanOctaveText (int shift)
{
    // Only a positive shift needs its sign added; a negative number brings its own.
    return shift > 0 ? "+" + juce::String (shift) : juce::String (shift);
}

namespace
{
/** The number the trimmed text starts with; 0 when it starts with none. */
double typedNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    // Reads the leading number and ignores the rest, so "128 bpm" gives 128. strtod also accepts
    // "inf" and "nan", which is why both callers test for a finite value.
    return std::strtod (utf8.c_str(), nullptr);
}
} // namespace

PromptSpec makeAudioBpmPrompt (double bpm)
{
    return { "Set Audio BPM", "Enter the BPM of the audio file.\nLeave empty or enter 0 to use project BPM.",
             juce::MessageBoxIconType::QuestionIcon, "bpm", "BPM", bpm > 0.0 ? juce::String (bpm, 1) : juce::String() };
}

PromptSpec makeAudioOffsetPrompt (double beats)
{
    return { "Set Audio Offset", "Enter the start offset in beats.\n0 = no offset.", juce::MessageBoxIconType::QuestionIcon,
             "offset", "Beats", juce::String (beats, 2) };
}

// Empty text, 0 and negative numbers are stored as -1, which scanBpmText writes as "--". False
// means the scan was left untouched.
bool applyAudioBpmText (AudioScan& scan, const juce::String& text)
{
    const double v = typedNumber (text);
    if (! std::isfinite (v))
        return false;
    scan.setAudioBpm (v > 0.0 ? v : -1.0);
    return true;
}

// Negative offsets are accepted here, and empty text sets the offset to 0.
bool applyAudioOffsetText (AudioScan& scan, const juce::String& text)
{
    const double v = typedNumber (text);
    if (! std::isfinite (v))
        return false;
    scan.setAudioOffsetBeats (v);
    return true;
}
} // namespace vt::roll
