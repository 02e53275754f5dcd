#include "analysis/AudioNoteLowAttacks.h"
#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Below this key (G3, 196 Hz) a note's period is long beside the tracker's window. */
constexpr double lowKey = 55.0;
/** Below this much of the note's loudest level the sound is quiet (16 dB). */
constexpr float quietBelow = 0.15f;
/** The attack lies this far before the tracked start at the most (seconds)... */
constexpr double farthestBack = 0.2;
/** ...and at least this far: closer, the start already stands (seconds). */
constexpr double leastBack = 0.04;
/** An attack: out of the quiet, the level comes within 10 dB of the note's loudest this soon
    (seconds). A release's or a room's floor under the note's own rise does not. */
constexpr float attackReaches = 0.3f;
constexpr double attackWithin = 0.03;
} // namespace

void startLateNotesAtTheirAttacks (std::vector<FoundNote>& notes, const PitchFrames& frames)
{
    const int n = frames.size();
    if (n == 0 || ! (frames.secondsPerFrame > 0.0))
        return;
    const auto frameOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    const int farthest = std::max (1, frameOf (farthestBack));
    const int least = std::max (1, frameOf (leastBack));
    const int within = std::max (1, frameOf (attackWithin));
    for (size_t i = 0; i < notes.size(); ++i)
    {
        auto& note = notes[i];
        if (note.pitches.empty() || keyOf (note) >= lowKey)
            continue;
        const int from = std::clamp (frameOf (note.start), 0, n - 1);
        const int to = std::clamp (frameOf (note.end), from + 1, n);
        float loudest = *std::max_element (frames.level.begin() + from, frames.level.begin() + to);
        if (! (loudest > 0.0f))
            continue;
        // Never back into the note before. Quiet is measured against all that sounds from
        // there on: a slap far louder than the note it starts is part of it.
        const int floor = std::max ({ 0, from - farthest, i > 0 ? frameOf (notes[i - 1].end) : 0 });
        int t = from - 1;
        while (t >= floor && frames.level[static_cast<size_t> (t)] >= quietBelow * loudest)
            loudest = std::max (loudest, frames.level[static_cast<size_t> (t--)]);
        if (t < floor)
            continue; // no quiet within reach: the sound before carries on into the note
        const int attack = t + 1;
        const auto risen = frames.level.begin() + std::min (to, attack + within + 1);
        if (from - attack >= least && *std::max_element (frames.level.begin() + attack, risen) >= attackReaches * loudest)
            note.start = frames.secondsAt (attack);
    }
}
} // namespace vt::audionotes
