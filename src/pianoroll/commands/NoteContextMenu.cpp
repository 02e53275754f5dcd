/*
 * Gathers what the roll knows about a right-clicked note, builds the menu from it and passes the
 * chosen item on. showNoteContextMenu turns the stored click into a context, collects the facts,
 * has the items adjusted to the command states and opens the menu through the environment. The
 * choice comes back to onNoteContextMenuResult with that same context. No note is edited here:
 * selection, clipboard and follow state are read and left as they are.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/commands/NoteMenu.h"

#include <algorithm>

// The single-note menu of a right click (or a right-button hold) on a note. Its facts are
// read when it opens; the click's place on the note is frozen into the context its result
// gets, while the selection is read again when the result arrives.

namespace
{
using Roll = PianoRollEditor;

int selectedCount (const Roll& roll)
{
    return static_cast<int> (std::count_if (roll.notes.begin(), roll.notes.end(), [&roll] (const NoteData& n) { return roll.isNoteSelected (n.id); }));
}

vt::roll::NoteMenuFacts factsFor (const Roll& roll, const NoteData* note, const vt::roll::NoteMenuContext& c)
{
    vt::roll::NoteMenuFacts f;
    f.noteExists = note != nullptr;
    f.inLfo = c.lfoIndex >= 0;
    f.chopOn = note != nullptr && note->chopOn;
    // With nothing selected the clicked note still counts as one, so the labels start at 1 and not
    // 0.
    f.count = std::max (1, selectedCount (roll));
    f.clipboardEmpty = roll.noteClipboard.empty();
    f.following = roll.followMode == 3 && roll.followNoteId == c.noteId;
    f.customColours = note != nullptr && note->customColours;
    f.opacity = note != nullptr ? note->opac : 1.0f;
    f.pitchCopied = roll.copiedPitch.has_value();
    // Selected notes feed both flags. A clicked note outside the selection can add pitch points,
    // but its own ghosting does not count.
    for (const auto& n : roll.notes)
        if (roll.isNoteSelected (n.id) || n.id == c.noteId)
        {
            f.anyGhost = f.anyGhost || (roll.isNoteSelected (n.id) && n.ghosted);
            f.anyPitchPoints = f.anyPitchPoints || ! n.PP.empty();
        }
    f.followOffered = roll.globalOptions().rightClickFollow || f.following;
    using C = vt::roll::CommandId;
    const auto& t = roll.commandTable;
    f.lfoKey = t.keyText (C::lfoDialog);
    f.chopKey = t.keyText (C::chopDialog);
    f.copyKey = t.keyText (C::copy);
    f.cutKey = t.keyText (C::cut);
    f.pasteKey = t.keyText (C::paste);
    f.simplifyKey = t.keyText (C::simplify);
    f.unisonKey = t.keyText (C::unison);
    f.alignKey = t.keyText (C::alignNoteOn);
    return f;
}
} // namespace

vt::roll::NoteMenuContext PianoRollEditor::noteMenuContextAt (int noteId, float clickX) const
{
    const auto* note = findRollNote (noteId);
    // A note that has gone leaves the segment at -1, and the LFO item later does nothing on that
    // value.
    if (note == nullptr)
        return { noteId };
    const double left = beatToX (note->start);
    const double width = static_cast<double> (getPixelsPerBeat()) * note->len;
    // A note drawn from x 100 at 40 pixels per beat with length 2 is 80 wide, so a click at x 120
    // gives 0.25. A note without width counts as clicked at its start.
    const double t = width > 0.0 ? (static_cast<double> (clickX) - left) / width : 0.0;
    return vt::roll::placeNoteMenuClick (*note, t);
}

void PianoRollEditor::showNoteContextMenu()
{
    const int noteId = contextMenuNoteId;
    if (noteId < 0)
        return;
    noteMenuPending = false;
    noteMenuNoteId = -1;
    const auto context = noteMenuContextAt (noteId, noteMenuX);
    auto menu = vt::roll::buildNoteContextMenu (factsFor (*this, findRollNote (noteId), context));
    // Items whose command does not exist yet show disabled.
    namespace item = vt::roll::noteMenuItem;
    using C = vt::roll::CommandId;
    vt::roll::applyCommandStates (menu,
                                  { { item::arpeggiate, C::arpeggiate }, { item::tune, C::tuneDialog }, { item::unison, C::unison },
                                    { item::chop, C::chopDialog }, { item::editChop, C::chopDialog }, { item::changeDesign, C::changeDesign },
                                    { item::saveAsPattern, C::saveAsPattern } },
                                  commandTable, *this);
    // The choice may arrive after the roll is gone, so the callback holds a safe pointer and its
    // own copy of the context.
    juce::Component::SafePointer<Roll> safe (this);
    environment->showMenu (*this, menu, environment->mousePosition (*this), [safe, context] (int id) {
        if (safe != nullptr)
            safe->onNoteContextMenuResult (id, context);
    });
}

