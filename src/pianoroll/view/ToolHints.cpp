/*
 * Builds the one-line hint text and its icon choice from a plain snapshot of the roll's state,
 * without touching the roll itself. A hover hint replaces the tool's own line; otherwise the line
 * is put together from the tool, its shortcut key, the right-click mode, the chord and the state
 * of a Perform recording. The icon is returned as an enum value, which leaves the caller to find
 * the picture.
 */
#include "pianoroll/view/ToolHints.h"

namespace vt::roll
{
juce::String chordFamilyName (int family)
{
    static const char* const names[] = { "Single", "Intervals", "Triads", "7ths", "Extended", "Special", "Custom" };
    return family >= 0 && family < 7 ? names[family] : "Single";
}

juce::juce_wchar defaultToolKey (RollTool tool) noexcept
{
    switch (tool)
    {
        case RollTool::pencil: return 'v';
        case RollTool::point: return 'p';
        case RollTool::select: return 'e';
        case RollTool::cut: return 'c';
        case RollTool::brush: return 'b';
        case RollTool::stamp: return 's';
        default: return 0;
    }
}

ToolHint toolHint (const ToolHintInputs& in)
{
    // The order sets the priority: a canvas hint beats a tool hint, and both beat the standing
    // text. Point and Brush keep their icon with a tool hint; the other tools show the pencil.
    if (in.canvasHoverHint.isNotEmpty())
        return { in.canvasHoverHint, HintIcon::none };
    if (in.toolHoverHint.isNotEmpty())
        return { in.toolHoverHint,
                 in.tool == RollTool::point ? HintIcon::point : (in.tool == RollTool::brush ? HintIcon::brush : HintIcon::pencil) };

    const juce::String sep ("  |  ");
    // Defaults are lower case but shown in capitals: 'v' becomes "(V) ".
    const juce::String key = "(" + (in.toolKey != 0 ? juce::String::charToString (in.toolKey).toUpperCase() : juce::String()) + ") ";
    switch (in.tool)
    {
        case RollTool::pencil:
            return { key + "Pencil" + sep + "LClick: Draw" + sep + "Shift+Drag: Set length" + sep + "Shift+Click: Place pts" + sep
                         + (in.rightClickMode == 1 ? "RClick: Erase" : "RDrag: Erase") + sep + "Esc: Stop all notes",
                     HintIcon::pencil };
        case RollTool::point:
            return { key + "Point" + sep + "DblClick: Add pt" + sep + "Shift: XY snap" + sep + "Drag: Highlight" + sep + "RClick: Menu", HintIcon::point };
        case RollTool::select:
            return { key + "Select" + sep + "Drag: Select" + sep + "Shift: Add" + sep + "Ctrl+A: All" + sep + "Del: Delete", HintIcon::select };
        case RollTool::cut:
            return { key + "Cut" + sep + "Drag: Slice" + sep + "Shift: Snap" + sep + "Alt: Free", HintIcon::cut };
        case RollTool::brush:
            return { key + "Brush" + sep + "Click+Drag: Paint pitch curve" + sep + "+RClick: Lock to note" + sep + "Ctrl+Q: Simplify", HintIcon::brush };
        case RollTool::stamp:
            return { key + "Stamp" + sep + "Click: Place" + sep + "Shift+Space/Hold Space: Preview active chord" + sep + "Scroll: Type ["
                         + chordFamilyName (in.chordFamily) + " > " + in.chordName + "]" + sep + "Shift: Inv"
                         + (in.rightClickMode == 1 ? sep + "Hold RClick: Menu" : juce::String()),
                     HintIcon::stamp };
        case RollTool::perform:
        {
            if (in.performRecording)
            {
                auto text = "REC" + sep + "Release to place note" + sep + "+RClick: Lock to note" + sep + "Esc: Cancel";
                // The percentage appears only when the wheel has a target. The cast cuts off the
                // fraction, so 0.759 shows as 75%.
                if (in.performTarget != 0)
                    text << sep << "Wheel: " << static_cast<int> (in.performValue * 100.0) << "%";
                return { text, HintIcon::none };
            }
            // Indexed by performTarget, so the order must stay none, pressure, slide, pan. The
            // range check below keeps other values from reading outside the table.
            static const char* const scroll[] = { "", "  |  Scroll: Pressure", "  |  Scroll: Slide", "  |  Scroll: Pan" };
            return { "Perform" + sep + "Press Play, then click+drag to record sliding pitch"
                         + (in.performTarget >= 1 && in.performTarget <= 3 ? scroll[in.performTarget] : ""),
                     HintIcon::none };
        }
        case RollTool::camera:
            return { "Camera" + sep + "Click: Add pt" + sep + "Drag: Move" + sep + "RClick: Delete", HintIcon::camera };
    }
    // Reached only by a tool value without a case; it gives an empty text and no icon.
    return {};
}
} // namespace vt::roll
