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
} // namespace vt::link
