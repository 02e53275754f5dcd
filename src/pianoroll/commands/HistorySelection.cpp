#include "pianoroll/commands/HistorySelection.h"

#include <algorithm>

namespace vt::roll
{
std::set<int> selectionAfterHistoryStep (const std::set<int>& selected, const std::set<int>& idsBefore,
                                         const std::vector<NoteData>& after)
{
    // Only a selection of notes that were there before the step can have been taken away by it.
    if (std::none_of (selected.begin(), selected.end(), [&] (int id) { return idsBefore.count (id) != 0; }))
        return selected;
    std::set<int> broughtBack;
    for (const auto& n : after)
    {
        if (selected.count (n.id) != 0)
            return selected; // a selected note is still there: the selection stands
        if (idsBefore.count (n.id) == 0 && ! n.ghosted)
            broughtBack.insert (n.id);
    }
    return broughtBack.empty() ? selected : broughtBack;
}
} // namespace vt::roll
