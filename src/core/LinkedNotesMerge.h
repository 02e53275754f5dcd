#pragma once
#include "model/NoteData.h"

#include <vector>

/* The note lists two linked instances exchange. Two stores give the same note different ids
   (and play keys), so notes are told apart here by everything else they hold. */
namespace vt::link
{
/** The same notes, each as often, in any order, whatever ids and play keys they carry. */
bool sameNotes (const std::vector<NoteData>& a, const std::vector<NoteData>& b);

/** Both sides changed the notes they last agreed on (`agreed`): `theirs` with the changes
    `mine` made to `agreed` put on top. A note `mine` no longer holds leaves `theirs` when it is
    there; a note `mine` holds that `agreed` did not (added, or an agreed note changed) joins
    it at the end. A change of one side is never lost to the other's: a note one side changed
    and the other removed stays in its changed form. */
std::vector<NoteData> mergeNotes (const std::vector<NoteData>& agreed, const std::vector<NoteData>& mine,
                                  const std::vector<NoteData>& theirs);

/** `notes` in order, each equal to a note `holder` holds carrying that note's id (each held
    note lends its id once), every other one with id 0. */
std::vector<NoteData> withIdsOf (const std::vector<NoteData>& notes, const std::vector<NoteData>& holder);

/** `notes`, sent by one side, with the ids the other side takes them in by
    (SketchStore::takeInChange). The receiver holds `held` now; at the last exchange the sender
    held `sentThen` and the receiver `heldThen` (the same notes, each in its own ids). A note
    equal to a held one carries that note's id (each held note lends its id once); a note the
    sender holds under the id of a note of `sentThen` is that note as edited there and carries
    the id the receiver gave it; every other one is new and carries 0. Notes of the receiver's
    own among them (a merge of both sides' changes) carry its ids and keep them. */
std::vector<NoteData> forTakingIn (const std::vector<NoteData>& notes, const std::vector<NoteData>& held,
                                   const std::vector<NoteData>& sentThen, const std::vector<NoteData>& heldThen);
} // namespace vt::link
