#pragma once
#include "model/NoteData.h"
#include "model/StoreEditTypes.h"

#include <unordered_map>
#include <vector>

namespace vt
{
/** The first note of each target's id (nullptr where there is none), found in one pass over
    the notes; the table holds the targets' ids only. */
inline std::unordered_map<int, NoteData*> firstNotesOfTargets (std::vector<NoteData>& notes, const std::vector<NoteMoveTarget>& targets)
{
    std::unordered_map<int, NoteData*> byId;
    byId.reserve (targets.size());
    for (const auto& t : targets)
        byId.try_emplace (t.id, nullptr);
    std::size_t left = byId.size();
    for (auto& n : notes)
        if (const auto it = byId.find (n.id); it != byId.end() && it->second == nullptr)
        {
            it->second = &n;
            if (--left == 0)
                break;
        }
    return byId;
}
} // namespace vt
