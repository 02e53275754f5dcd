#include "pianoroll/tools/CurveMenus.h"

namespace vt::roll
{
juce::PopupMenu buildMultiNoteMenu (const MultiNoteMenuFacts& f)
{
    const juce::String n (f.count);
    juce::PopupMenu m;
    m.addItem (1, "Delete " + n + " notes");
    m.addItem (14, "Copy  (Ctrl+C)");
    m.addItem (15, "Cut  (Ctrl+X)");
    m.addItem (16, "Paste  (Ctrl+V)", ! f.clipboardEmpty);
    m.addSeparator();
    m.addItem (2, "Arpeggiate " + n + " notes");
    m.addItem (13, "Strum " + n + " notes  (Ctrl+" + f.strumKey + ")");
    m.addItem (3, "Join " + n + " notes  (" + f.joinKey + ")");
    m.addItem (4, "Tune " + n + " notes  (" + f.tuneKey + " / Ctrl+" + f.tuneKey + ")");
    m.addSeparator();
    m.addItem (5, (f.anyGhost ? "Unghost " : "Ghost ") + n + " notes");
    m.addSeparator();
    m.addItem (6, "Simplify Pitch Points  (Ctrl+Q)");
    if (f.exprLaneMode >= 1 && f.exprLaneMode <= 3)
    {
        const char* names[] = { "Pressure", "Slide", "Pan" };
        m.addItem (21, juce::String ("Simplify ") + names[f.exprLaneMode - 1] + " Points  (Ctrl+Q)");
    }
    m.addItem (9, "Set Pitch...");
    m.addSeparator();
    m.addItem (7, "Change Design (" + n + " notes)...");
    m.addItem (8, "Reset Color");
    m.addSeparator();
    m.addItem (10, "Detuned Unison...  (" + f.unisonKey + ")");
    m.addSeparator();
    m.addItem (11, "Flip Vertical");
    m.addItem (12, "Flip Horizontal (Reverse)");
    m.addItem (20, "Chop...  (" + f.chopKey + ")");
    m.addSeparator();
    m.addItem (25, "Save as Pattern...");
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

juce::PopupMenu buildPitchPointMenu (int selectedCount, bool pitchCopied, bool sameNote)
{
    juce::PopupMenu m;
    m.addItem (1, selectedCount < 2 ? juce::String ("Delete Point") : "Delete " + juce::String (selectedCount) + " Points");
    m.addSeparator();
    m.addItem (2, "Set Pitch...");
    m.addItem (3, "Copy Pitch");
    m.addItem (4, "Paste Pitch", pitchCopied);
    m.addItem (5, "Tune Points...");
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
