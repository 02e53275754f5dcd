#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// What the stages that cut tracked pitch into notes share: their windows in frames, the
// thresholds more than one of them judges by, and small helpers over frames.
namespace vt::audionotes
{
/** The note-finding windows in frames. */
struct NoteWindows
{
    explicit NoteWindows (double secondsPerFrame)
    {
        const auto frames = [secondsPerFrame] (double seconds) { return std::max (1, static_cast<int> (std::lround (seconds / secondsPerFrame))); };
        bridge = frames (0.025);
        breath = frames (0.065);
        fade = std::max (3, frames (0.029));
        shortest = frames (0.045);
        held = std::max (3, frames (0.06));
        brief = std::max (3, frames (0.045));
        vibrato = frames (0.2);
        transition = frames (0.12);
        rise = std::max (2, frames (0.03));
        persist = frames (0.16);
        attack = frames (0.05);
        onsetBefore = frames (0.08);
        slowAttack = frames (0.5);
        legatoAttack = frames (0.2);
        fadeAttack = frames (0.35);
        undertone = frames (0.16);
        edge = frames (0.1);
        holdBefore = frames (0.06);
        holdAfter = frames (0.07);
        burst = frames (0.03);
        swell = frames (0.3);
        slip = frames (0.25);
        beat = frames (0.2);
        scoop = frames (0.2);
        wobble = transition + frames (0.3);
    }
    int bridge;      ///< unvoiced gaps this short inside one pitch are bridged
    int breath;      ///< and this short where the sound fades out and back in (a breath)
    int fade;        ///< how long a breath's fade takes at the least
    int shortest;    ///< the shortest note
    int held;        ///< how long a pitch must hold still to count as held
    int brief;       ///< how long a quick run's note holds still
    int vibrato;     ///< about a vibrato period, over which the pitch is averaged
    int transition;  ///< the longest quick move from one held pitch to another
    int rise;        ///< the span over which a level's rise is judged
    int persist;     ///< how long a new pitch must stay away from the note's centre
    int attack;      ///< how far after its first pitch a note's attack is looked for
    int onsetBefore; ///< how far before its first pitch a note's start is looked for
    int slowAttack;  ///< how far back a note's own harmonics are followed to where they start
    int legatoAttack; ///< the same under a note that sounds on
    int fadeAttack;  ///< the same under a note that fades out
    int undertone;   ///< the longest note an octave or a twelfth below its neighbour taken for their overlap
    int edge;        ///< how far into a note its neighbour's pitch may linger
    int holdBefore;  ///< how long a tone's harmonics are measured before a burst
    int holdAfter;   ///< and after it
    int burst;       ///< how long a burst over a tone lifts its level at the most
    int swell;       ///< how far back a beat's swell is compared with the level before
    int slip;        ///< the longest stretch of a held note's pitch slipped to a harmonic or below
    int beat;        ///< the longest gap where an ensemble's beating voices hide the pitch of a note
    int scoop;       ///< the longest slide into a note's pitch from just beside it
    int wobble;      ///< how far apart two held pitches a quick change joins may lie
};

/** A held pitch this far from the note's centre, reached quickly, starts another note. */
inline constexpr double newPitch = 0.7;
/** An onset inside a voiced stretch (its flux at least restrikeRatio times the median around
    it) is the key struck again when the loudness rises by restrikeRise; or with a flux ratio of
    jumpRatio when the short level climbs by levelJump within 60 ms; or with a flux ratio of
    sharpRatio (a click across the spectrum) when it climbs by sharpRise. An onset of
    softStrokeRatio strikes a short note only where the level fell away just before it. */
inline constexpr double restrikeRise = 1.45, restrikeRatio = 2.0, jumpRatio = 3.0, softStrokeRatio = 1.5, levelJump = 1.5, sharpRatio = 20.0, sharpRise = 1.15;
/** A trough shallower than a player's gap that a held tone sinks into and swells out of
    slowSwing seconds or more each way is the tone's own swing (a lead's or a pad's level
    modulation, a sample's loop) unless an onset of slowSwingOnset times the flux around it marks
    its climb: a player's gap falls with a release and climbs with an attack, where a patch's
    swing lights the spectrum up to about a jump's three times as it climbs. */
inline constexpr double slowSwing = 0.085, slowSwingOnset = 3.5;
/** A breath comes back within breathRange of the pitch it left, the level before it and after
    within breathSteady of each other. */
inline constexpr double breathRange = 0.6;
inline constexpr float breathSteady = 1.25f;

/** The median of `p` over frames [from, to) (the frame at `from` alone when that is empty). */
double medianOver (const std::vector<double>& p, int from, int to);

/** Whether frame `v` is the deepest of `values` over [from, to] (clamped to the values), the
    first of equals: the bottom of a dip, found once. */
bool deepestOver (const std::vector<float>& values, int v, int from, int to);

/** How a trough at frame `bottom` sits in the level: `before` and `after` are the loudest over
    the `sides` frames each side of it, and the level stands within `near` (a share) of them
    again at `fell` going back and at `rose` going on (inside [first, end)). A player's gap falls
    and climbs quickly; a tone's own swing sinks and swells slowly. */
struct TroughSwing
{
    int fell = 0, rose = 0;
    float before = 0.0f, after = 0.0f;
};
TroughSwing troughSwing (const std::vector<float>& level, int bottom, int first, int end, int sides, float near);

/** Whether the level fades into its low at `low` and back out over `fadeFrames` frames each way
    (to and from 0.8 of `before` and `after`): a breath, where a stroke or a gate stops and
    starts at once. */
bool fadesAt (const std::vector<float>& level, int low, float before, float after, int fadeFrames);

/** The mean of `values` (whose first element is frame `offset`) over the frames of [a, b)
    it holds; 0 where it holds none. */
double meanOver (const std::vector<float>& values, int offset, int a, int b);

/** The frame where the level rises a fifth of the way from its lowest in [from, at] (the
    last such frame) to its highest in [at, at + span); `at` when it never does. */
int attackFrame (const std::vector<float>& level, int from, int at, int span);
} // namespace vt::audionotes
