#include "analysis/AudioNoteTails.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteRejoin.h"
#include "analysis/AudioNoteWindows.h"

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

/** The loudest the sound is over frames [from, to) (none: 0). */
float loudestOver (const PitchFrames& frames, int from, int to)
{
    from = std::clamp (from, 0, frames.size());
    to = std::clamp (to, from, frames.size());
    return from < to ? *std::max_element (frames.loudness.begin() + from, frames.loudness.begin() + to) : 0.0f;
}

/** Whether an onset as strong as a restrike's lies within `within` frames of frame `at`: a
    stroke starts there. */
bool struckAt (const std::vector<Onset>& onsets, int at, int within)
{
    return std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) { return std::abs (o.frame - at) <= within && o.ratio >= restrikeRatio; });
}
} // namespace

void dropFadingTails (std::vector<FoundNote>& notes, const PitchFrames& frames, const std::vector<Onset>& onsets)
{
    const auto frameOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    for (size_t i = 1; i < notes.size();)
    {
        const auto& note = notes[i];
        const auto& before = notes[i - 1];
        const int from = std::clamp (frameOf (note.start), 0, frames.size()), to = std::clamp (frameOf (note.end), from, frames.size());
        const int moment = std::min (to, from + std::max (1, frameOf (firstMoment)));
        // Touching the note before, well below it, struck at no onset, and only fading: a key
        // plucked or struck softly after a loud one also only fades, but starts at its stroke.
        bool tail = note.start - before.end <= touching && note.level <= tailBelow * before.level && moment < to
                    && ! struckAt (onsets, from, moment - from);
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

void joinFallingReleases (std::vector<FoundNote>& notes, const PitchFrames& frames, const std::vector<Onset>& onsets)
{
    const auto frameOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    const int moment = std::max (1, frameOf (firstMoment));
    const auto onlyFalls = [&] (std::size_t i) {
        const int from = frameOf (notes[i].start), to = frameOf (notes[i].end);
        if (to - from <= moment || struckAt (onsets, from, moment))
            return false;
        const float last = loudestOver (frames, from - moment, from), first = loudestOver (frames, from, from + moment);
        return first < last && loudestOver (frames, from + moment, to) <= first;
    };
    // Read an octave under the note, where its lower layer rings on: no note.
    for (std::size_t i = 1; i < notes.size();)
    {
        if (notes[i].start - notes[i - 1].end < 0.5 * frames.secondsPerFrame && std::lround (keyOf (notes[i - 1]) - keyOf (notes[i])) == 12 && onlyFalls (i))
        {
            notes[i - 1].end = std::max (notes[i - 1].end, notes[i].end);
            notes.erase (notes.begin() + static_cast<long> (i));
        }
        else
            ++i;
    }
    rejoinSameKeys (notes, 0.5 * frames.secondsPerFrame, onlyFalls, {});
}
} // namespace vt::audionotes
