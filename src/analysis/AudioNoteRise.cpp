#include "analysis/AudioNoteRise.h"

#include "analysis/AudioNoteHidden.h"
#include "analysis/AudioOnsets.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vt::audionotes
{
namespace
{
/** The envelope at a frame is the largest amplitude over this many frames before it and the
    frame itself (about 35 ms): a beat's dip is bridged, the rise stays where it is. */
constexpr int envelopeFrames = 3;
/** Below this share of its peak, a note's harmonics have not started. */
constexpr float startShare = 0.05f;
/** The harmonics rose from a floor only when they sank to this share of their peak... */
constexpr float floorShare = 0.1f;
/** ...and they left it where they climbed to this many times the floor. */
constexpr float leftFloor = 3.0f;
/** A tracked pitch this close (semitones) to a note or to its octaves or twelfth is that note's. */
constexpr double sameNote = 0.7;
/** A rise that doubles within this long (seconds) climbs steadily out of sight: it is drawn back
    beneath a sounding floor. A slower one is a swell, or a quick attack blurred by a long
    measuring window; either starts where it leaves the floor. */
constexpr double doublingSeconds = 0.025;
/** A swell that takes this long (seconds) or more to climb from where it first shows to half
    its peak was climbing out of sight well before it reached a twentieth of that peak... */
constexpr double slowSwellSeconds = 0.08;
/** ...and its climb is followed back while each frame back sounds this much quieter than the
    one after it (a decibel): the floor's own flicker stops it. */
constexpr float steadyClimb = 1.12f;
/** A climb that began this close to the floor (within 3.5 dB over it) began at the floor. */
constexpr float atFloor = 1.5f;
/** A slow swell whose harmonics still climb this long (seconds) after its steady climb began... */
constexpr double stillClimbingSeconds = 0.15;
/** ...by this much over the last few frames (2 dB)... */
constexpr float stillClimbing = 1.25f;
constexpr int climbFrames = 3;
/** ...may have sounded level before that climb, under the note before's ringing tail: it is
    followed back while it does not fall and climbs less than `steadyClimb` a frame, down to
    this many times the floor... */
constexpr float gentleFloor = 1.5f;
/** ...and is where the note starts when it lasts this long (seconds) or more: a frame or two
    is the climb's own flicker... */
constexpr double gentleShortest = 0.02;
/** ...and no longer than this: a longer one is the tail itself. */
constexpr double gentleSeconds = 0.06;
/** A frame quieter than this share of the loudest (40 dB) is silent. */
constexpr float silent = 0.01f;

/** Whether the tracked pitch `q` reads `note`, or the octave, twelfth or two octaves that
    a tracker mistakes it for. */
bool readsAs (double q, double note)
{
    for (const double d : { 0.0, 12.0, -12.0, 19.0, -19.0, 24.0, -24.0 })
        if (std::abs (q - note - d) < sameNote)
            return true;
    return false;
}
} // namespace

int ownRiseFrame (const AnalysisSignal& signal, const PitchFrames& frames, int from, int at, int until, double before, double pitch, bool climbFromFloor)
{
    const int n = frames.size();
    from = std::max (0, from);
    until = std::min (n, until);
    if (from >= at || at >= until)
        return at;
    const auto amplitude = harmonicAmplitude (signal, frames.hop, from, until, pitch, before);
    std::vector<float> envelope (amplitude.size(), 0.0f);
    for (std::size_t t = 0; t < amplitude.size(); ++t)
        envelope[t] = *std::max_element (amplitude.begin() + static_cast<long> (t >= envelopeFrames ? t - envelopeFrames : 0),
                                         amplitude.begin() + static_cast<long> (t + 1));
    const auto e = [&] (int t) { return envelope[static_cast<std::size_t> (t - from)]; };
    float peak = 0.0f;
    for (int t = at; t < until; ++t)
        peak = std::max (peak, e (t));
    if (! (peak > 0.0f))
        return at;
    float floor = peak;
    for (int t = from; t < at; ++t)
        floor = std::min (floor, e (t));
    if (floor > floorShare * peak)
        return at;
    const float threshold = std::max (startShare * peak, leftFloor * floor);
    const auto anotherNote = [&] (int t) {
        const double q = frames.pitch[static_cast<std::size_t> (t)];
        return q > 0.0 && ! readsAs (q, pitch) && (before <= 0.0 || ! readsAs (q, before));
    };
    int t = at;
    while (t > from && e (t - 1) >= threshold && ! anotherNote (t - 1))
        --t;
    // Under a floor that sounds, the rise started before it cleared the floor.
    const int hidden = hiddenRiseStart (envelope, from, t, until, floor, threshold, peak, static_cast<int> (doublingSeconds / frames.secondsPerFrame));
    while (t > std::max (from, hidden) && ! anotherNote (t - 1))
        --t;
    // A climb that runs steadily up from the floor itself, each frame louder than the one
    // before, left the floor where it began, before it reached three times the floor.
    int climb = t;
    while (climbFromFloor && climb > from && steadyClimb * e (climb - 1) < e (climb) && ! anotherNote (climb - 1))
        --climb;
    if (climbFromFloor && climb < t && e (climb) <= atFloor * floor)
        t = climb;
    // Out of a floor far below its peak, a slow swell (a section's bowed entry) climbs some
    // 25 dB before it reaches a twentieth of that peak: it left the floor where its steady climb
    // began, three times over the floor.
    int halfway = t;
    while (halfway < until - 1 && e (halfway) < 0.5f * peak)
        ++halfway;
    if ((halfway - t) * frames.secondsPerFrame >= slowSwellSeconds)
    {
        while (t > from && steadyClimb * e (t - 1) < e (t) && e (t - 1) >= leftFloor * floor && ! anotherNote (t - 1))
            --t;
        const int later = t + static_cast<int> (std::lround (stillClimbingSeconds / frames.secondsPerFrame));
        if (later < until && e (later) > stillClimbing * e (later - climbFrames))
        {
            int gentle = t;
            while (gentle > from && e (gentle - 1) <= e (gentle) && (gentle == t || steadyClimb * e (gentle - 1) >= e (gentle))
                   && e (gentle - 1) >= gentleFloor * floor && ! anotherNote (gentle - 1))
                --gentle;
            const double walked = (t - gentle) * frames.secondsPerFrame;
            if (walked >= gentleShortest && walked <= gentleSeconds)
                t = gentle;
        }
    }
    return t;
}

int afterSilence (const PitchFrames& frames, int start, int at)
{
    if (frames.level.empty() || start >= at)
        return start;
    const float loudest = *std::max_element (frames.level.begin(), frames.level.end());
    for (int t = std::min (at, frames.size()) - 1; t >= std::max (0, start); --t)
        if (frames.level[static_cast<std::size_t> (t)] < silent * loudest)
            return t + 1;
    return start;
}
} // namespace vt::audionotes
