/*
 * Carries finished takes from one writing thread to one reading thread through two rings joined by
 * atomic indices. A push writes the points first and publishes the header last, so a header the
 * reader can see has its points in place. pop copies the points out, hands their room back, frees
 * the header slot, and only then builds the note. A push that finds no room counts a drop and
 * returns false instead of waiting.
 */
#include "playback/RecordedTakeRing.h"

#include "playback/RecordingState.h"

#include <algorithm>
#include <tuple>

static_assert (std::tuple_size_v<decltype (RecordingState::voices)> <= RecordedTakeRing::voiceCount,
               "the point ring holds every recording voice's fullest lists");
static_assert (std::atomic<std::uint64_t>::is_always_lock_free);

RecordedTakeRing::RecordedTakeRing() : points (std::make_unique<vt::recording::RecordedPoint[]> (pointCapacity)) {}

bool RecordedTakeRing::drop() noexcept
{
    dropped.fetch_add (1, std::memory_order_release);
    return false;
}

bool RecordedTakeRing::pushHeader (const Header& h) noexcept
{
    const int w = headerWrite.load (std::memory_order_relaxed);
    const int next = (w + 1) % headerCapacity;
    // One slot stays empty so that equal indices can only mean an empty ring.
    if (next == headerRead.load (std::memory_order_acquire))
        return drop();
    headers[(std::size_t) w] = h;
    headerWrite.store (next, std::memory_order_release);
    return true;
}

bool RecordedTakeRing::pushPlain (int note, int velocity, double startBeat, double length) noexcept
{
    Header h;
    h.spec.note = note;
    h.spec.velocity = velocity;
    h.spec.startBeat = startBeat;
    h.spec.length = length;
    h.pointStart = pointWrite;
    return pushHeader (h);
}

bool RecordedTakeRing::pushVoice (const vt::recording::RecordedNoteSpec& spec, const vt::recording::PointList& pitch,
                                  const vt::recording::PointList& pressure, const vt::recording::PointList& slide,
                                  const vt::recording::PointList& pan) noexcept
{
    const int w = headerWrite.load (std::memory_order_relaxed);
    // Header room is checked before points are copied, because a failure in pushHeader would come
    // after pointWrite had moved. Only the reader frees slots, so the answer still holds at the
    // end.
    if ((w + 1) % headerCapacity == headerRead.load (std::memory_order_acquire))
        return drop();
    const std::array<const vt::recording::PointList*, 4> lists { &pitch, &pressure, &slide, &pan };
    std::size_t total = 0;
    for (const auto* l : lists)
        total += l->size();
    // Both are running counts, wrapped only when indexing: 328000 written and 327000 released
    // means 1000 in use, and point 327680 lands in slot 0.
    const auto used = pointWrite - pointRead.load (std::memory_order_acquire);
    if (total > pointCapacity - used)
        return drop();

    Header h;
    h.spec = spec;
    h.curves = true;
    h.pointStart = pointWrite;
    for (std::size_t i = 0; i < lists.size(); ++i)
    {
        h.counts[i] = (std::uint32_t) lists[i]->size();
        for (const auto& p : *lists[i])
            points[pointWrite++ % pointCapacity] = p;
    }
    return pushHeader (h);
}

bool RecordedTakeRing::pop (NoteData& out)
{
    const int r = headerRead.load (std::memory_order_relaxed);
    if (r == headerWrite.load (std::memory_order_acquire))
        return false;
    const Header h = headers[(std::size_t) r];

    std::array<vt::recording::PointList, 4> lists;
    auto at = h.pointStart;
    for (std::size_t i = 0; i < lists.size(); ++i)
    {
        lists[i].reserve (h.counts[i]);
        for (std::uint32_t k = 0; k < h.counts[i]; ++k)
            lists[i].push_back (points[at++ % pointCapacity]);
    }
    // Released only after the copies above, or the writer could overwrite points still being read.
    if (h.curves)
        pointRead.store (at, std::memory_order_release);
    headerRead.store ((r + 1) % headerCapacity, std::memory_order_release);

    if (h.curves)
        out = vt::recording::buildRecordedNote (h.spec, lists[0], lists[1], lists[2], lists[3]);
    else
        out = vt::recording::buildRecordedNote (h.spec, {}, {}, {}, {});
    return true;
}

int RecordedTakeRing::waiting() const noexcept
{
    // Adding the capacity keeps a wrapped difference positive: write 3 and read 250 give 9.
    return (headerWrite.load() - headerRead.load() + headerCapacity) % headerCapacity;
}
