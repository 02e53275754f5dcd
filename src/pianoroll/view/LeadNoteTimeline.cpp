/*
 * Finds the note that leads at a beat by sweeping the sorted start and end events once and
 * storing, for each distinct beat, the leader on it and the leader just after it. Lookups then
 * only search those beats. The cache rebuilds the timeline when the caller's revision number
 * changes.
 */
#include "pianoroll/view/LeadNoteTimeline.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace vt::roll
{
namespace
{
/** Orders candidates so that the last one leads: a curved note over a straight one, then
    the later start, then the higher id, then the earlier place in the list. */
using Rank = std::tuple<bool, double, int, int>;

// The index is negated so that, with all else equal, the earlier note compares greater: places 2
// and 5 give -2 and -5, and place 2 leads.
Rank rankOf (const NoteData& n, int index) noexcept { return { ! n.PP.empty(), n.start, n.id, -index }; }

struct Event
{
    double beat;
    int index;
    bool isStart;
};
} // namespace

LeadNoteTimeline::LeadNoteTimeline (const std::vector<NoteData>& notes)
{
    std::vector<Event> events;
    events.reserve (notes.size() * 2);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        const double end = n.start + n.len;
        // A NaN beat would break the ordering that std::sort relies on. A zero-length note is
        // kept: both its events share one beat, so it can lead on that cut but not after it.
        if (n.ghosted || ! std::isfinite (n.start) || ! std::isfinite (end) || end < n.start)
            continue;
        events.push_back ({ n.start, static_cast<int> (i), true });
        events.push_back ({ end, static_cast<int> (i), false });
    }
    std::sort (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.beat < b.beat; });

    std::set<std::pair<Rank, int>> sounding;
    const auto leader = [&sounding] { return sounding.empty() ? -1 : sounding.rbegin()->second; };
    for (size_t e = 0; e < events.size();)
    {
        const double beat = events[e].beat;
        size_t next = e;
        // Notes starting here sound at this beat, and so do notes ending here.
        for (; next < events.size() && events[next].beat == beat; ++next)
            if (events[next].isStart)
                sounding.insert ({ rankOf (notes[(size_t) events[next].index], events[next].index), events[next].index });
        cuts.push_back (beat);
        leaderOnCut.push_back (leader());
        // Ends are erased only once the leader on the cut is stored, so a lone note from 0 to 4
        // still leads at 4 and the stretch after it gets -1.
        for (size_t k = e; k < next; ++k)
            if (! events[k].isStart)
                sounding.erase ({ rankOf (notes[(size_t) events[k].index], events[k].index), events[k].index });
        leaderAfterCut.push_back (leader());
        e = next;
    }
}

int LeadNoteTimeline::leaderAt (double beat) const noexcept
{
    // The negated comparison also turns away a NaN beat. A beat before the first cut would make
    // the index below wrap around.
    if (cuts.empty() || ! (beat >= cuts.front()) || beat > cuts.back())
        return -1;
    // The cut before the first later one is the last cut at or before the beat: with cuts 0, 4 and
    // 8, beat 5 gives i = 1 and reads leaderAfterCut[1].
    const auto it = std::upper_bound (cuts.begin(), cuts.end(), beat);
    const auto i = static_cast<size_t> (it - cuts.begin()) - 1;
    return cuts[i] == beat ? leaderOnCut[i] : leaderAfterCut[i];
}

double LeadNoteTimeline::offsetAt (const std::vector<NoteData>& notes, double beat) const noexcept
{
    const int i = leaderAt (beat);
    return i >= 0 && static_cast<size_t> (i) < notes.size() ? notes[(size_t) i].pitchOffsetAt (beat) : 0.0;
}

const LeadNoteTimeline& LeadNoteTimelineCache::get (const std::vector<NoteData>& notes, std::uint64_t revision)
{
    // The flag is needed because a first revision of 0 would equal the default builtFrom and
    // return an unbuilt timeline.
    if (! valid || revision != builtFrom)
    {
        timeline = LeadNoteTimeline (notes);
        builtFrom = revision;
        valid = true;
    }
    return timeline;
}
} // namespace vt::roll
