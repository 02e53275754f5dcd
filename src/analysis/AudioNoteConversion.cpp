#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioNoteBursts.h"
#include "analysis/AudioNoteHandover.h"
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteUndertones.h"
#include "analysis/DriftRemoval.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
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
};

/** A pitch counts as held when it stays within this range for `held` frames. */
constexpr double heldRange = 0.2;
/** The notes of a quick run hold still only briefly: within this range for `brief` frames,
    reached and left at least `briefSpeed` semitones a second. */
constexpr double briefRange = 0.35, briefSpeed = 15.0;
/** The slowest move from one held pitch to another that changes the note (semitones a second). */
constexpr double quickSpeed = 13.0;
/** A held pitch this far from the note's centre, reached quickly, starts another note. */
constexpr double newPitch = 0.7;
/** A pitch whose mean over the transition window before a move lies this far from the
    note's centre (semitones) was bending already. */
constexpr double driftAway = 0.2;
/** An onset inside a voiced stretch (its flux at least restrikeRatio times the median around
    it) is the key struck again when the loudness rises by restrikeRise; or with a flux ratio of
    jumpRatio when the short level climbs by levelJump within 60 ms; or with a flux ratio of
    sharpRatio (a click across the spectrum) when it climbs by sharpRise. */
constexpr double restrikeRise = 1.45, restrikeRatio = 2.0, jumpRatio = 3.0, levelJump = 1.5, sharpRatio = 20.0, sharpRise = 1.15;
/** A string plucked again as hard as before, or softer, over its own ringing: an onset of
    evenRatio times the median flux around it where the level does not fall. */
constexpr double evenRatio = 8.0, evenRise = 1.1;
/** Or with a flux ratio of jumpRatio where the likelihood that the frames hold a pitch falls
    below brokenVoicing from above 0.9: the new pluck's wave breaking the old one's. */
constexpr float brokenVoicing = 0.55f;
/** Or where the power above clickFrom (Hz) grows clickRise times within a frame or two: the
    click of a pluck over a string that still rings. The click stands above rounding noise
    (clickShare of the whole spectrum's power), and the level over the 90 ms after it stays
    above clickRingsOn of the level before. */
constexpr double clickFrom = 5000.0;
constexpr float clickRise = 16.0f, clickShare = 1.0e-7f, clickRingsOn = 0.3f;
/** Where the tracked pitch of a loud note slips up by an octave or a twelfth with no onset,
    the note's harmonics that the higher pitch lacks sound on at ringsOnShare of before. */
constexpr double ringsOnShare = 0.5;
/** A pluck of a note's own string makes the note's harmonics that its octave lacks grow
    at least ownGrowth times over the frames just before it. */
constexpr double ownGrowth = 1.05;
/** A breath comes back within breathRange of the pitch it left, the level before it and after
    within breathSteady of each other. */
constexpr double breathRange = 0.6;
constexpr float breathSteady = 1.25f;
/** A tone's harmonics hold through a moment when, outside the frames a burst there reaches,
    they stay within holdShare of their level over the 60 ms before, for the 70 ms after. */
constexpr double holdShare = 0.1;
/** A level swelling back (as detuned voices beat) to at most swellRise of its peak over the
    300 ms before, the frames holding a pitch (voicing above swellVoicing), is no new stroke. */
constexpr float swellRise = 1.1f, swellVoicing = 0.5f;
/** An unvoiced gap at one pitch whose level stays above blurredLevel of its edges' is the
    sound going on. */
constexpr float blurredLevel = 0.5f;
/** Where an ensemble's detuned voices cancel for a moment (most often as the note builds up),
    the tracker can lose the pitch for up to `beat` frames while the level sinks to no lower
    than beatLevel of its edges'. With no onset that could be the key struck again and the
    pitch held on both sides, that is one note. */
constexpr float beatLevel = 0.25f;
/** A level this far below both sides of an onset is a new stroke of the key. */
constexpr float restrikeDip = 0.3f;
/** Frames this far below the recording's loudest moment (40 dB) are silent. */
constexpr float quietest = 0.01f;
/** A note ends where its level has fallen this far below its loudest (26 dB). */
constexpr float endLevel = 0.05f;

double medianOver (const std::vector<double>& p, int from, int to)
{
    return medianOf (std::vector<double> (p.begin() + from, p.begin() + std::max (from + 1, to)));
}

/** Whether the level fades into its low at `low` and back out over `fadeFrames` frames each way
    (to and from 0.8 of `before` and `after`): a breath, where a stroke or a gate stops and
    starts at once. */
bool fadesAt (const std::vector<float>& level, int low, float before, float after, int fadeFrames)
{
    const int n = static_cast<int> (level.size());
    int fall = low, rise = low;
    while (fall > 0 && level[static_cast<size_t> (fall - 1)] < 0.8f * before)
        --fall;
    while (rise + 1 < n && level[static_cast<size_t> (rise + 1)] < 0.8f * after)
        ++rise;
    return low - fall >= fadeFrames && rise - low >= fadeFrames;
}

/** The mean of `values` (whose first element is frame `offset`) over the frames of [a, b)
    it holds; 0 where it holds none. */
double meanOver (const std::vector<float>& values, int offset, int a, int b)
{
    double sum = 0.0;
    int count = 0;
    for (int t = std::max (a, offset); t < std::min (b, offset + static_cast<int> (values.size())); ++t, ++count)
        sum += values[static_cast<size_t> (t - offset)];
    return count > 0 ? sum / count : 0.0;
}

/** Whether the harmonics of `pitch` sound on unchanged through frames [from, to]: a click, a
    pick noise or an edit glitch over a held tone leaves them as they were (noise adds little
    to a tone's own partials, and the raw level it inflates is not looked at), where a new
    stroke restarts them: they dip, rise or fall away. The span grows over the frames nearby
    whose level a burst lifts (for 30 ms at the most; longer is no burst); frames whose analysis
    window reaches it are left out, and the frames over the 70 ms after stay within holdShare
    of the mean over the 60 ms before; so do those between where no burst lifts the level, and
    where one does, they rise far less than the level. */
bool harmonicsHoldThrough (const AnalysisSignal& signal, const PitchFrames& frames, int from, int to, double pitch, const NoteWindows& w)
{
    if (! (pitch > 0.0) || ! (frames.secondsPerFrame > 0.0) || from - w.attack - w.holdBefore < 0 || to + w.attack >= frames.size())
        return false;
    // The burst itself: where the raw level stands above the tone's near the span, for a
    // moment only (a new stroke lifts it for good).
    const auto& level = frames.level;
    const float steady = *std::max_element (level.begin() + (from - w.attack - w.holdBefore), level.begin() + (from - w.attack));
    int first = -1, last = -1;
    float loudest = steady;
    for (int t = from - w.attack; t <= to + w.attack; ++t)
        if (level[static_cast<size_t> (t)] > (1.0 + 2.0 * holdShare) * steady)
        {
            first = first < 0 ? t : first;
            last = t;
            loudest = std::max (loudest, level[static_cast<size_t> (t)]);
        }
    const bool burst = first >= 0;
    if (burst)
    {
        if (last - first > w.burst)
            return false;
        from = std::min (from, first);
        to = std::max (to, last);
    }
    const double hz = 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0);
    const double reach = 0.5 * std::max (0.023, 3.0 / hz);
    const int beforeEdge = from - static_cast<int> (std::ceil (reach / frames.secondsPerFrame)) - 1;
    const int afterEdge = to + static_cast<int> (std::ceil ((reach + 0.015) / frames.secondsPerFrame)) + 1;
    first = beforeEdge - w.holdBefore;
    last = afterEdge + w.holdAfter;
    if (first < 0 || last > frames.size())
        return false;
    const auto h = harmonicAmplitude (signal, frames.hop, first, last, pitch);
    const double before = meanOver (h, first, first, beforeEdge);
    if (! (before > 0.0))
        return false;
    for (int t = beforeEdge; t < last; ++t)
    {
        const double share = h[static_cast<size_t> (t - first)] / before - 1.0;
        // Between, a burst's noise may cancel part of a partial for a moment, or add a
        // little to it: far less than to the level, where a new stroke lifts both alike.
        const bool between = burst && t < afterEdge;
        if (between ? share > std::max (holdShare, 0.5 * (loudest / steady - 1.0)) : std::abs (share) > holdShare)
            return false;
    }
    return true;
}

/** Stretches of voiced frames [first, end), joined across short unvoiced gaps at one pitch,
    with the gaps' pitches filled in: gaps up to `bridge` long, a breath, a burst over a tone
    whose harmonics sound on through it, and a blur where the sound goes on. */
std::vector<std::pair<int, int>> voicedRuns (std::vector<double>& p, const NoteWindows& w, const PitchFrames& frames, const AnalysisSignal& signal,
                                             const std::vector<Onset>& onsets)
{
    const auto& level = frames.level;
    std::vector<std::pair<int, int>> runs;
    const int n = static_cast<int> (p.size());
    for (int t = 0; t < n;)
    {
        if (p[static_cast<size_t> (t)] <= 0.0)
        {
            ++t;
            continue;
        }
        int end = t;
        while (end < n && p[static_cast<size_t> (end)] > 0.0)
            ++end;
        if (! runs.empty())
        {
            auto& last = runs.back();
            const double before = p[static_cast<size_t> (last.second - 1)], after = p[static_cast<size_t> (t)];
            // Longer where the sound fades for a breath and comes back at the pitch it left.
            const auto breath = [&] {
                const auto low = std::min_element (level.begin() + last.second, level.begin() + t) - level.begin();
                return t - last.second <= w.breath && std::abs (after - before) < breathRange
                       && fadesAt (level, static_cast<int> (low), level[static_cast<size_t> (std::max (0, last.second - 2 * w.rise))],
                                   level[static_cast<size_t> (std::min (n - 1, t + 2 * w.rise))], w.fade);
            };
            const auto burst = [&] {
                return t - last.second <= w.breath && std::abs (after - before) < 0.5
                       && harmonicsHoldThrough (signal, frames, last.second, t - 1, 0.5 * (before + after), w);
            };
            // Or the sound goes on at the pitch it held, no softer, where the tracker lost it for
            // a moment (an ensemble's voices and chorus blur the waveform's repetition), with no
            // clear onset (a string plucked again breaks the repetition too).
            const auto blurred = [&] {
                if (t - last.second > w.transition || std::abs (after - before) >= 0.5
                    || std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
                           return o.frame >= last.second - w.rise && o.frame <= t + w.rise && o.ratio >= jumpRatio;
                       }))
                    return false;
                const float edge = std::min (level[static_cast<size_t> (last.second - 1)], level[static_cast<size_t> (t)]);
                return *std::min_element (level.begin() + last.second, level.begin() + t) >= blurredLevel * edge;
            };
            // Or the voices of an ensemble beat: the level sinks and swells while the pitch is
            // hidden, and comes back no farther from where it was than a new note would start
            // (taken over a few frames each side: as the note builds up and the voices part,
            // the pitch wobbles by tens of cents).
            const auto beating = [&] {
                if (t - last.second > w.beat
                    || std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
                           return o.frame >= last.second - w.rise && o.frame <= t + w.rise && o.ratio >= restrikeRatio;
                       }))
                    return false;
                const int side = std::min ({ w.held, last.second - last.first, end - t });
                if (std::abs (medianOver (p, t, t + side) - medianOver (p, last.second - side, last.second)) > newPitch)
                    return false;
                const float edge = std::min (level[static_cast<size_t> (last.second - 1)], level[static_cast<size_t> (t)]);
                return *std::min_element (level.begin() + last.second, level.begin() + t) >= beatLevel * edge;
            };
            if ((t - last.second <= w.bridge && std::abs (after - before) < 1.0) || breath() || burst() || blurred() || beating())
            {
                for (int g = last.second; g < t; ++g)
                    p[static_cast<size_t> (g)] = before + (after - before) * (g - last.second + 1) / (t - last.second + 1);
                last.second = end;
                t = end;
                continue;
            }
        }
        runs.emplace_back (t, end);
        t = end;
    }
    return runs;
}

/** Held stretches of a run: at least `held` frames within heldRange, as [first, end) with
    their median pitch. */
struct HeldPitch
{
    int first = 0, end = 0;
    double pitch = 0.0;
    bool brief = false; ///< held only as a quick run's notes hold: a little looser and shorter
};

std::vector<HeldPitch> heldPitches (const std::vector<double>& p, int first, int end, const NoteWindows& w, bool brief = false)
{
    const double heldRange = brief ? briefRange : vt::audionotes::heldRange;
    const int minimum = brief ? w.brief : w.held;
    std::vector<char> held (static_cast<size_t> (end - first), 0);
    for (int u = first; u + minimum <= end; ++u)
    {
        const auto [lo, hi] = std::minmax_element (p.begin() + u, p.begin() + u + minimum);
        if (*hi - *lo <= heldRange)
            std::fill (held.begin() + (u - first), held.begin() + (u - first + minimum), 1);
    }
    std::vector<HeldPitch> out;
    for (int t = first; t < end;)
    {
        if (! held[static_cast<size_t> (t - first)])
        {
            ++t;
            continue;
        }
        int e = t + 1;
        while (e < end && held[static_cast<size_t> (e - first)] && std::abs (p[static_cast<size_t> (e)] - p[static_cast<size_t> (e - 1)]) <= heldRange)
            ++e;
        if (e - t >= minimum)
            out.push_back ({ t, e, medianOver (p, t, e), brief });
        t = e;
    }
    return out;
}

/** Where a run reaches a held pitch far from the note so far, and stays near it: quickly (a
    new note, cut where the pitch passes halfway) or gliding (one note bending, whose key is
    the pitch it glided from). */
struct PitchChange
{
    int frame = 0;
    bool cut = false;
    double from = 0.0;
};

/** `mean` is scratch space as long as `p`; only [first, end) of it is written. */
std::vector<PitchChange> pitchChanges (const std::vector<double>& p, std::vector<double>& mean, int first, int end, const NoteWindows& w,
                                      double secondsPerFrame, const std::vector<Onset>& onsets)
{
    std::vector<PitchChange> changes;
    int centreFrom = first, previousEnd = -1;
    double previousPitch = 0.0; // the held pitch that ended at previousEnd
    // Held pitches of the pitch itself and, where it never holds still (a deep or fast
    // vibrato), of its mean over about a vibrato period, where the swing averages out.
    double sum = 0.0;
    const int half = w.vibrato / 2;
    for (int t = first; t < std::min (end, first + half); ++t)
        sum += p[static_cast<size_t> (t)];
    for (int t = first; t < end; ++t)
    {
        if (t + half < end)
            sum += p[static_cast<size_t> (t + half)];
        if (t - half - 1 >= first)
            sum -= p[static_cast<size_t> (t - half - 1)];
        const int a = std::max (first, t - half), b = std::min (end, t + half + 1);
        mean[static_cast<size_t> (t)] = sum / (b - a);
    }
    auto held = heldPitches (p, first, end, w);
    for (const auto& h : heldPitches (mean, first, end, w))
        if (std::none_of (held.begin(), held.end(), [&h] (const HeldPitch& o) { return o.first < h.end && h.first < o.end; }))
            held.push_back (h);
    for (const auto& h : heldPitches (p, first, end, w, true))
        if (std::none_of (held.begin(), held.end(), [&h] (const HeldPitch& o) { return o.first < h.end && h.first < o.end; }))
            held.push_back (h);
    std::sort (held.begin(), held.end(), [] (const HeldPitch& x, const HeldPitch& y) { return x.first < y.first; });
    for (const auto& h : held)
    {
        // A new pitch stays for a while, or holds until the sound ends (a run's last note).
        const bool lasts = h.first + w.persist <= end || h.end >= end - 1;
        if (previousEnd >= 0 && lasts)
        {
            const double centre = medianOver (p, centreFrom, previousEnd);
            // A vibrato's crest can hold for a moment, but the pitch soon swings back.
            if (std::abs (h.pitch - centre) > newPitch && std::abs (medianOver (p, h.first, std::min (end, h.first + w.persist)) - centre) > newPitch)
            {
                // Quick: the pitch crosses the middle half of the interval within the
                // transition window (a bend or a glide takes longer), between held pitches no
                // farther apart than that and a vibrato period (under a vibrato the pitch
                // holds still only at its crests).
                const double step = h.pitch - centre;
                const auto reached = [&] (int t, double share) { return (p[static_cast<size_t> (t)] - (centre + share * step)) * step >= 0.0; };
                int upper = -1;
                for (int t = previousEnd; t < std::min (end, h.first + w.held) && upper < 0; ++t)
                    if (reached (t, 0.75))
                        upper = t;
                int lower = upper;
                while (lower > previousEnd && reached (lower - 1, 0.25))
                    --lower;
                // Where the pitch paused on the way (a bend under a vibrato climbs in stairs,
                // each pause a held pitch short of the new one), the whole move from where it
                // left the note must fit the transition window too.
                int left = lower;
                if ((previousPitch - centre) / step >= 0.3)
                    while (left > centreFrom && reached (left - 1, 0.25))
                        --left;
                // So must a move whose pitch had already drifted from the note the same way
                // for the transition window before it: a bend climbing from its first stair.
                if (upper >= 0 && lower - centreFrom >= w.transition + w.vibrato)
                {
                    double drift = 0.0;
                    for (int t = lower - w.transition; t < lower; ++t)
                        drift += p[static_cast<size_t> (t)] - centre;
                    if (drift / w.transition * (step > 0.0 ? 1.0 : -1.0) >= driftAway)
                        while (left > centreFrom && reached (left - 1, 0.1))
                            --left;
                }
                // A pitch wheel or a finger sliding along a string moves slower than a change
                // of note, however the instrument wobbles on the way, and strikes nothing.
                const double seconds = (upper - lower + 1) * secondsPerFrame;
                const bool struck = upper >= 0 && std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
                    return o.frame >= lower - w.rise && o.frame <= upper && o.ratio >= restrikeRatio;
                });
                // A bend that paused goes on the way it went: soon after a glide, a move the
                // same way is more of it unless struck.
                const bool bending = ! changes.empty() && ! changes.back().cut && (centre - changes.back().from) * step > 0.0
                                     && h.first - changes.back().frame <= w.transition + w.vibrato;
                const bool quick = upper >= 0 && upper - left <= w.transition && h.first - previousEnd <= w.transition + w.vibrato
                                   && (0.5 * std::abs (step) >= quickSpeed * seconds || struck) && (! bending || struck);
                // A brief hold counts only between moves as quick as a run's.
                if (h.brief && ! (quick && 0.5 * std::abs (step) >= briefSpeed * seconds))
                    continue;
                // Nor where the pitch swings back and out again, as a vibrato does.
                if (h.brief)
                {
                    int swing = 0;
                    for (int t = h.end; t < std::min (end, h.end + 2 * w.vibrato) && swing < 2; ++t)
                        if (std::abs (p[static_cast<size_t> (t)] - (swing == 0 ? centre : h.pitch)) < briefRange)
                            ++swing;
                    if (swing == 2)
                        continue;
                }
                int at = h.first;
                if (quick)
                    for (int t = lower; t <= upper; ++t)
                        if (reached (t, 0.5))
                        {
                            at = t;
                            break;
                        }
                changes.push_back ({ at, quick, centre });
                centreFrom = at;
                previousEnd = h.end;
                previousPitch = h.pitch;
                continue;
            }
        }
        // A brief hold that starts no note leaves the note as it was.
        if (! h.brief)
        {
            previousEnd = h.end;
            previousPitch = h.pitch;
        }
    }
    return changes;
}

/** The frame where the level rises a fifth of the way from its lowest in [from, at] (the
    last such frame) to its highest in [at, at + span); `at` when it never does. */
int attackFrame (const std::vector<float>& level, int from, int at, int span)
{
    const int n = static_cast<int> (level.size());
    from = std::clamp (from, 0, n - 1);
    at = std::clamp (at, from, n - 1);
    int lowest = from;
    for (int t = from; t <= at; ++t)
        if (level[static_cast<size_t> (t)] <= level[static_cast<size_t> (lowest)])
            lowest = t;
    const float high = *std::max_element (level.begin() + at, level.begin() + std::min (n, at + std::max (1, span)));
    const float threshold = level[static_cast<size_t> (lowest)] + 0.2f * (high - level[static_cast<size_t> (lowest)]);
    for (int t = lowest; t < std::min (n, at + span); ++t)
        if (level[static_cast<size_t> (t)] >= threshold && level[static_cast<size_t> (t)] > 0.0f)
            return t;
    return at;
}

/** Whether the onset at frame `o` plucks the note at `pitch` itself: the note's harmonics that
    its octave lacks grow across it, where a note struck an octave up over it adds only to the
    harmonics they share. */
bool strikesItself (const AnalysisSignal& signal, const PitchFrames& frames, int o, double pitch, const NoteWindows& w)
{
    const int from = std::max (0, o - 2 * w.rise), to = std::min (frames.size(), o + 3 * w.rise);
    const auto own = harmonicAmplitude (signal, frames.hop, from, to, pitch, pitch + 12.0);
    return meanOver (own, from, o + w.rise, to) >= ownGrowth * meanOver (own, from, from, o - 1);
}

/** Where a note rings out, its lowest harmonic can fade below the next and the tracked pitch
    slips to that harmonic (an octave or a twelfth up) or to a shared period below, with no
    onset and the level going on falling: the frames of [first, end) from such a slip until the
    pitch slips back are moved back by the interval, so the ringing stays the note it is. A
    string whose fundamental is weak from the start (its pitch heard through its odd harmonics)
    slips up while still loud, its level holding, as those fade: there the harmonics of the
    note that the higher pitch lacks ring on after the slip, where a note slurred up an octave
    leaves them behind. */
void mendTailSlips (std::vector<double>& p, int first, int end, const PitchFrames& frames, const std::vector<Onset>& onsets, const NoteWindows& w,
                    const AnalysisSignal& signal)
{
    constexpr double intervals[] { 12.0, 19.0, 24.0 };
    constexpr float tail = 0.25f; // below this share of the loudest level so far the note rings out
    constexpr float steadyLevel = 1.1f; // a loud string's level may hold, or climb this little, as it rings
    constexpr double tailHollow = 0.25; // a shared period's own harmonics stay below this share of the higher pitch's
    const int n = frames.size();
    // Whether the harmonics of `pitch` that `above` lacks sound after frame t at ringsOnShare
    // of their strength before it.
    const auto ringOn = [&] (int t, double pitch, double above) {
        const int from = std::max (0, t - 3 * w.rise), to = std::min (n, t + 3 * w.rise);
        const auto own = harmonicAmplitude (signal, frames.hop, from, to, pitch, above);
        const double before = meanOver (own, from, from, t - w.rise), after = meanOver (own, from, t + w.rise, to);
        return to - t >= 3 * w.rise && before > 0.0 && after >= ringsOnShare * before;
    };
    // Whether another note may have come in since the note was last plucked: a note struck
    // shortly before, or one struck over it that leaves its own harmonics as they were (a
    // higher note plucked over the ringing of a lower one may take the pitch only once the
    // lower one has faded a little).
    const auto struckSince = [&] (int t, double pitch) {
        int last = -1;
        for (const auto& o : onsets)
            if (o.frame <= t && o.ratio >= restrikeRatio)
                last = std::max (last, o.frame);
        return last >= 0 && (last >= t - w.persist || ! strikesItself (signal, frames, last, pitch, w));
    };
    // Whether the pitch `lower` that the tracker slipped down to at frame t is a period the
    // sound shares, with no harmonics of its own (those `higher` lacks), where a choir whose
    // attack sounded at the octave above goes on at its own pitch with them.
    const auto hollowBelow = [&] (int t, double lower, double higher) {
        const int to = std::min (n, t + 3 * w.rise);
        const double own = meanOver (harmonicAmplitude (signal, frames.hop, t, to, lower, higher), t, t, to);
        return own < tailHollow * meanOver (harmonicAmplitude (signal, frames.hop, t, to, higher), t, t, to);
    };
    double shift = 0.0;
    float loudest = 0.0f;
    for (int t = first + 1; t < end; ++t)
    {
        const auto at = static_cast<size_t> (t);
        loudest = std::max (loudest, frames.level[at - 1]);
        // From the frame before, as mended.
        const double jump = p[at] - p[at - 1];
        if (shift != 0.0 && std::abs (jump - shift) >= 0.5)
            shift = 0.0;
        else if (const float earlier = frames.level[static_cast<size_t> (std::max (first, t - w.rise))];
                 shift == 0.0 && frames.level[at] <= steadyLevel * earlier
                 && std::none_of (onsets.begin(), onsets.end(),
                                  [&] (const Onset& o) { return std::abs (o.frame - t) <= w.rise && o.ratio >= restrikeRatio; }))
            for (const double interval : intervals)
                if (std::abs (std::abs (jump) - interval) < 0.5
                    && ((frames.level[at] < tail * loudest && frames.level[at] <= earlier && (jump > 0.0 || hollowBelow (t, p[at], p[at - 1])))
                        || (jump > 0.0 && interval < 24.0 && ! struckSince (t, p[at - 1]) && ringOn (t, p[at - 1], p[at]))))
                {
                    shift = jump > 0.0 ? interval : -interval;
                    break;
                }
        p[at] -= shift;
    }
}

/** An ensemble's detuned voices blur the waveform's repetition more the longer the lag, so the
    tracked pitch may slip to a harmonic above the note (an octave, a twelfth, two octaves) or,
    where two notes overlap, to a period they share below, for a stretch inside a held pitch.
    Such a stretch, shorter than the pitch it slipped from and joined to it with no onset
    between, is moved back by the interval where the harmonics say the note goes on: slipped
    up, the note's harmonics that the higher pitch lacks sound on as they did (a note slurred
    up leaves them behind); slipped down, the lower pitch's own harmonics are missing (a
    shared period has no fundamental of its own). */
void mendOctaveSlips (std::vector<double>& p, int first, int end, const PitchFrames& frames, const std::vector<Onset>& onsets, const NoteWindows& w,
                      const AnalysisSignal& signal)
{
    constexpr double intervals[] { 12.0, 19.0, 24.0 };
    constexpr double split = 3.0;     // a jump this large (semitones) between frames parts two stretches
    constexpr double stillThere = 0.5; // share of its own harmonics' strength the note keeps through a slip up
    constexpr double hollowShare = 0.25; // a shared period's own harmonics stay below this share of the higher pitch's
    constexpr double fadedShare = 0.1;   // between two stretches at its pitch, the note's own harmonics keep this share at least
    struct Stretch
    {
        int from, to;
        double pitch;
    };
    std::vector<Stretch> stretches;
    for (int t = first; t < end;)
    {
        if (p[static_cast<size_t> (t)] <= 0.0)
        {
            ++t;
            continue;
        }
        int e = t + 1;
        while (e < end && p[static_cast<size_t> (e)] > 0.0 && std::abs (p[static_cast<size_t> (e)] - p[static_cast<size_t> (e - 1)]) < split)
            ++e;
        // A frame or two on the way from one pitch to another belongs to the stretch after.
        if (! stretches.empty() && stretches.back().to == t && stretches.back().to - stretches.back().from < 3)
            stretches.back().to = e;
        else
            stretches.push_back ({ t, e, 0.0 });
        t = e;
    }
    for (auto& s : stretches)
    {
        std::vector<double> v;
        for (int t = s.from; t < s.to; ++t)
            if (p[static_cast<size_t> (t)] > 0.0)
                v.push_back (p[static_cast<size_t> (t)]);
        s.pitch = medianOf (std::move (v));
    }
    const auto meanOf = [] (const std::vector<float>& v) {
        double sum = 0.0;
        for (const float x : v)
            sum += x;
        return v.empty() ? 0.0 : sum / static_cast<double> (v.size());
    };
    const auto onsetNear = [&] (int frame) {
        return std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) { return std::abs (o.frame - frame) <= w.rise && o.ratio >= jumpRatio; });
    };
    const auto shareOver = [&] (int a, int b, double lower, double higher) {
        const double own = meanOf (harmonicAmplitude (signal, frames.hop, a, b, lower, higher));
        const double shared = meanOf (harmonicAmplitude (signal, frames.hop, a, b, higher));
        return shared > 0.0 ? own / shared : 0.0;
    };
    // The slip beside the longest established pitch first; a mended slip joins that pitch.
    std::vector<char> judged (stretches.size(), 0);
    for (;;)
    {
        size_t best = stretches.size(), bestRef = 0;
        double bestInterval = 0.0;
        int bestLength = 0;
        for (size_t i = 0; i < stretches.size(); ++i)
        {
            const auto& s = stretches[i];
            const int length = s.to - s.from;
            if (judged[i] || length < 2 || length > w.slip)
                continue;
            for (const size_t j : { i - 1, i + 1 })
            {
                if (j >= stretches.size())
                    continue;
                const auto& o = stretches[j];
                const int refLength = o.to - o.from;
                // Beside it, or across a moment the tracker lost.
                const int gap = j < i ? s.from - o.to : o.from - s.to;
                if (gap > w.transition || refLength < 2 * length || refLength <= bestLength || onsetNear (j < i ? s.from : s.to))
                    continue;
                for (const double k : intervals)
                    if (std::abs (std::abs (s.pitch - o.pitch) - k) < 0.7)
                    {
                        best = i;
                        bestRef = j;
                        bestInterval = s.pitch > o.pitch ? k : -k;
                        bestLength = refLength;
                    }
            }
        }
        if (best == stretches.size())
            break;
        judged[best] = 1;
        auto& s = stretches[best];
        const auto& ref = stretches[bestRef];
        const int length = s.to - s.from;
        const double lower = std::min (s.pitch, ref.pitch), higher = std::max (s.pitch, ref.pitch);
        const double inside = shareOver (s.from, s.to, lower, higher);
        bool mend = false;
        if (bestInterval > 0.0)
        {
            // The span of the note next to the slip, as long as the slip.
            const bool before = bestRef < best;
            const int a = before ? std::max (ref.from, ref.to - length) : ref.from;
            const int b = before ? ref.to : std::min (ref.to, ref.from + length);
            // Between two stretches at the note's pitch its lowest harmonic may fade far for
            // a moment, as the voices beat there slowest, but not away.
            const size_t other = before ? best + 1 : best - 1;
            const bool between = other < stretches.size() && std::abs (stretches[other].pitch - ref.pitch) < 0.7 && ! onsetNear (before ? s.to : s.from);
            mend = inside > 0.0 && inside >= (between ? fadedShare : stillThere) * shareOver (a, b, lower, higher);
        }
        else
            mend = inside < hollowShare;
        if (! mend)
            continue;
        for (int t = s.from; t < s.to; ++t)
            if (p[static_cast<size_t> (t)] > 0.0)
                p[static_cast<size_t> (t)] -= bestInterval;
        auto& joined = stretches[bestRef];
        joined.from = std::min (joined.from, s.from);
        joined.to = std::max (joined.to, s.to);
        stretches.erase (stretches.begin() + static_cast<long> (best));
        judged.erase (judged.begin() + static_cast<long> (best));
    }
}

/** Onsets inside a run where the note is struck again: strong, and the loudness rises, the
    sound pauses for a moment, or a pluck clicks at the top of the spectrum. */
std::vector<int> restrikes (const PitchFrames& frames, const std::vector<Onset>& onsets, int first, int end, const NoteWindows& w,
                           const AnalysisSignal& signal)
{
    std::vector<int> cuts;
    const int n = frames.size();
    for (const auto& o : onsets)
    {
        if (o.frame < first + w.shortest || o.frame > end - w.shortest || o.ratio < restrikeRatio)
            continue;
        const double before = frames.loudness[static_cast<size_t> (std::max (0, o.frame - w.rise))];
        const double after = frames.loudness[static_cast<size_t> (std::min (n - 1, o.frame + w.rise))];
        // Or the sound stops for a moment: the level dips far below both sides.
        const auto peakOf = [&] (int a, int b) {
            a = std::clamp (a, 0, n - 1);
            b = std::clamp (b, a + 1, n);
            return *std::max_element (frames.level.begin() + a, frames.level.begin() + b);
        };
        const int dipFrom = std::max (0, o.frame - w.rise - 2), dipTo = std::min (n, o.frame + 2);
        const float dip = *std::min_element (frames.level.begin() + dipFrom, frames.level.begin() + dipTo);
        const float around = std::min (peakOf (o.frame - 3 * w.rise, o.frame - w.rise), peakOf (o.frame + 2, o.frame + 3 * w.rise));
        // Or a key struck over the note still sounding: within 60 ms the level climbs well
        // above where it was; a little above after a very sharp attack (a click across the
        // spectrum, where the old and the new stroke may at first cancel).
        double held = 0.0;
        const int heldFrom = std::max (0, o.frame - 2 * w.rise), heldTo = std::max (heldFrom + 1, o.frame - 1);
        for (int t = heldFrom; t < heldTo; ++t)
            held += frames.level[static_cast<size_t> (t)];
        held /= heldTo - heldFrom;
        const double climb = peakOf (o.frame, o.frame + 2 * w.rise + 1) / std::max (1.0e-9, held);
        const bool jumps = o.ratio >= jumpRatio && climb > levelJump;
        const auto pitchAt = [&] (int t) { return frames.pitch[static_cast<size_t> (std::clamp (t, 0, n - 1))]; };
        const bool samePitch = pitchAt (o.frame - w.rise) > 0.0f && std::abs (pitchAt (o.frame - w.rise) - pitchAt (o.frame + w.rise)) < 0.5f;
        // A string plucked again over its own ringing breaks the waveform's repetition for a
        // moment, where a swell or a bow keeps it.
        const auto leastVoicing = [&] (int a, int b) {
            a = std::clamp (a, 0, n - 1);
            b = std::clamp (b, a + 1, n);
            return *std::min_element (frames.voicing.begin() + a, frames.voicing.begin() + b);
        };
        const bool broken = leastVoicing (o.frame - 3 * w.rise, o.frame - w.rise) > 0.9f
                            && leastVoicing (o.frame - w.rise, o.frame + w.rise + 1) < brokenVoicing;
        bool sharp = (o.ratio >= sharpRatio && climb > sharpRise) || (o.ratio >= evenRatio && climb > evenRise && samePitch)
                     || (o.ratio >= jumpRatio && climb > evenRise && samePitch && broken);
        // A string plucked again softer: the level may fall as the new, quieter pluck takes
        // over from the old one, but the pluck's click lights up the top of the spectrum for a
        // frame or two, and the string rings on. (A gate or a note's end clicks too, but the
        // sound stops there; a clean tone's top holds only rounding noise.)
        if (! sharp && samePitch)
        {
            const int from = std::max (0, o.frame - 3 * w.rise), to = std::min (n, o.frame + 3);
            const auto high = highBandPower (signal, frames.hop, from, to, clickFrom);
            const auto most = [&] (const std::vector<float>& v, int offset, int a, int b) {
                float m = 0.0f;
                for (int t = std::max (a, offset); t < std::min (b, offset + static_cast<int> (v.size())); ++t)
                    m = std::max (m, v[static_cast<size_t> (t - offset)]);
                return m;
            };
            const float was = most (high, from, from, o.frame - w.rise), now = most (high, from, o.frame - 1, o.frame + 3);
            if (now > clickRise * was)
            {
                const int at = std::max (0, o.frame - 1);
                const float all = most (highBandPower (signal, frames.hop, at, to, 0.0), at, at, to);
                const float ringsOn = *std::min_element (frames.level.begin() + std::min (n - 1, o.frame + 1),
                                                         frames.level.begin() + std::min (n, o.frame + 3 * w.rise + 1));
                sharp = now > clickShare * all && ringsOn > clickRingsOn * held;
            }
        }
        // A breath is no new stroke: a held sound (as loud over the 100 ms before as just
        // before) fades for a moment and comes back at its pitch, no louder than it was.
        const float held100 = peakOf (o.frame - 6 * w.rise, o.frame - 3 * w.rise), justBefore = peakOf (o.frame - 3 * w.rise, o.frame - w.rise);
        const bool steady = held100 < breathSteady * justBefore && justBefore < breathSteady * held100;
        // It fades out and back in, where a stroke or a gate stops and starts at once.
        const int low = static_cast<int> (std::min_element (frames.level.begin() + dipFrom, frames.level.begin() + dipTo) - frames.level.begin());
        const bool fades = fadesAt (frames.level, low, justBefore, peakOf (o.frame + 2, o.frame + 3 * w.rise), w.fade);
        const float pitchBefore = pitchAt (o.frame - 3 * w.rise), pitchAfter = pitchAt (o.frame + 2 * w.rise);
        const bool breath = fades && steady && peakOf (o.frame + 2, o.frame + 3 * w.rise) < breathSteady * justBefore && pitchBefore > 0.0f
                            && pitchAfter > 0.0f && std::abs (pitchBefore - pitchAfter) < breathRange;
        // Nor is a beat: detuned voices of an ensemble drift in and out of phase, and the
        // level sinks and swells again at one pitch (louder or softer), slowly both ways.
        // Their pitch wavers as the voices trade places: the median over 60 ms each side.
        const auto medianPitch = [&] (int a, int b) {
            std::vector<double> v;
            for (int t = std::clamp (a, 0, n); t < std::clamp (b, 0, n); ++t)
                v.push_back (frames.pitch[static_cast<size_t> (t)]);
            return v.empty() ? 0.0 : medianOf (std::move (v));
        };
        const double heldBefore = medianPitch (o.frame - 3 * w.rise, o.frame - w.rise), heldAfter = medianPitch (o.frame + w.rise, o.frame + 3 * w.rise);
        const bool onePitch = heldBefore > 0.0 && heldAfter > 0.0 && std::abs (heldBefore - heldAfter) < breathRange;
        const bool beat = fades && onePitch;
        // Or it swells back from a beat's trough, no louder than it was over the 300 ms
        // before, with a soft onset and the voices sounding on throughout.
        const bool swell = onePitch && ! sharp && o.ratio < jumpRatio
                           && peakOf (o.frame + 2, o.frame + 3 * w.rise) <= swellRise * peakOf (o.frame - w.swell, o.frame - w.rise)
                           && leastVoicing (o.frame - 3 * w.rise, o.frame + w.rise + 1) > swellVoicing;
        if (breath || beat || swell)
            continue;
        // After a pause the note starts where the level rises again; otherwise at the onset.
        if (dip < restrikeDip * around)
            cuts.push_back (attackFrame (frames.level, dipFrom, std::min (n - 1, o.frame + 1), w.rise));
        else if ((after > restrikeRise * before || jumps || sharp)
                 // A burst over the tone (a click, a pick noise) lifts the level and lights up
                 // the spectrum, but the tone's own harmonics sound on as they were.
                 && ! harmonicsHoldThrough (signal, frames, o.frame, o.frame, pitchAt (o.frame - w.rise), w))
            cuts.push_back (o.frame);
    }
    return cuts;
}


/** A note that rises slowly, or comes in under the note before it, starts where its own
    harmonics start to sound: the tracked pitch and the level find it only once it dominates.
    A note struck again keeps the onset that placed it. */
template <typename Kind>
void placeStarts (std::vector<FoundNote>& notes, const std::vector<Kind>& kinds, const std::vector<int>& startFrames, const PitchFrames& frames,
                  const AnalysisSignal& signal, const NoteWindows& w, const std::vector<Onset>& onsets)
{
    const int n = frames.size();
    const auto frameOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    for (size_t i = 0; i < notes.size(); ++i)
    {
        if (kinds[i] == Kind::placed)
            continue;
        if (kinds[i] == Kind::struck)
        {
            // Struck at a new pitch as the note before fades: the sound starts where the
            // level leaves its dip, which the flux peak of a soft attack trails.
            if (i == 0 || std::abs (medianOf (notes[i].pitches) - medianOf (notes[i - 1].pitches)) < newPitch)
                continue;
            const int at = std::clamp (startFrames[i], 0, n - 1);
            const int from = std::max (at - w.attack, frameOf (notes[i - 1].start) + w.shortest);
            const int rise = attackFrame (frames.level, from, at, w.rise);
            if (rise < at)
            {
                notes[i].start = frames.secondsAt (rise);
                notes[i - 1].end = std::min (notes[i - 1].end, notes[i].start);
            }
            continue;
        }
        const int at = std::clamp (startFrames[i], 0, n - 1);
        const bool quietBefore = kinds[i] == Kind::afterQuiet;
        // Out of quiet with a sharp attack (a pluck), the level's rise is where it starts.
        if (quietBefore && std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
                return o.frame >= at - w.rise && o.frame <= at + w.attack && o.ratio >= jumpRatio;
            }))
            continue;
        int from = std::max (0, at - w.slowAttack);
        double avoid = 0.0;
        if (i > 0)
        {
            const auto& before = notes[i - 1];
            // Back into the note before only while it may still sound (a fade into this one).
            const bool overlaps = ! quietBefore || frameOf (before.end) + w.slowAttack > at;
            from = std::max (from, overlaps ? frameOf (before.start) + w.shortest : frameOf (before.end));
            // Under a note that still sounds, the next one comes in over a short while.
            if (overlaps)
                from = std::max (from, at - (quietBefore ? w.fadeAttack : w.legatoAttack));
            if (overlaps)
                avoid = before.key > 0.0 ? before.key : medianOf (before.pitches);
        }
        const int until = std::min ({ n, at + 2 * w.transition, i + 1 < notes.size() ? frameOf (notes[i + 1].start) : n });
        const double pitch = medianOf (notes[i].pitches);
        // Through a stretch that never goes quiet, a sung note takes over where the one before stops.
        const int handover = quietBefore && i > 0 ? handoverFrame (signal, frames, frameOf (notes[i - 1].end), at, avoid, pitch, w.slowAttack, w.holdBefore) : -1;
        const int onset = std::min (harmonicOnset (signal, frames.hop, from, at, until, pitch, avoid), handover >= 0 ? handover : at);
        if (onset >= at)
            continue;
        notes[i].start = frames.secondsAt (onset);
        if (i > 0)
            notes[i - 1].end = quietBefore ? std::min (notes[i - 1].end, notes[i].start) : notes[i].start;
    }
}
} // namespace

std::vector<FoundNote> findNotes (const PitchFrames& frames, const std::vector<Onset>& onsets, const AnalysisSignal& signal)
{
    std::vector<FoundNote> notes;
    // How each note's start was placed, and its frame.
    enum class Start { afterQuiet, legato, struck, placed };
    std::vector<Start> startKinds;
    std::vector<int> startFrames;
    const int n = frames.size();
    if (n == 0 || ! (frames.secondsPerFrame > 0.0))
        return notes;
    const NoteWindows w (frames.secondsPerFrame);
    std::vector<double> p (frames.pitch.begin(), frames.pitch.end());
    // What sounds 40 dB below the loudest moment (hum, a faint room) holds no note.
    const float loudest = *std::max_element (frames.loudness.begin(), frames.loudness.end());
    for (int t = 0; t < n; ++t)
        if (frames.loudness[static_cast<size_t> (t)] < quietest * loudest)
            p[static_cast<size_t> (t)] = 0.0;
    mendOctaveSlips (p, 0, n, frames, onsets, w, signal);
    std::vector<double> mean (p.size(), 0.0);
    int previousEnd = 0;
    for (const auto& [first, end] : voicedRuns (p, w, frames, signal, onsets))
    {
        if (end - first < w.shortest)
            continue;
        // Cuts at quick pitch changes and re-strikes; of two cuts closer than the shortest
        // note the first stays, unless the second is a re-strike (it places the cut where
        // the note is struck); none leaves a piece shorter than the shortest note.
        mendTailSlips (p, first, end, frames, onsets, w, signal);
        const auto changes = pitchChanges (p, mean, first, end, w, frames.secondsPerFrame, onsets);
        std::vector<std::pair<int, bool>> cuts; // frame, struck
        for (const auto& c : changes)
            if (c.cut)
            {
                // The pitch passes halfway a little after the new note sounds: its onset,
                // when one stands out just before, places the cut.
                int at = c.frame;
                float strongest = 0.0f;
                for (const auto& o : onsets)
                    if (o.frame >= c.frame - w.rise && o.frame <= c.frame + 1 && o.ratio >= restrikeRatio && o.strength > strongest)
                    {
                        strongest = o.strength;
                        at = o.frame;
                    }
                cuts.emplace_back (at, false);
            }
        for (const int c : restrikes (frames, onsets, first, end, w, signal))
            cuts.emplace_back (c, true);
        std::sort (cuts.begin(), cuts.end());
        std::vector<std::pair<int, bool>> kept;
        for (const auto& c : cuts)
        {
            const int last = kept.empty() ? first : kept.back().first;
            if (c.first - last >= w.shortest && end - c.first >= w.shortest)
                kept.push_back (c);
            else if (! kept.empty() && c.second && ! kept.back().second && end - c.first >= w.shortest)
                kept.back() = c;
        }

        // The run starts where its sound rises, at most a little before its first pitch; a
        // run after a short gap in which the sound went on (a legato change the pitch
        // tracker could not follow) starts at the strongest onset in the gap, or halfway
        // through it, and the note before it lasts until then.
        const int searchFrom = std::max (previousEnd, first - w.onsetBefore);
        int start = std::min (first, attackFrame (frames.level, searchFrom, first, w.attack));
        const auto quiet = std::min_element (frames.level.begin() + searchFrom, frames.level.begin() + first + 1);
        const bool legato = ! notes.empty() && previousEnd > 0 && first - previousEnd <= w.onsetBefore
                            && *quiet >= 0.3f * std::min (frames.level[static_cast<size_t> (previousEnd - 1)], frames.level[static_cast<size_t> (first)]);
        if (legato)
        {
            start = (previousEnd + first) / 2;
            float strongest = 0.0f;
            for (const auto& o : onsets)
                if (o.frame >= previousEnd - w.bridge && o.frame <= first && o.strength > strongest)
                {
                    strongest = o.strength;
                    start = o.frame;
                }
            notes.back().end = std::max (notes.back().start, frames.secondsAt (start));
        }
        for (size_t k = 0; k <= kept.size(); ++k)
        {
            const int from = k == 0 ? first : kept[k - 1].first;
            int to = k < kept.size() ? kept[k].first : end;
            FoundNote note;
            note.start = frames.secondsAt (k == 0 ? start : from);
            // A ringing tail (a release, a room) or a pause before the next stroke is no
            // longer the note.
            const int next = to;
            const float loudest = *std::max_element (frames.level.begin() + from, frames.level.begin() + to);
            while (to - from > w.shortest && frames.level[static_cast<size_t> (to - 1)] < endLevel * loudest)
                --to;
            note.end = k < kept.size() && to == next ? frames.secondsAt (to) : frames.secondsAt (to - 1) + 0.5 * frames.secondsPerFrame;
            // A note that glides to another held pitch keeps the key it started from.
            for (const auto& c : changes)
                if (! c.cut && c.frame > from && c.frame < to)
                {
                    note.key = c.from;
                    break;
                }
            double voicing = 0.0;
            for (int t = from; t < to; ++t)
            {
                note.times.push_back (frames.secondsAt (t));
                note.pitches.push_back (p[static_cast<size_t> (t)]);
                note.level = std::max (note.level, frames.loudness[static_cast<size_t> (t)]);
                voicing += frames.voicing[static_cast<size_t> (t)];
            }
            note.voicing = static_cast<float> (voicing / std::max (1, to - from));
            if (note.end > note.start)
            {
                notes.push_back (std::move (note));
                startKinds.push_back (k == 0 ? (legato ? Start::legato : Start::afterQuiet) : (kept[k - 1].second ? Start::struck : Start::legato));
                startFrames.push_back (k == 0 ? start : from);
            }
        }
        previousEnd = end;
    }
    const auto dropping = [&] (size_t i, bool intoNext) {
        if (intoNext)
        {
            startKinds[i + 1] = startKinds[i];
            startFrames[i + 1] = startFrames[i];
        }
        startKinds.erase (startKinds.begin() + static_cast<long> (i));
        startFrames.erase (startFrames.begin() + static_cast<long> (i));
    };
    dropUndertones (notes, w.undertone * frames.secondsPerFrame, frames, signal, dropping);
    joinAttackBursts (notes, frames.secondsPerFrame, frames, signal, onsets, [&] (size_t i) { return startKinds[i] == Start::struck; }, dropping,
                      [&] (size_t i, int frame) {
                          startKinds[i] = Start::placed;
                          startFrames[i] = frame;
                      });
    placeStarts (notes, startKinds, startFrames, frames, signal, w, onsets);
    trimCurves (notes, w.edge * frames.secondsPerFrame, 2.0 * frames.secondsPerFrame);
    steadyCurves (notes, frames, w.edge, w.rise);
    return notes;
}

std::vector<ScannedNoteEvent> foundNotesToEvents (const std::vector<FoundNote>& notes, const ScanAudio& audio, const NoteScanSettings& settings)
{
    std::vector<ScannedNoteEvent> events;
    float loudest = 0.0f;
    for (const auto& n : notes)
        loudest = std::max (loudest, n.level);
    for (const auto& n : notes)
    {
        if (n.pitches.empty() || ! (n.end > n.start))
            continue;
        ScannedNoteEvent e;
        e.noteNumber = std::clamp (static_cast<int> (std::lround (n.key > 0.0 ? n.key : medianOf (n.pitches))), 0, 127);
        e.startBeat = audio.beatAtSecond (n.start);
        e.lengthBeats = (n.end - n.start) * audio.beatsPerSecond;
        e.strength = n.voicing;
        const double db = loudest > 0.0f && n.level > 0.0f ? 20.0 * std::log10 (n.level / loudest) : -96.0;
        e.velocity = static_cast<int> (std::lround (settings.velocityMin + (settings.velocityMax - settings.velocityMin) * std::clamp (1.0 + db / 36.0, 0.0, 1.0)));
        // The curve from the note's start to its end; before the first tracked frame and
        // after the last the pitch holds.
        const double length = n.end - n.start;
        std::vector<double> xs, ys;
        const auto add = [&] (double x, double pitch) {
            if (xs.empty() || x > xs.back() + 1.0e-9)
            {
                xs.push_back (std::clamp (x, 0.0, 1.0));
                ys.push_back (pitch - e.noteNumber);
            }
        };
        add (0.0, n.pitches.front());
        for (size_t i = 0; i < n.pitches.size(); ++i)
            add ((n.times[i] - n.start) / length, n.pitches[i]);
        add (1.0, n.pitches.back());
        vt::scantrace::setEventCurve (e, settings, xs, ys);
        events.push_back (std::move (e));
    }
    return events;
}

std::vector<ScannedNoteEvent> convertAudioToNoteEvents (const ScanAudio& audio, const NoteScanSettings& settings,
                                                        const std::function<bool()>& stopRequested)
{
    if (! audio.isUsable())
        return {};
    auto signal = decimateForAnalysis (audio.samples.get(), audio.count, audio.sampleRate);
    removeDrift (signal.samples, signal.sampleRate);
    if (stopRequested && stopRequested())
        return {};
    const auto frames = trackPitch (signal, stopRequested);
    if (frames.size() == 0 || (stopRequested && stopRequested()))
        return {};
    const auto onsets = pickOnsets (spectralFlux (signal, frames.hop, frames.size()), frames.secondsPerFrame);
    if (stopRequested && stopRequested())
        return {};
    return foundNotesToEvents (findNotes (frames, onsets, signal), audio, settings);
}
} // namespace vt::audionotes
