#include "analysis/AudioNoteOctaveEntries.h"

#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Each piece of a note split lasts this long at the least (seconds). */
constexpr double shortestPiece = 0.15;
/** The level's dip lies this far before the stroke's onset at the most (seconds). */
constexpr double dipBefore = 0.08;
/** The sound before the dip is measured over this span before it (seconds)... */
constexpr double beforeFrom = 0.12, beforeTo = 0.02;
/** ...and the sound after it over this span after it. */
constexpr double afterFrom = 0.03, afterTo = 0.18;
/** The partial an octave up climbs this many times over (4 dB)... */
constexpr double climbs = 1.6;
/** ...to this many times the fundamental at the least (8 dB)... */
constexpr double overFundamental = 2.5;
/** ...which itself climbs no further than this: it rings on from the key below. */
constexpr double fades = 1.0;
/** The tracker hears the octave itself for this long in the note at the least (seconds), where
    it may have been taken for a slip of the note's own pitch... */
constexpr double heardLater = 0.05;
/** ...or in the note after it, this soon after the octave comes in at the latest (seconds). */
constexpr double lateAtMost = 0.4;
/** A stroke's level climbs this many times over out of its dip (5 dB), where a voice's swell
    climbs less... */
constexpr float strokeClimb = 1.78f;
/** ...within this long (seconds)... */
constexpr double climbWithin = 0.1;
/** ...and the tracker goes on hearing the key below for this long at the least (seconds). */
constexpr double heldBelow = 0.2;
/** A stroke an octave up that swells in slowly under the note before's release has no onset of
    its own: the level's lowest point within this span either side (seconds)... */
constexpr double swellDipSpan = 0.04;
/** ...out of which the level climbs the stroke's 5 dB within this long (seconds)... */
constexpr double swellClimbWithin = 0.15;
/** ...marks it where, over this long after the dip (seconds), each partial's peak is held
    against its peak over this long before it (seconds)... */
constexpr double swellHolds = 0.3, swellBefore = 0.25;
/** ...the fundamental never comes back within this fraction of its own (6 dB)... */
constexpr float swellFundamentalStays = 0.5f;
/** ...while the partial an octave up climbs back to this fraction of its own (-3 dB) but no
    further than this many times over it (6 dB): the new stroke takes over the note before's
    second harmonic at about its level, where a voice's octave swelling far over what it was is
    its timbre moving, as an ensemble's singers beat... */
constexpr float swellOctaveKeeps = 0.7f, swellOctaveRingsOn = 2.0f;
/** ...and sounds this many times over the fundamental just after the dip (7 dB). */
constexpr double swellOverFundamental = 2.24;
/** The note before's third harmonic, which the octave does not share, falls with its
    fundamental to this fraction of its peak (-4 dB), while its fourth, the octave's second,
    keeps its peak at the least. A held note's timbre moving up its harmonics keeps its third,
    or lets its fourth fade with the third. */
constexpr float swellThirdFalls = 0.63f, swellFourthKeeps = 1.0f;
/** The stroke came in where the fundamental began to fall: where it was last within this
    fraction of its peak before the dip (2 dB). */
constexpr float swellFallFrom = 0.79f;
/** The note after joins the moved piece where it starts this close to the piece's end (seconds). */
constexpr double touching = 0.03;

double meanOf (const std::vector<float>& v)
{
    double sum = 0.0;
    for (const float x : v)
        sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double> (v.size());
}
} // namespace

void splitOctaveEntries (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal, const std::vector<Onset>& onsets)
{
    const auto frameOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    const double top = std::min (5000.0, 0.45 * signal.sampleRate);
    const auto hz = [] (double key) { return 440.0 * std::pow (2.0, (key - 69.0) / 12.0); };
    const auto moveUpFrom = [&notes] (size_t i, double cut) {
        auto& note = notes[i];
        const double key = keyOf (note);
        auto piece = splitNoteAt (note, cut);
        if (! piece)
            return false;
        auto& rest = *piece;
        // Only what the tracker heard at the key before is the octave.
        for (auto& pitch : rest.pitches)
            pitch += std::abs (pitch - key) < 1.0 ? 12.0 : 0.0;
        rest.key = 0.0;
        if (i + 1 < notes.size() && notes[i + 1].start - rest.end < touching && std::lround (keyOf (notes[i + 1])) == std::lround (keyOf (rest)))
        {
            auto& next = notes[i + 1];
            next.start = rest.start;
            next.times.insert (next.times.begin(), rest.times.begin(), rest.times.end());
            next.pitches.insert (next.pitches.begin(), rest.pitches.begin(), rest.pitches.end());
            next.level = std::max (next.level, rest.level);
        }
        else
            notes.insert (notes.begin() + static_cast<long> (i + 1), std::move (rest));
        return true;
    };
    for (size_t i = 0; i < notes.size(); ++i)
    {
        auto& note = notes[i];
        const double key = keyOf (note);
        if (note.pitches.empty() || ! (key > 0.0) || hz (key + 12.0) >= top)
            continue;
        const int first = frameOf (note.start + shortestPiece), last = frameOf (note.end - shortestPiece);
        bool split = false;
        for (const auto& o : onsets)
        {
            if (o.frame > last)
                break;
            if (o.frame < first)
                continue;
            const int from = std::max (frameOf (note.start), o.frame - frameOf (dipBefore));
            const int at = static_cast<int> (std::min_element (frames.level.begin() + from, frames.level.begin() + o.frame + 1) - frames.level.begin());
            const int b0 = std::max (frameOf (note.start), at - frameOf (beforeFrom)), b1 = at - frameOf (beforeTo);
            const int a0 = at + frameOf (afterFrom), a1 = std::min ({ frames.size(), at + frameOf (afterTo), frameOf (note.end) });
            if (b1 - b0 < 3 || a1 - a0 < 3)
                continue;
            const auto partial = [&] (double k) {
                return std::pair { meanOf (harmonicAmplitude (signal, frames.hop, b0, b1, k, 0.0, 1)), meanOf (harmonicAmplitude (signal, frames.hop, a0, a1, k, 0.0, 1)) };
            };
            const auto [fundamentalWas, fundamental] = partial (key);
            const auto [octaveWas, octave] = partial (key + 12.0);
            if (fundamental > fades * fundamentalWas || octave < climbs * octaveWas || octave < overFundamental * fundamental)
                continue;
            // A stroke climbs out of the dip...
            const int climbUntil = std::min (frames.size(), at + frameOf (climbWithin));
            if (! (*std::max_element (frames.level.begin() + at, frames.level.begin() + climbUntil) >= strokeClimb * frames.level[static_cast<size_t> (at)]))
                continue;
            // ...the tracker goes on hearing the key below a while, and then finds the octave
            // itself, in the note (where it may have been taken for a slip) or in the one after.
            const auto atOctave = [&] (int t) { return std::abs (frames.pitch[static_cast<size_t> (t)] - key - 12.0) < 0.5; };
            const int until = std::min (frames.size(), at + frameOf (lateAtMost));
            bool heldLow = true;
            int heardAtOctave = 0;
            for (int t = at; t < until; ++t)
                if (atOctave (t))
                {
                    heldLow = heldLow && t - at >= frameOf (heldBelow);
                    heardAtOctave += t < frameOf (note.end) ? 1 : 0;
                }
            const bool nextAtOctave = i + 1 < notes.size() && notes[i + 1].start - note.end < touching && notes[i + 1].start - frames.secondsAt (at) <= lateAtMost
                                      && std::lround (keyOf (notes[i + 1]) - key) == 12;
            if (! heldLow || (! nextAtOctave && heardAtOctave < frameOf (heardLater)))
                continue;
            split = moveUpFrom (i, frames.secondsAt (at));
            if (split)
                break;
        }
        if (split || hz (key + 24.0) >= top)
            continue;
        // A stroke swelling in slowly has no onset: the level dips where the note before fades and
        // climbs out as the new stroke comes up, the fundamental falling away under an octave
        // partial that rings on.
        const int span = frameOf (swellDipSpan);
        // The note after, where it goes on at the octave from the note's end, is the same stroke
        // sounding on: the partials are followed into it.
        const bool goesOnAtOctave = i + 1 < notes.size() && notes[i + 1].start - note.end < touching && std::lround (keyOf (notes[i + 1]) - key) == 12;
        const int soundsUntil = frameOf (goesOnAtOctave ? notes[i + 1].end : note.end);
        for (int at = std::max (first, span); at <= last && at + span < frames.size(); ++at)
        {
            const float dip = frames.level[static_cast<size_t> (at)];
            if (std::any_of (frames.level.begin() + at - span, frames.level.begin() + at + span + 1, [dip] (float l) { return l < dip; }))
                continue;
            const int climbUntil = std::min (frames.size(), at + frameOf (swellClimbWithin));
            if (! (*std::max_element (frames.level.begin() + at, frames.level.begin() + climbUntil) >= strokeClimb * dip))
                continue;
            const int a0 = at + frameOf (afterFrom), a1 = std::min ({ frames.size(), at + frameOf (afterTo), frameOf (note.end) });
            if (a1 - a0 < 3)
                continue;
            const int h0 = std::max (frameOf (note.start), at - frameOf (swellBefore)), h1 = at + frameOf (swellHolds);
            if (h1 > soundsUntil || h1 > frames.size())
                continue;
            const auto fundamentalCourse = harmonicAmplitude (signal, frames.hop, h0, h1, key, 0.0, 1);
            const auto octaveCourse = harmonicAmplitude (signal, frames.hop, h0, h1, key + 12.0, 0.0, 1);
            const auto peak = [&] (const std::vector<float>& course, int t0, int t1) { return *std::max_element (course.begin() + (t0 - h0), course.begin() + (t1 - h0)); };
            const float fundamentalWas = peak (fundamentalCourse, h0, at), octaveWas = peak (octaveCourse, h0, at);
            const float fundamental = peak (fundamentalCourse, goesOnAtOctave ? a0 : at, h1), octave = peak (octaveCourse, at, h1);
            const double fundamentalAfter = meanOf (harmonicAmplitude (signal, frames.hop, a0, a1, key, 0.0, 1));
            const double octaveAfter = meanOf (harmonicAmplitude (signal, frames.hop, a0, a1, key + 12.0, 0.0, 1));
            if (! (fundamentalWas > 0.0f) || fundamental > swellFundamentalStays * fundamentalWas || octave < swellOctaveKeeps * octaveWas || (! goesOnAtOctave && octave > swellOctaveRingsOn * octaveWas)
                || octaveAfter < swellOverFundamental * fundamentalAfter)
                continue;
            const auto thirdCourse = harmonicAmplitude (signal, frames.hop, h0, h1, key + 12.0 * std::log2 (3.0), 0.0, 1);
            const auto fourthCourse = harmonicAmplitude (signal, frames.hop, h0, h1, key + 24.0, 0.0, 1);
            if (peak (thirdCourse, at, h1) > swellThirdFalls * peak (thirdCourse, h0, at) || (! goesOnAtOctave && peak (fourthCourse, at, h1) < swellFourthKeeps * peak (fourthCourse, h0, at)))
                continue;
            // The stroke came in where the fundamental began to fall.
            int from = at;
            while (from > h0 && fundamentalCourse[static_cast<size_t> (from - 1 - h0)] < swellFallFrom * fundamentalWas)
                --from;
            if (from < first)
                continue;
            if (moveUpFrom (i, frames.secondsAt (from)))
                break;
        }
    }
}
} // namespace vt::audionotes
