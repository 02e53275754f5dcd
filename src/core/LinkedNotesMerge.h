#pragma once
#include "model/NoteData.h"

#include <map>
#include <vector>

/* The note lists two linked instances exchange. Two stores give the same note different ids
   (and play keys), so notes are told apart here by everything else they hold. */
namespace vt::link
{
/** The same notes, each as often, in any order, whatever ids and play keys they carry. */
bool sameNotes (const std::vector<NoteData>& a, const std::vector<NoteData>& b);

/** Both sides changed the notes they last agreed on (`agreed` as mine held them, `agreedTheirs`
    as theirs did): `theirs` with the changes `mine` made to `agreed` put on top. A note `mine`
    no longer holds leaves `theirs` when it is there; a note `mine` holds that `agreed` did not
    (added, or an agreed note changed) joins it at the end. A note one side changed and the
    other removed stays in its changed form. A note both sides changed, each keeping its id
    (`mine` the id it has in `agreed`, `theirs` the id it has in `agreedTheirs`), comes out once,
    in the form `theirs` gave it, and so does a note the two sides held as one before
    (`theirIdOf`: an id of mine to the id theirs gave it) that both changed or brought back; a
    note both sides added in the same form comes out once. */
std::vector<NoteData> mergeNotes (const std::vector<NoteData>& agreed, const std::vector<NoteData>& mine,
                                  const std::vector<NoteData>& theirs, const std::vector<NoteData>& agreedTheirs = {},
                                  const std::map<int, int>& theirIdOf = {});

/** `notes` in order, each equal to a note `holder` holds carrying that note's id (each held
    note lends its id once), every other one with id 0. */
std::vector<NoteData> withIdsOf (const std::vector<NoteData>& notes, const std::vector<NoteData>& holder);

/** `notes`, sent by one side, with the ids the other side takes them in by
    (SketchStore::takeInChange). The receiver holds `held` now; at the last exchange the sender
    held `sentThen` and the receiver `heldThen` (the same notes, each in its own ids). A note
    equal to a held one carries that note's id (each held note lends its id once); a note the
    sender holds under the id of a note of `sentThen` is that note as edited there and carries
    the id the receiver gave it; every other one is new and carries 0. Notes of the receiver's
    own among them (a merge of both sides' changes) carry its ids and keep them. A note of none of
    these the two sides held as one before (`hereOfBefore`: sender's id to receiver's) is that
    note, brought back there. */
std::vector<NoteData> forTakingIn (const std::vector<NoteData>& notes, const std::vector<NoteData>& held,
                                   const std::vector<NoteData>& sentThen, const std::vector<NoteData>& heldThen,
                                   const std::map<int, int>& hereOfBefore = {});

/** Adds to `aToB` and `bToA` the ids of the notes `a` and `b` both hold (equal notes, each
    lending its id once), replacing what an id was paired with before. */
void pairIds (const std::vector<NoteData>& a, const std::vector<NoteData>& b, std::map<int, int>& aToB,
              std::map<int, int>& bToA);
} // namespace vt::link
