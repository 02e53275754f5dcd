#pragma once
#include "model/NoteData.h"

#include <set>
#include <vector>

/* The selection across an undo or redo step. The history holds the notes only; a step that
   replaced the selected notes by new ones (a quick chop, a bake) leaves, once undone, a
   selection of notes that no longer exist while the notes it brought back stand unselected. */
namespace vt::roll
{
/** The selection after a history step from the notes `idsBefore` to `after`: when the step
    took away every selected note (some of them there before it, none after) and brought notes
    back, the brought-back notes (ghosts excepted) are the selection; otherwise `selected` as
    it is. */
std::set<int> selectionAfterHistoryStep (const std::set<int>& selected, const std::set<int>& idsBefore,
                                         const std::vector<NoteData>& after);
} // namespace vt::roll
