#include "analysis/AudioNoteTails.h"

#include "analysis/AudioNoteRejoin.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The note before stops this close to where the tail starts (seconds). */
constexpr double touching = 0.03;
/** A tail sounds this far below the note before's loudest at the most (10 dB)... */
constexpr float tailBelow = 0.3f;
/** ...and, past its first moment (seconds), never climbs above where it was then. */
constexpr double firstMoment = 0.03;
/** Half the span the frames' loudness is measured over (seconds): the loudness of a tail's last
    frames already hears the next note's attack. */
constexpr double halfLoudnessSpan = 0.023;
/** A release at the note's own key sounds this far below its loudest at the most (9 dB). */
constexpr float releaseBelow = 0.355f;
} // namespace

void dropFadingTails (std::vector<FoundNote>& notes, const PitchFrames& frames)
{
    const auto frameOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    for (size_t i = 1; i < notes.size();)
    {
        const auto& note = notes[i];
        const auto& before = notes[i - 1];
        const int from = std::clamp (frameOf (note.start), 0, frames.size()), to = std::clamp (frameOf (note.end), from, frames.size());
        const int moment = std::min (to, from + std::max (1, frameOf (firstMoment)));
        // Touching the note before, well below it, and only fading.
        bool tail = note.start - before.end <= touching && note.level <= tailBelow * before.level && moment < to;
        if (tail)
        {
            const auto& loud = frames.loudness;
            const float first = *std::max_element (loud.begin() + from, loud.begin() + moment);
            const int heard = std::max (moment + 1, to - frameOf (halfLoudnessSpan));
            tail = *std::max_element (loud.begin() + moment, loud.begin() + heard) <= first;
        }
        if (tail)
            notes.erase (notes.begin() + static_cast<long> (i));
        else
            ++i;
    }
}

void joinQuietTails (std::vector<FoundNote>& notes, double secondsPerFrame)
{
    rejoinSameKeys (
        notes, 0.5 * secondsPerFrame, [&notes] (std::size_t i) { return notes[i].level <= releaseBelow * notes[i - 1].level; }, {});
}
} // namespace vt::audionotes
