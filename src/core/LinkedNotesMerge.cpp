#include "core/LinkedNotesMerge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace vt::link
{
namespace
{
using NoteKey = std::tuple<double, double, int>;

/** Where a note lies: only notes with the same key are compared in full. (A time that is not
    finite keys as 0, so the keys stay ordered; such a note simply matches nothing.) */
NoteKey keyOf (const NoteData& n) noexcept
{
    const auto finite = [] (double v) { return std::isfinite (v) ? v : 0.0; };
    return { finite (n.start), finite (n.len), n.nn };
}

bool equalButIds (const NoteData& a, const NoteData& b)
{
    auto x = a;
    x.id = b.id;
    x.playKey = b.playKey;
    return x == b;
}

/** For each note of `from`, the index of an equal note of `among` not matched before, or -1
    (each note of `among` matches at most one). */
std::vector<int> matchIndices (const std::vector<NoteData>& from, const std::vector<NoteData>& among)
{
    std::multimap<NoteKey, std::size_t> candidates;
    for (std::size_t i = 0; i < among.size(); ++i)
        candidates.emplace (keyOf (among[i]), i);
    std::vector<int> matched (from.size(), -1);
    for (std::size_t i = 0; i < from.size(); ++i)
    {
        auto [it, end] = candidates.equal_range (keyOf (from[i]));
        for (; it != end; ++it)
            if (equalButIds (from[i], among[it->second]))
            {
                matched[i] = static_cast<int> (it->second);
                candidates.erase (it);
                break;
            }
    }
    return matched;
}

/** For each note of `from`, whether `among` holds an equal one not matched before. */
std::vector<bool> matchEach (const std::vector<NoteData>& from, const std::vector<NoteData>& among)
{
    const auto indices = matchIndices (from, among);
    std::vector<bool> matched (indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        matched[i] = indices[i] >= 0;
    return matched;
}
} // namespace

bool sameNotes (const std::vector<NoteData>& a, const std::vector<NoteData>& b)
{
    if (a.size() != b.size())
        return false;
    bool inOrder = true;
    for (std::size_t i = 0; i < a.size() && inOrder; ++i)
        inOrder = equalButIds (a[i], b[i]);
    if (inOrder)
        return true;
    const auto matched = matchEach (a, b);
    return std::find (matched.begin(), matched.end(), false) == matched.end();
}

std::vector<NoteData> mergeNotes (const std::vector<NoteData>& agreed, const std::vector<NoteData>& mine,
                                  const std::vector<NoteData>& theirs)
{
    // What mine dropped of the agreed notes, and what it holds that they did not.
    const auto agreedKept = matchEach (agreed, mine);
    const auto mineOld = matchEach (mine, agreed);
    std::vector<NoteData> dropped;
    for (std::size_t i = 0; i < agreed.size(); ++i)
        if (! agreedKept[i])
            dropped.push_back (agreed[i]);

    const auto theirsDropped = matchEach (theirs, dropped);
    std::vector<NoteData> out;
    out.reserve (theirs.size() + mine.size());
    for (std::size_t i = 0; i < theirs.size(); ++i)
        if (! theirsDropped[i])
            out.push_back (theirs[i]);
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (! mineOld[i])
            out.push_back (mine[i]);
    return out;
}

std::vector<NoteData> withIdsOf (const std::vector<NoteData>& notes, const std::vector<NoteData>& holder)
{
    const auto match = matchIndices (notes, holder);
    std::vector<NoteData> out = notes;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].id = match[i] >= 0 ? holder[(std::size_t) match[i]].id : 0;
    return out;
}
} // namespace vt::link
