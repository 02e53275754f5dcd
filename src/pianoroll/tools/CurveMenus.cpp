/*
 * Builds the popup menus from the facts passed in, without reading the roll or the store. The ids
 * are a contract with the result handlers in CurveMenuActions.cpp and do not follow the display
 * order, so items can be moved freely but not renumbered on one side only.
 */
#include "pianoroll/tools/CurveMenus.h"

#include "pianoroll/commands/NoteMenu.h"

namespace vt::roll
{
juce::PopupMenu buildMultiNoteMenu (const MultiNoteMenuFacts& f)
{
    const juce::String n (f.count);
    juce::PopupMenu m;
    m.addItem (1, "Delete " + n + " notes");
    m.addItem (14, labelWithKey ("Copy", f.copyKey));
    m.addItem (15, labelWithKey ("Cut", f.cutKey));
    // Stays visible but disabled while there is nothing to paste.
    m.addItem (16, labelWithKey ("Paste", f.pasteKey), ! f.clipboardEmpty);
    m.addSeparator();
    m.addItem (2, "Arpeggiate " + n + " notes");
    m.addItem (13, labelWithKey ("Strum " + n + " notes", f.strumKey));
    m.addItem (3, labelWithKey ("Join " + n + " notes", f.joinKey));
    // With both keys set the item shows "T / Ctrl+T". Otherwise at least one is empty, so joining
    // them yields the other, or no key at all.
    const auto tuneKeys = f.tuneKey.isNotEmpty() && f.tuneDialogKey.isNotEmpty() ? f.tuneKey + " / " + f.tuneDialogKey : f.tuneKey + f.tuneDialogKey;
    m.addItem (4, labelWithKey ("Tune " + n + " notes", tuneKeys));
    m.addSeparator();
    m.addItem (5, (f.anyGhost ? "Unghost " : "Ghost ") + n + " notes");
    m.addSeparator();
    m.addItem (6, labelWithKey ("Simplify Pitch Points", f.simplifyKey));
    // The range check also guards the array index below: mode 2 reads names[1], "Slide". In other
    // modes the item is left out.
    if (f.exprLaneMode >= 1 && f.exprLaneMode <= 3)
    {
        const char* names[] = { "Pressure", "Slide", "Pan" };
        m.addItem (21, labelWithKey (juce::String ("Simplify ") + names[f.exprLaneMode - 1] + " Points", f.simplifyKey));
    }
    m.addItem (9, "Set Pitch...");
    m.addSeparator();
    m.addItem (7, "Change Design (" + n + " notes)...");
    m.addItem (8, "Reset Color");
    m.addSeparator();
    m.addItem (10, labelWithKey ("Detuned Unison...", f.unisonKey));
    m.addSeparator();
    m.addItem (11, "Flip Vertical");
    m.addItem (12, "Flip Horizontal (Reverse)");
    m.addItem (20, labelWithKey ("Chop...", f.chopKey));
    m.addSeparator();
    m.addItem (25, "Save as Pattern...");
    // Offered as soon as one selected note has pitch points.
    if (f.anyPitchPoints)
    {
        m.addSeparator();
        m.addItem (26, "Convert to Standard MIDI");
    }
    return m;
}

juce::PopupMenu buildGhostNoteMenu()
{
    juce::PopupMenu m;
    m.addItem (1, "Unghost Note");
    m.addItem (2, "Delete Note");
    return m;
}

juce::PopupMenu buildPitchPointMenu (int selectedCount, bool pitchCopied, bool sameNote, const juce::String& tuneKey)
{
    juce::PopupMenu m;
    // A count below two gives the singular label without a number.
    m.addItem (1, selectedCount < 2 ? juce::String ("Delete Point") : "Delete " + juce::String (selectedCount) + " Points");
    m.addSeparator();
    m.addItem (2, "Set Pitch...");
    m.addItem (3, "Copy Pitch");
    m.addItem (4, "Paste Pitch", pitchCopied);
    m.addItem (5, labelWithKey ("Tune Points...", tuneKey));
    // The handler passes a first and last point index within one note, so this needs two points
    // and a shared note.
    if (selectedCount >= 2 && sameNote)
        m.addItem (6, "Add LFO...");
    return m;
}

juce::PopupMenu buildLfoSegmentMenu()
{
    juce::PopupMenu m;
    m.addItem (1, "Edit LFO");
    m.addItem (2, "Bake LFO to Points");
    m.addItem (3, "Delete LFO");
    return m;
}
} // namespace vt::roll
