#pragma once
#include "core/RollTool.h"
#include "model/NoteData.h"

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

/* The selection operations a game controller uses on the roll, as plain functions. */
namespace vt::gamepad
{
/** The tool after stepping by delta (-1 or +1) through Pencil..Stamp, wrapping; a tool
    outside the cycle (Perform) counts as Pencil's position. */
RollTool cycleTool (RollTool current, int delta) noexcept;

/** The selection menu's items in order: id and text, id 0 for a separator. */
struct MenuItem
{
    int id = 0;
    juce::String text;
};
std::vector<MenuItem> selectionMenuItems (int selectedCount);

/** The non-ghost notes inside the box from beat b1 to b2 and pitch p1 to p2 (either order):
    a note counts when it ends after the box's left edge and starts before its right edge
    (+0.001). Returns their ids in note order. */
std::vector<int> notesInBox (const std::vector<NoteData>& notes, double b1, double b2, int p1, int p2);
} // namespace vt::gamepad
