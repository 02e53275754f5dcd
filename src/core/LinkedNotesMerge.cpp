#include "core/LinkedNotesMerge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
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
                                  const std::vector<NoteData>& theirs, const std::vector<NoteData>& agreedTheirs,
                                  const std::map<int, int>& theirIdOf)
{
    // What mine dropped of the agreed notes, and what it holds that they did not.
    const auto agreedKept = matchEach (agreed, mine);
    auto mineOld = matchEach (mine, agreed);

    // Agreed notes both sides changed in place: theirs is the form that stays, mine's is not added.
    const auto byId = [] (const std::vector<NoteData>& notes) {
        std::map<int, std::size_t> at;
        for (std::size_t i = 0; i < notes.size(); ++i)
            at.emplace (notes[i].id, i);
        return at;
    };
    const auto mineAt = byId (mine), theirsAt = byId (theirs);
    const auto changedIn = [] (const std::map<int, std::size_t>& at, const std::vector<NoteData>& now, const NoteData& was) {
        const auto it = at.find (was.id);
        return it != at.end() && ! equalButIds (now[it->second], was) ? std::optional<std::size_t> (it->second) : std::nullopt;
    };
    const auto pairedThen = matchIndices (agreed, agreedTheirs);
    for (std::size_t i = 0; i < agreed.size(); ++i)
    {
        if (pairedThen[i] < 0)
            continue;
        const auto mineForm = changedIn (mineAt, mine, agreed[i]);
        if (mineForm && changedIn (theirsAt, theirs, agreedTheirs[(std::size_t) pairedThen[i]]))
            mineOld[*mineForm] = true;
    }
    // A note the two sides held as one before, changed or brought back on both: theirs too.
    const auto theirsOld = matchEach (theirs, agreedTheirs.empty() ? agreed : agreedTheirs);
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (const auto pair = theirIdOf.find (mine[i].id); ! mineOld[i] && pair != theirIdOf.end())
            if (const auto there = theirsAt.find (pair->second); there != theirsAt.end() && ! theirsOld[there->second])
                mineOld[i] = true;
    // A note both sides brought in the same form (the same note given back by an undo on each
    // side, or drawn alike on both) comes once.
    std::vector<NoteData> theirsNew, mineNew;
    std::vector<std::size_t> mineNewAt;
    for (std::size_t i = 0; i < theirs.size(); ++i)
        if (! theirsOld[i])
            theirsNew.push_back (theirs[i]);
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (! mineOld[i])
        {
            mineNew.push_back (mine[i]);
            mineNewAt.push_back (i);
        }
    const auto alike = matchEach (mineNew, theirsNew);
    for (std::size_t k = 0; k < mineNew.size(); ++k)
        if (alike[k])
            mineOld[mineNewAt[k]] = true;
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

void pairIds (const std::vector<NoteData>& a, const std::vector<NoteData>& b, std::map<int, int>& aToB,
              std::map<int, int>& bToA)
{
    const auto match = matchIndices (a, b);
    for (std::size_t i = 0; i < match.size(); ++i)
        if (match[i] >= 0)
        {
            const int idA = a[i].id, idB = b[(std::size_t) match[i]].id;
            aToB.insert_or_assign (idA, idB);
            bToA.insert_or_assign (idB, idA);
        }
}

std::vector<NoteData> forTakingIn (const std::vector<NoteData>& notes, const std::vector<NoteData>& held,
                                   const std::vector<NoteData>& sentThen, const std::vector<NoteData>& heldThen,
                                   const std::map<int, int>& hereOfBefore)
{
    // The sender's id of each note both held at the last exchange, to the receiver's; else the
    // one it was paired with before.
    std::map<int, int> hereOf = hereOfBefore;
    const auto then = matchIndices (sentThen, heldThen);
    for (std::size_t i = 0; i < then.size(); ++i)
        if (then[i] >= 0)
            hereOf.insert_or_assign (sentThen[i].id, heldThen[(std::size_t) then[i]].id);
    std::map<int, std::size_t> heldAt;
    for (std::size_t i = 0; i < held.size(); ++i)
        heldAt.emplace (held[i].id, i);

    std::vector<NoteData> out = notes;
    std::vector<bool> settled (out.size(), false);
    std::set<int> claimed;
    const auto claim = [&] (std::size_t i, int id) {
        out[i].id = id;
        settled[i] = true;
        claimed.insert (id);
    };
    const auto heldAs = [&] (int id, const NoteData& n) {
        const auto it = heldAt.find (id);
        return it != heldAt.end() && claimed.count (id) == 0 && equalButIds (n, held[it->second]);
    };
    // Unchanged: the receiver's own notes, then the sender's by the note each was.
    for (std::size_t i = 0; i < out.size(); ++i)
        if (heldAs (notes[i].id, notes[i]))
            claim (i, notes[i].id);
    for (std::size_t i = 0; i < out.size(); ++i)
        if (const auto it = hereOf.find (notes[i].id); ! settled[i] && it != hereOf.end() && heldAs (it->second, notes[i]))
            claim (i, it->second);
    // Equal to a held note under whatever id.
    std::vector<NoteData> rest, free;
    std::vector<std::size_t> restAt;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (! settled[i])
        {
            rest.push_back (notes[i]);
            restAt.push_back (i);
        }
    for (const auto& n : held)
        if (claimed.count (n.id) == 0)
            free.push_back (n);
    const auto equal = matchIndices (rest, free);
    for (std::size_t k = 0; k < rest.size(); ++k)
        if (equal[k] >= 0)
            claim (restAt[k], free[(std::size_t) equal[k]].id);
    // Edited there: the note it was, held here or not.
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        if (settled[i])
            continue;
        const auto it = hereOf.find (notes[i].id);
        if (it != hereOf.end() && claimed.count (it->second) == 0)
            claim (i, it->second);
        else
            out[i].id = 0;
    }
    return out;
}
} // namespace vt::link
