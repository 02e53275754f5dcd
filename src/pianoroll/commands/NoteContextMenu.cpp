#include "pianoroll/PianoRollEditor.h"

#include "core/model/SketchStore.h"
#include "editor/ShortcutRegistry.h"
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
    f.count = std::max (1, selectedCount (roll));
    f.clipboardEmpty = roll.noteClipboard.empty();
    f.following = roll.followMode == 3 && roll.followNoteId == c.noteId;
    f.offerFollow = roll.globalOptions().cameraRightClickFollow;
    f.customColours = note != nullptr && note->customColours;
    f.opacity = note != nullptr ? note->opac : 1.0f;
    f.pitchCopied = roll.copiedPitch >= 0.0;
    for (const auto& n : roll.notes)
        if (roll.isNoteSelected (n.id) || n.id == c.noteId)
        {
            f.anyGhost = f.anyGhost || (roll.isNoteSelected (n.id) && n.ghosted);
            f.anyPitchPoints = f.anyPitchPoints || ! n.PP.empty();
        }
    const auto& keys = ShortcutRegistry::getInstance();
    f.chopKey = keys.getKeyLabel (11).toUpperCase();
    f.unisonKey = keys.getKeyLabel (12).toUpperCase();
    return f;
}
} // namespace

vt::roll::NoteMenuContext PianoRollEditor::noteMenuContextAt (int noteId, float clickX) const
{
    const auto* note = findRollNote (noteId);
    if (note == nullptr)
        return { noteId };
    const double left = beatToX (note->start);
    const double width = static_cast<double> (getPixelsPerBeat()) * note->len;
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
    const auto menu = vt::roll::buildNoteContextMenu (factsFor (*this, findRollNote (noteId), context));
    juce::Component::SafePointer<Roll> safe (this);
    environment->showMenu (*this, menu, environment->mousePosition (*this), [safe, context] (int id) {
        if (safe != nullptr)
            safe->onNoteContextMenuResult (id, context);
    });
}

