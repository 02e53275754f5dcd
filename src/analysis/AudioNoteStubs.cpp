#include "analysis/AudioNoteStubs.h"
#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Notes this close apart touch (seconds). */
constexpr double stubTouching = 0.01;
/** A stub lasts this long at the most (seconds). */
constexpr double longestStub = 0.16;
/** An onset counts as at a note's start this close to it (seconds). */
constexpr double stubOnsetWithin = 0.015;
} // namespace

void joinStubs (std::vector<FoundNote>& notes, const PitchFrames& frames, const std::vector<Onset>& onsets)
{
    if (! (frames.secondsPerFrame > 0.0))
        return;
    const int within = std::max (1, static_cast<int> (std::lround (stubOnsetWithin / frames.secondsPerFrame)));
    const auto onsetAt = [&] (double seconds) {
        const int frame = static_cast<int> (std::lround (seconds / frames.secondsPerFrame));
        float strongest = 0.0f;
        for (const auto& o : onsets)
            if (std::abs (o.frame - frame) <= within)
                strongest = std::max (strongest, o.strength);
        return strongest;
    };
    for (size_t i = 1; i + 1 < notes.size();)
    {
        const auto& before = notes[i - 1];
        const auto& stub = notes[i];
        const auto& after = notes[i + 1];
        const bool joins = ! before.pitches.empty() && ! stub.pitches.empty() && ! after.pitches.empty() && stub.end - stub.start <= longestStub
                           && stub.start - before.end <= stubTouching && after.start - stub.end <= stubTouching
                           && std::lround (keyOf (before)) == std::lround (keyOf (stub)) && std::lround (keyOf (after)) != std::lround (keyOf (stub));
        if (! joins)
        {
            ++i;
            continue;
        }
        // Struck harder than the notes either side, it is the note after's attack, heard at
        // the key before while the pitch caught up; else it is the note before's last moment.
        if (onsetAt (stub.start) > std::max (onsetAt (before.start), onsetAt (after.start)))
            absorbNote (notes[i + 1], stub);
        else
            absorbNote (notes[i - 1], stub);
        notes.erase (notes.begin() + static_cast<long> (i));
    }
}
} // namespace vt::audionotes
