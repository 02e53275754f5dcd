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
    for (size_t i = 0; i < notes.size(); ++i)
    {
        auto& note = notes[i];
        const double key = keyOf (note);
        if (note.pitches.empty() || ! (key > 0.0) || hz (key + 12.0) >= top)
            continue;
        const int first = frameOf (note.start + shortestPiece), last = frameOf (note.end - shortestPiece);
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
            const double cut = frames.secondsAt (at);
            auto piece = splitNoteAt (note, cut);
            if (! piece)
                continue;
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
            break;
        }
    }
}
} // namespace vt::audionotes
