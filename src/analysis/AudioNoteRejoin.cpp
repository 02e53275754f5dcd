/*
 * Merges neighbouring notes that belong to one sound, editing the list in place. The first pass
 * joins touching notes of the same rounded key into the earlier one, as far as the caller's test
 * allows. The attack pass runs that first with its own length test, then folds what slivers remain
 * a semitone off into the longer note after them. Both passes look only at adjacent entries, so
 * the notes must come in time order.
 */
#include "analysis/AudioNoteRejoin.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteWindows.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
void rejoinSameKeys (std::vector<FoundNote>& notes, double touching, const std::function<bool (std::size_t)>& slippedBack,
                     const std::function<void (std::size_t)>& dropping)
{
    for (std::size_t i = 1; i < notes.size();)
    {
        auto& before = notes[i - 1];
        const auto& n = notes[i];
        // Overlapping notes give a negative gap and so count as touching.
        if (n.start - before.end >= touching || std::lround (keyOf (before)) != std::lround (keyOf (n)) || ! slippedBack (i))
        {
            ++i;
            continue;
        }
        // Counted before the curves are appended, as the voicing is a mean weighted by frames: 30
        // frames at 0.9 and 10 at 0.5 give 0.8.
        const auto framesBefore = static_cast<float> (before.pitches.size()), framesAfter = static_cast<float> (n.pitches.size());
        if (framesBefore + framesAfter > 0.0f)
            before.voicing = (before.voicing * framesBefore + n.voicing * framesAfter) / (framesBefore + framesAfter);
        before.end = std::max (before.end, n.end);
        before.times.insert (before.times.end(), n.times.begin(), n.times.end());
        before.pitches.insert (before.pitches.end(), n.pitches.begin(), n.pitches.end());
        before.level = std::max (before.level, n.level);
        if (dropping)
            dropping (i);
        // The index stays put, so the grown note is tested against the one that follows.
        notes.erase (notes.begin() + static_cast<long> (i));
    }
}

void joinAttackSlivers (std::vector<FoundNote>& notes, double secondsPerFrame, const std::vector<Onset>& onsets)
{
    constexpr double sliver = 0.06;
    const double touching = 0.5 * secondsPerFrame;
    // The length is read afresh after each join: touching pieces of 40, 30 and 200 ms at one key
    // become 70 and 200 ms, as 70 ms is no sliver.
    rejoinSameKeys (notes, touching, [&notes] (std::size_t i) { return notes[i - 1].end - notes[i - 1].start <= sliver; }, {});
    if (! (secondsPerFrame > 0.0))
        return;
    // A stroke where the note after starts: an onset nearer there than the sliver's own start,
    // within the span a level's rise is judged over.
    const int rise = NoteWindows (secondsPerFrame).rise;
    const auto struckWhereItStarts = [&] (const FoundNote& lean, const FoundNote& note) {
        const double from = 0.5 * (lean.start + note.start) / secondsPerFrame, cut = note.start / secondsPerFrame;
        return std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
            return o.frame > from && o.frame <= cut + rise && o.ratio >= restrikeRatio;
        });
    };
    for (std::size_t i = 0; i + 1 < notes.size();)
    {
        const auto& lean = notes[i];
        const auto& note = notes[i + 1];
        const double length = lean.end - lean.start;
        // Keys are compared rounded: 60.4 and 60.6 count as a semitone apart, 60.4 and 61.6 as
        // two.
        const bool joins = ! lean.pitches.empty() && ! note.pitches.empty() && length <= sliver && note.end - note.start > length
                           && note.start - lean.end < touching && std::abs (std::lround (keyOf (lean)) - std::lround (keyOf (note))) == 1
                           && ! struckWhereItStarts (lean, note);
        if (! joins)
        {
            ++i;
            continue;
        }
        absorbNote (notes[i + 1], lean);
        notes.erase (notes.begin() + static_cast<long> (i));
    }
}
} // namespace vt::audionotes
