#pragma once
#include "core/model/NoteData.h"

#include <set>
#include <utility>
#include <vector>

/** What is selected, and the clipboard. */
struct RollSelectionState
{
    int activeNoteId = -1;
    std::set<int> selectedNoteIds;
    std::set<std::pair<int, int>> selectedPoints; ///< (note id, point index)
    std::vector<NoteData> noteClipboard;
};
