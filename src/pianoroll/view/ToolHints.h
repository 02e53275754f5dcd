#pragma once
#include "core/RollTool.h"

#include <juce_core/juce_core.h>

/** The one-line hint the status bar shows for the current tool. */
namespace vt::roll
{
enum class HintIcon { none, pencil, point, select, cut, brush, stamp, camera };

struct ToolHintInputs
{
    RollTool tool = RollTool::pencil;
    juce::String canvasHoverHint, toolHoverHint;
    juce::juce_wchar toolKey = 0; ///< the tool's shortcut key (0: none)
    int rightClickMode = 0;       ///< 1 quick delete, 0 context menu
    int chordFamily = 0;
    juce::String chordName;
    bool performRecording = false;
    int performTarget = 0; ///< 0 none, 1 pressure, 2 slide, 3 pan
    double performValue = 0.0;
};

struct ToolHint
{
    juce::String text;
    HintIcon icon = HintIcon::none;
};

ToolHint toolHint (const ToolHintInputs&);
/** "Single", "Intervals", "Triads", "7ths", "Extended", "Special", "Custom"; else "Single". */
juce::String chordFamilyName (int family);
/** The default key of a tool's shortcut (lower case; 0 for none). */
juce::juce_wchar defaultToolKey (RollTool) noexcept;
} // namespace vt::roll
