#include "analysis/AudioNoteCuts.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteFlutter.h"
#include "analysis/AudioNoteRuns.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace vt::audionotes
{
namespace
{
/** A pitch counts as held when it stays within this range for `held` frames. */
constexpr double heldRange = 0.2;
/** The notes of a quick run hold still only briefly: within this range for `brief` frames,
    reached and left at least `briefSpeed` semitones a second, or struck. */
constexpr double briefRange = 0.35, briefSpeed = 15.0;
/** A hold this far from the note (a key's step, not a drift) after which the pitch soon
    holds still elsewhere is a note however soon it ends: a run's step up and back. */
constexpr double runStep = 0.85;
/** The slowest move from one held pitch to another that changes the note (semitones a second). */
constexpr double quickSpeed = 13.0;
/** A pitch whose mean over the transition window before a move lies this far from the
    note's centre (semitones) was bending already. */
constexpr double driftAway = 0.2;
/** A glide of this many semitones may be a legato change of key blended with the key before,
    where the harmonics of the pitch between sound below this share of the louder key's. */
constexpr std::pair<double, double> blendSteps { 0.75, 2.6 };
constexpr float blendShare = 0.98f;
/** Below a step of this many semitones (a semitone), the harmonics of the two keys and of the
    pitch between lie so close that they are measured over a window of blendWindow seconds,
    long enough to tell them apart from the second harmonic up. */
constexpr double narrowStep = 1.5, blendWindow = 0.06;
/** A glide whose pitch comes back to within this of the pitch it left (semitones) within
    `swingFrames` times the `persist` window is no change of key; nor one whose pitch strays
    `nextHold` from the next key within the `persist` window after it. */
constexpr double swingBack = 0.25, nextHold = 0.5;
constexpr int swingFrames = 3;
/** The next key has sounded from where the pitch started to leave the key before where, at the
    glide's middle, the key before sounds no louder than this share of it; otherwise the next
    note comes in as the pitch passes halfway. */
constexpr float leadShare = 1.25f;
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
/** A level swelling back (as detuned voices beat) to at most swellRise of its peak over the
    300 ms before, the frames holding a pitch (voicing above swellVoicing), is no new stroke. */
constexpr float swellRise = 1.1f, swellVoicing = 0.5f;
/** A level this far below both sides of an onset is a new stroke of the key. */
constexpr float restrikeDip = 0.3f;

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
} // namespace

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
    // After a hold, the pitch soon holds still elsewhere for a while (a vibrato never does).
    const auto settlesAfter = [&] (const HeldPitch& h) {
        return std::any_of (held.begin(), held.end(), [&] (const HeldPitch& o) {
            return ! o.brief && o.first >= h.end && o.first - h.end <= w.transition && o.end - o.first >= w.persist
                   && std::abs (o.pitch - h.pitch) > newPitch;
        });
    };
    for (const auto& h : held)
    {
        // A new pitch stays for a while, or holds until the sound ends (a run's last note).
        const bool lasts = h.first + w.persist <= end || h.end >= end - 1;
        if (previousEnd >= 0 && lasts)
        {
            const double centre = medianOver (p, centreFrom, previousEnd);
            // A vibrato's crest can hold for a moment, but the pitch soon swings back; a run's
            // step up and back settles on the held note after it.
            if (std::abs (h.pitch - centre) > newPitch
                && (std::abs (medianOver (p, h.first, std::min (end, h.first + w.persist)) - centre) > newPitch || (std::abs (h.pitch - centre) >= runStep && settlesAfter (h))))
            {
                // Quick: the pitch crosses the middle half of the interval within the
                // transition window (a bend or a glide takes longer), between held pitches no
                // farther apart than `wobble` (under a vibrato the pitch holds still only at
                // its crests, and an ensemble's voices waver between the two pitches a while).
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
                const bool quick = upper >= 0 && upper - left <= w.transition && h.first - previousEnd <= w.wobble
                                   && (0.5 * std::abs (step) >= quickSpeed * seconds || struck) && (! bending || struck);
                // A brief hold counts only between moves as quick as a run's.
                if (h.brief && ! (quick && (0.5 * std::abs (step) >= briefSpeed * seconds || struck)))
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

void cutBlendedGlides (std::vector<PitchChange>& changes, const std::vector<double>& p, int first, int end, const NoteWindows& w,
                       const PitchFrames& frames, const AnalysisSignal& signal)
{
    for (auto& c : changes)
    {
        if (c.cut)
            continue;
        // The next key holds for a while, as a note does.
        const int holds = std::min (end, c.frame + w.persist);
        if (holds - c.frame < w.held)
            continue;
        const double to = medianOver (p, c.frame, holds);
        if (std::any_of (p.begin() + c.frame, p.begin() + holds, [to] (double v) { return std::abs (v - to) >= nextHold; }))
            continue;
        const double step = to - c.from;
        if (std::abs (step) < blendSteps.first || std::abs (step) > blendSteps.second)
            continue;
        // An ensemble's voices wavering up and back to where they were hold one note.
        const auto swingEnd = p.begin() + std::min (end, c.frame + swingFrames * w.persist);
        if (std::any_of (p.begin() + c.frame, swingEnd, [&c] (double v) { return std::abs (v - c.from) < swingBack; }))
            continue;
        const double middle = c.from + 0.5 * step;
        const auto before = [&] (int t, double share) { return (p[static_cast<size_t> (t)] - (c.from + share * step)) * step < 0.0; };
        int half = c.frame;
        while (half > first && ! before (half, 0.5))
            --half;
        int left = half, lower = half;
        while (left > first && ! before (left, 0.1))
            --left;
        while (lower > first && ! before (lower, 0.25))
            --lower;
        int upper = half + 1;
        while (upper < c.frame && before (upper, 0.75))
            ++upper;
        if (half <= first || left <= first)
            continue;
        // Over the middle half of the glide.
        const auto loudness = [&] (double pitch) {
            const auto a = harmonicAmplitude (signal, frames.hop, lower + 1, upper + 1, pitch, 0.0, 8, std::abs (step) < narrowStep ? blendWindow : shortestHarmonicWindow);
            return std::accumulate (a.begin(), a.end(), 0.0f) / static_cast<float> (std::max<size_t> (1, a.size()));
        };
        const float between = loudness (middle), was = loudness (c.from), next = loudness (to);
        const float keys = std::max (was, next);
        if (between < blendShare * keys)
        {
            c.frame = was <= leadShare * next ? left + 1 : half;
            c.cut = true;
        }
    }
}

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
        // Nor is a flutter: a whistle's level dipping briefly again and again as it sounds on.
        if (breath || beat || swell || flutterDip (frames, onsets, low, around, first, end))
            continue;
        // After a pause the note starts where the level rises again; otherwise at the onset.
        if (dip < restrikeDip * around)
            cuts.push_back (attackFrame (frames.level, dipFrom, std::min (n - 1, o.frame + 1), w.rise));
        // At one pitch a level that climbs is a stroke only with an attack to show for it: an
        // onset as sharp as a jump or a sharp one (a lead swelling or brightening on its own
        // climbs with a soft one).
        else if ((jumps || sharp || (after > restrikeRise * before && ! (samePitch && o.ratio < jumpRatio)))
                 // A burst over the tone (a click, a pick noise) lifts the level and lights up
                 // the spectrum, but the tone's own harmonics sound on as they were.
                 && ! harmonicsHoldThrough (signal, frames, o.frame, o.frame, pitchAt (o.frame - w.rise), w))
            cuts.push_back (o.frame);
    }
    return cuts;
}
} // namespace vt::audionotes
