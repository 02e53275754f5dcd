#pragma once
#include "pianoroll/tools/PointerEvent.h"
#include "pianoroll/tools/PromptWindow.h"
#include "pianoroll/view/CardRoom.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

class AudioScan;
class PianoRollEditor;

namespace vt::roll
{
/** The scan panel's parts where its own layout puts them (its natural place), and the fit that
    shows them in the grid: a panel taller than the grid fills the grid's height, Convert and
    Clear stay at its bottom and the rows above them scroll. Slider tracks: 0 Threshold,
    1 Opacity, 2 Brightness, 3 Smoothing, 4 Quantize. */
struct ScanPanelLayout
{
    CardFit fit;        ///< where the natural rectangles are shown (CardRoom.h)
    juce::Rectangle<float> shown; ///< what the panel covers on the roll
    juce::Rectangle<float> panel, header, fftButton, convertButton, clearButton;
    juce::Point<float> home; ///< where the panel's corner stands with no offset (before it is kept in the grid)
    float contentX = 0.0f, contentWidth = 182.0f, v = 0.0f; ///< v: the top of the value rows
    std::array<float, 5> sliderTops {};
    std::array<juce::Rectangle<float>, 5> sliderTracks {};
    juce::Rectangle<float> bpmBox, offsetBox, octaveMinus, octaveValue, octavePlus, tuneMinus, tuneValue, tunePlus;
    juce::Rectangle<float> audioSwitch, audioLabel, volumeTrack, traceSwitch, traceLabel;
    std::array<float, 3> dividers {};
};

/** The panel inside the grid: its home 12 px inside the bottom-right corner left of the side
    action bar (further left where the panel shown there would cover one of `keepClear`, the
    corner buttons), moved by the offset, kept in the grid (the left and top edges win on a grid
    smaller than the panel) and scrolled by `scroll` (clamped) where it is taller than the grid.
    fftTextWidth is the width of the resolution button's text. */
ScanPanelLayout layoutScanPanel (juce::Rectangle<float> grid, float offsetX, float offsetY, bool collapsed, float fftTextWidth,
                                 int scroll = 0, const std::vector<juce::Rectangle<float>>& keepClear = {});

/** The roll's scan panel as it stands now: the one layout its painter, presses and wheel share. */
ScanPanelLayout scanPanelLayout (const PianoRollEditor&);

/** The width of the resolution button's text for a size label ("4096"). */
float scanFftTextWidth (const juce::String& label);

/** The progress card's line, "Analyzing... 99%" (the percentage truncated), and the width of
    its bar over the 220 px track: 0 while the bar would be 2 px or narrower. */
juce::String scanProgressText (float progress);
float scanProgressBarWidth (float progress) noexcept;

/** A value shown as 0..1: clamped, and 0 when not finite. */
float scanUnitValue (float value) noexcept;

/** A slider's value 0..1 (as scanUnitValue) as a whole percentage, "100%". */
juce::String scanPercentText (float value);

/** Texts of the value rows. */
juce::String scanBpmText (double bpm);
juce::String scanOffsetText (double beats);
juce::String scanOctaveText (int shift);

/** The prompts of the tempo and offset values: a question window over the roll. */
PromptSpec makeAudioBpmPrompt (double bpm);
PromptSpec makeAudioOffsetPrompt (double beats);

/** The typed tempo: a number above 0 (capped by the scan), 0, a negative or no number: the
    project's tempo (-1). Not finite: no change (false). */
bool applyAudioBpmText (AudioScan&, const juce::String&);
/** The typed offset in beats (capped by the scan); not finite: no change (false). */
bool applyAudioOffsetText (AudioScan&, const juce::String&);

bool pressScanPanel (PianoRollEditor&, const PointerEvent&);
/** The header and slider drags of the scan panel; false when none runs. */
bool dragScanPanel (PianoRollEditor&, const PointerEvent&);
/** The timer's share: a look slider's image and the trace, at most once per tick. */
void serveScanOverlay (PianoRollEditor&);
bool scanOverlayNeedsTicks (const PianoRollEditor&) noexcept;
} // namespace vt::roll
