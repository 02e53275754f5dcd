#include "analysis/AudioNoteBendReleases.h"

#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The release starts this close to where the note before stops (seconds). */
constexpr double touchingBend = 0.03;
/** The last of the note before that is held off its key (seconds)... */
constexpr double bentFor = 0.1;
/** ...at least this far from it (semitones). */
constexpr double bentBy = 1.0;
/** The release never comes within this share of the bent note's loudest (1.5 dB). */
constexpr float underTheNote = 0.84f;
/** The level the note was held at: the median over its last stretch this long (seconds). */
constexpr double heldFor = 0.3;
/** The release's level from this far into it (seconds)... */
constexpr double diedFrom = 0.15;
/** ...to this far (seconds)... */
constexpr double diedTo = 0.4;
/** ...sounds, in power, under the held level by this share (1.5 dB) at the least. */
constexpr double diedUnder = 0.71;

/** The median of the pitches the note holds over the last `seconds` of its curve (which may
    stop short of its end where it was cut on the way to the note after). */
double pitchAtTheEnd (const FoundNote& note, double seconds)
{
    std::vector<double> last;
    const size_t n = std::min (note.times.size(), note.pitches.size());
    for (size_t i = 0; i < n; ++i)
        if (note.times[i] >= note.times[n - 1] - seconds && note.pitches[i] > 0.0)
            last.push_back (note.pitches[i]);
    return medianOf (std::move (last));
}

/** Whether the sound of `release`, from `diedFrom` to `diedTo` into it, has died under the level
    `before` was held at over its last `heldFor`. */
bool diesUnderTheNote (const FoundNote& before, const FoundNote& release, const PitchFrames& frames)
{
    const auto frameOf = [&frames] (double seconds) {
        return std::clamp (static_cast<int> (std::lround (seconds / frames.secondsPerFrame)), 0, frames.size());
    };
    const auto& loud = frames.loudness;
    std::vector<double> held;
    for (int t = frameOf (std::max (before.start, before.end - heldFor)); t < frameOf (before.end); ++t)
        held.push_back (loud[static_cast<size_t> (t)]);
    const int from = frameOf (release.start + diedFrom), to = frameOf (std::min (release.start + diedTo, release.end));
    if (held.empty() || to <= from)
        return false;
    double power = 0.0;
    for (int t = from; t < to; ++t)
        power += static_cast<double> (loud[static_cast<size_t> (t)]) * loud[static_cast<size_t> (t)];
    const double level = medianOf (std::move (held));
    return power / static_cast<double> (to - from) <= diedUnder * level * level;
}
} // namespace

void dropBendReleases (std::vector<FoundNote>& notes, const PitchFrames& frames)
{
    for (size_t i = 1; i < notes.size();)
    {
        const auto& before = notes[i - 1];
        const auto& release = notes[i];
        const double key = std::round (keyOf (before));
        const double bent = pitchAtTheEnd (before, bentFor);
        // Touching the note before, which held off its key to the end, and back at that key.
        const bool fallsBack = release.start - before.end <= touchingBend && bent > 0.0 && std::abs (bent - key) >= bentBy
                               && std::round (keyOf (release)) == key;
        if (fallsBack && release.level <= underTheNote * before.level && diesUnderTheNote (before, release, frames))
            notes.erase (notes.begin() + static_cast<long> (i));
        else
            ++i;
    }
}
} // namespace vt::audionotes
