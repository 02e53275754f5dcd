#include "pianoroll/commands/HistorySelection.h"

#include <gtest/gtest.h>

// Which notes are selected after an undo or redo step that took notes away and brought others
// back: the selection passes to the brought-back notes only when the step took all of it.

namespace
{
std::vector<NoteData> notesWith (std::initializer_list<std::pair<int, bool>> idsAndGhosts)
{
    std::vector<NoteData> notes;
    for (const auto& [id, ghost] : idsAndGhosts)
    {
        NoteData n;
        n.id = id;
        n.ghosted = ghost;
        notes.push_back (n);
    }
    return notes;
}
} // namespace

TEST (HistorySelection, PassesToTheNotesBroughtBackOnlyWhenTheStepTookTheWholeSelection)
{
    struct Case
    {
        const char* name;
        std::set<int> selected, idsBefore;
        std::vector<NoteData> after;
        std::set<int> expected;
    };
    const Case cases[] = {
        { "pieces undone, the chopped notes back", { 4, 5, 6 }, { 4, 5, 6, 9 }, notesWith ({ { 1, false }, { 2, false }, { 9, false } }),
          { 1, 2 } },
        { "a selected note is still there", { 1, 4 }, { 1, 4 }, notesWith ({ { 1, false }, { 2, false } }), { 1, 4 } },
        { "nothing brought back", { 3 }, { 1, 3 }, notesWith ({ { 1, false } }), { 3 } },
        { "the selection was gone before the step", { 8 }, { 1 }, notesWith ({ { 1, false }, { 2, false } }), { 8 } },
        { "a ghost brought back stays unselected", { 4 }, { 4 }, notesWith ({ { 1, false }, { 2, true } }), { 1 } },
        { "nothing selected", {}, { 4 }, notesWith ({ { 1, false } }), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vt::roll::selectionAfterHistoryStep (c.selected, c.idsBefore, c.after), c.expected) << c.name;
}
