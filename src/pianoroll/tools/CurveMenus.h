#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The right-click menus of notes and pitch points, built from plain facts so tests can read
    their items without showing them. Item ids are what the result handlers act on. */
namespace vt::roll
{
struct MultiNoteMenuFacts
{
    int count = 0;
    bool clipboardEmpty = true;
    bool anyGhost = false;
    bool anyPitchPoints = false;
    int exprLaneMode = 0; ///< 1 pressure, 2 slide, 3 pan show a Simplify item for that curve
    /** The key each item shows, from its command row; empty shows no key. */
    juce::String strumKey = "Ctrl+G", joinKey = "J", tuneKey = "T", tuneDialogKey = "Ctrl+T", unisonKey = "U", chopKey = "K",
                 copyKey = "Ctrl+C", cutKey = "Ctrl+X", pasteKey = "Ctrl+V", simplifyKey = "Ctrl+Q";
};

juce::PopupMenu buildMultiNoteMenu (const MultiNoteMenuFacts&);
juce::PopupMenu buildGhostNoteMenu();
/** `sameNote`: every selected point belongs to one note ("Add LFO..." needs two or more). */
juce::PopupMenu buildPitchPointMenu (int selectedCount, bool pitchCopied, bool sameNote, const juce::String& tuneKey = {});
/** The menu of a note's LFO segment: 1 "Edit LFO", 2 "Bake LFO to Points", 3 "Delete LFO". */
juce::PopupMenu buildLfoSegmentMenu();
} // namespace vt::roll
