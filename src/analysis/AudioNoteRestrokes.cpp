#include "analysis/AudioNoteRestrokes.h"

#include "analysis/AudioNoteAttacks.h"
#include "analysis/AudioNoteFlutter.h"
#include "analysis/AudioNoteReleases.h"
#include "analysis/AudioNoteRetongued.h"
#include "analysis/AudioNoteTremolo.h"
#include "analysis/AudioOnsets.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The sound falls to this share of its level on both sides at the least (6 dB). */
constexpr float gapDepth = 0.5f;
/** The level each side is the loudest within this long (seconds)... */
constexpr double heldSeconds = 0.3;
/** ...and the sound leaves it and comes back within this share of it (3 dB)... */
constexpr float nearHeld = 0.7f;
/** ...quickly: climbing back within this long (seconds), and falling into the gap within
    the longer while a wind's release takes before a gap of up to 150 ms... */
constexpr double quickest = 0.1, quickestFall = 0.15;
/** ...where, after a fall slower than `quickest`, the sound climbs back to this share of the
    level it fell from at the least (6 dB): a note played again comes back about as loud as
    the one before, where an ensemble's swell fades from a level well above the one it returns to. */
constexpr float backAfterRelease = 0.5f;
/** A gap this deep (18 dB below the level on both sides), fallen into and climbed out of
    quickly, is a new stroke even where its attack is too soft to stand out in the spectrum. */
constexpr float deepGap = 0.125f;
/** A sound that sinks into a dip more slowly than a release falls (`quickestFall`) and
    climbs out of it under the level it left (`backFromFair`) settles from its own attack,
    unless an onset this sharp (its flux this many times the median around it) marks the climb
    or the gap is `deepGap` deep. */
constexpr double sharpClimb = 5.0;
/** Where a patch's detuned voices beat, they cancel for a moment in each trough: the short
    level sinks this much further than the loudness does (dB). */
constexpr double beatPlunge = 6.0;
constexpr float beatFloor = 1.0e-9f;
/** A gap this deep (9 dB) is a new stroke where an onset this sharp marks its climb, soft as
    a bowed or section attack is. */
constexpr float fairGap = 0.35f;
constexpr double softAttack = 1.5;
/** Out of such a gap a note played again may also fall and climb slowly (a reed's or a
    flute's release and swell, climbing back within this long, seconds), where it comes back
    to this share of the level it fell from at the least (2 dB) with an onset as sharp as a
    quick stroke's, placed there. */
constexpr double slowestRise = 0.2;
constexpr float backFromFair = 0.8f;
/** It may climb back slower still where the spectrum leaps to this many times its flux as the
    sound fell, as a new attack catches in the trough. */
constexpr float slowJolt = 5.0f;
/** A sampled wind's note may die away all through its length, so its fall into the gap is
    slow; where the short level sinks this far below the level on both sides (12 dB) and the
    sound climbs back quickly to `backAfterRelease` of the level it fell from, it is played
    again all the same, with the onset a slow fall asks for. */
constexpr float dyingGap = 0.25f;
/** A pipe's or a reed's speech builds up after the level has climbed out of the gap: its onset
    may come this long after the climb (seconds), within twice the span a level's rise is judged
    over from the gap's bottom, where the sound holds on this long after the climb at half its
    level at the least, and the pitch at the onset and `speechHolds` on is the key before. */
constexpr double speechLag = 0.03, speechHolds = 0.1, speechKeyHolds = 0.15;
/** A gap's floor lies within this of its lowest level (1.5 dB); a sharp attack within this
    long after it (seconds) is the note's own. */
constexpr float floorRange = 1.19f;
constexpr double attackAfter = 0.08;
/** Each harmonic that carries the note falls to this share of its own level on both sides... */
constexpr float harmonicDepth = 0.6f;
/** ...for harmonics carrying this share of the note's power at the least. */
constexpr double togetherShare = 0.7;
/** How many harmonics are followed. */
constexpr int followed = 6;
/** The pitch on both sides of the gap lies this close (semitones). */
constexpr double samePitch = 0.5;
/** A frame this unlikely to hold a pitch is voiceless... */
constexpr float voicelessBelow = 0.25f;
/** ...between frames this likely to hold one, looked for this far each side (seconds)... */
constexpr float voicedAbove = 0.6f;
constexpr double voicedSide = 0.18;
/** ...where the short level falls to this share of the level on both sides (6 dB)... */
constexpr float voicelessDip = 0.5f;
/** ...and climbs back to this share of the level before at the least (1.5 dB)... */
constexpr float backVoiced = 0.84f;
/** ...with an onset this sharp (its flux this many times the median around it)... */
constexpr double voicelessAttack = 2.8;
/** ...or with an attack's noise: out of a dip of 4 dB, the sound climbs back to this share of
    its level after (4.4 dB) while it is still voiceless, as a tongued or blown attack does, its
    breath sounding before its pitch (a beat or a breath brings the pitch back with the level). */
constexpr float noisyDip = 0.63f;
constexpr float noisyClimb = 0.6f;
/** A dip this soon after the sound began (seconds) is its attack settling, unless a sharp
    onset marks it or the gap is `deepGap` deep. */
constexpr double attackSettles = 0.1;
/** A key held steadily stays at this share of its level at the least (6 dB). */
constexpr float steadyKeyLevel = 0.5f;

/** Whether the short level `level` rings away steadily from the level it held since `from`
    into its lowest frame within `rise` of `v`. */
bool releasedBefore (const std::vector<float>& level, int from, int v, int rise)
{
    const int to = std::min (static_cast<int> (level.size()), v + rise + 1);
    const int bottom = static_cast<int> (std::min_element (level.begin() + std::max (from, v - rise), level.begin() + to) - level.begin());
    if (bottom <= from)
        return false;
    return ringsAwaySteadily (level, from, bottom, *std::max_element (level.begin() + from, level.begin() + bottom));
}

/** Whether the key was held steadily over the `held` frames before `fell`, all inside the
    sound from `first`: the pitch `p` within `samePitch` of `pitch` and the loudness `loud` at
    half of `level` at the least (a note struck just before, out of its ringing, was not). */
bool keyHeldBefore (const std::vector<double>& p, const std::vector<float>& loud, int first, int fell, int held, double pitch, float level)
{
    if (fell - held < first || ! (pitch > 0.0))
        return false;
    for (int t = fell - held; t < fell; ++t)
        if (std::abs (p[static_cast<size_t> (t)] - pitch) > samePitch || loud[static_cast<size_t> (t)] < steadyKeyLevel * level)
            return false;
    return true;
}
} // namespace

std::vector<int> restrokes (const PitchFrames& frames, const std::vector<double>& p, int first, int end, const NoteWindows& w,
                            const AnalysisSignal& signal, const std::vector<Onset>& onsets, std::vector<int>* bottoms)
{
    std::vector<int> cuts;
    const auto& loud = frames.loudness;
    const auto at = [&loud] (int t) { return loud[static_cast<size_t> (t)]; };
    const auto framesOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    const int reach = 3 * w.held; // how far each side the level the gap falls from is looked for
    const int held = framesOf (heldSeconds), quick = framesOf (quickest), quickFall = framesOf (quickestFall), slowRise = framesOf (slowestRise);
    const int slowSwingFrames = framesOf (slowSwing), settleFrames = framesOf (attackSettles);
    for (int v = first + w.shortest; v < end - w.shortest; ++v)
    {
        // The gap's deepest frame: the lowest within the span a level's rise is judged over.
        const int a = std::max (first, v - w.rise), b = std::min (end - 1, v + w.rise);
        if (! deepestOver (loud, v, a, b))
            continue;
        const auto peakOf = [&loud] (int from, int to) { return static_cast<int> (std::max_element (loud.begin() + from, loud.begin() + to) - loud.begin()); };
        const int before = peakOf (std::max (first, v - reach), v), after = peakOf (v + 1, std::min (end, v + reach + 1));
        if (at (v) > gapDepth * std::min (at (before), at (after)) || flutterNear (frames, onsets, v, first, end, w.rise))
            continue;
        // A note's release falls into the gap quickly from the level it held, and the next
        // note's attack climbs out of it quickly: a level that sinks and swells slowly (a
        // beat, a swell in a sample's own loop) does neither.
        const int heldFrom = std::max (first, v - held);
        const auto swing = troughSwing (loud, v, first, end, held, nearHeld);
        const int fell = swing.fell, rose = swing.rose;
        const float heldBefore = swing.before, heldAfter = swing.after;
        // Or, out of a gap of 9 dB, slowly, back to about the level it fell from.
        const bool fair = at (v) <= fairGap * std::min (at (before), at (after));
        const bool quickly = v - fell <= quickFall && rose - v <= quick && (v - fell <= quick || heldAfter >= backAfterRelease * heldBefore);
        // Or out of a note that died away into a deep gap, quickly climbed out of.
        const auto& shortLevel = frames.level;
        const float shortGap = *std::min_element (shortLevel.begin() + a, shortLevel.begin() + b + 1);
        const float shortBefore = *std::max_element (shortLevel.begin() + std::max (first, v - reach), shortLevel.begin() + v);
        const float shortAfter = *std::max_element (shortLevel.begin() + v + 1, shortLevel.begin() + std::min (end, v + reach + 1));
        const bool diedAway = rose - v <= quick && shortGap <= dyingGap * std::min (shortBefore, shortAfter) && heldAfter >= backAfterRelease * heldBefore;
        if (! quickly && ! diedAway && ! (fair && (rose - v <= slowRise || troughJolts (frames, signal, fell, v, slowJolt)) && heldAfter >= backFromFair * heldBefore))
            continue;
        // A new stroke's attack lights up the spectrum (a beat's swell or a sample's own
        // dip climbs back with no such onset), unless the gap is deep and quick; out of a
        // quick gap of 9 dB a soft attack (a section's or a piccolo's) is enough, and a slow
        // climb is cut at its strongest onset (a cut at the dip would leave the release before
        // it a note of its own).
        const bool deep = at (v) <= deepGap * std::min (at (before), at (after));
        const double attack = fair && quickly ? softAttack : restrikeRatio;
        const int holdsTo = rose + framesOf (speechHolds);
        const bool holdsOn = holdsTo < end && at (holdsTo) >= backAfterRelease * heldAfter;
        const int latest = holdsOn ? std::max (rose, std::min (rose + framesOf (speechLag), v + 2 * w.rise)) : rose;
        int climb = -1;
        float strongest = 0.0f;
        for (const auto& o : onsets)
            if (o.frame >= v - w.rise && o.frame <= latest && o.ratio >= attack && o.strength > strongest)
            {
                strongest = o.strength;
                climb = o.frame;
            }
        const double pitchBefore = medianOver (p, std::max (first, v - w.rise - w.held), std::max (first + 1, v - w.rise));
        // Out of a quick gap of 9 dB, a new attack with no onset to speak of may still be told
        // by how its harmonics build up; out of a shallower one, where the sound fell into it
        // within 60 ms and a faint onset or a jolt of the spectrum in the trough marks its climb, or
        // the key was held steadily before it.
        const bool faint = std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) { return o.frame >= v - w.rise && o.frame <= rose && o.ratio >= softAttack; });
        if (climb < 0 && (! deep || ! quickly)
            && ! (quickly && (fair || (v - fell <= w.held && (faint || troughJolts (frames, signal, fell, v) || keyHeldBefore (p, loud, first, fell, held, pitchBefore, heldBefore))))
                  && retongued (frames, signal, onsets, { v, fell, rose, std::min (at (before), at (after)), heldBefore, heldAfter }, end, pitchBefore)))
            continue;
        // A breath: a sound held steady for a while fades out and back in to the level it left,
        // its harmonics all together (a new attack builds them up one after another), and not
        // as a note's release rings away before a sharp attack.
        const int steadyFrom = std::max (first, fell - held);
        const auto [quietest, loudest] = std::minmax_element (loud.begin() + steadyFrom, loud.begin() + std::max (steadyFrom + 1, fell));
        if (fell - steadyFrom >= held && ! (climb >= 0 && releasedBefore (frames.level, heldFrom, v, w.rise)) && *loudest < breathSteady * *quietest
            && heldAfter < breathSteady * heldBefore && heldBefore < breathSteady * heldAfter
            && harmonicsRiseTogether (signal, frames, v, std::min (end, v + held), pitchBefore))
            continue;
        // One pitch both sides.
        const double pitchAfter = medianOver (p, std::min (end - 1, v + w.rise), std::min (end, v + w.rise + w.held));
        if (! (pitchBefore > 0.0) || ! (pitchAfter > 0.0) || std::abs (pitchBefore - pitchAfter) > samePitch)
            continue;
        // A pipe's speech that built up after the climb sounds the key before from its onset on
        // (the next key's attack, slurred in from the pitch before, moves off it soon).
        const int keyHoldsTo = climb + framesOf (speechKeyHolds);
        if (climb > rose
            && (keyHoldsTo >= end || std::abs (medianOver (p, climb, climb + w.held) - pitchBefore) > samePitch
                || std::abs (medianOver (p, keyHoldsTo - w.held, keyHoldsTo) - pitchBefore) > samePitch))
            continue;
        // Each harmonic alone, around the level's peak each side and through the gap: the
        // share of the note's power that falls into the gap with the level.
        const double pitch = 0.5 * (pitchBefore + pitchAfter);
        const auto around = [&] (int t, double key) {
            const int from = std::max (0, t - 2), to = std::min (frames.size(), t + 3);
            const auto amplitude = harmonicAmplitude (signal, frames.hop, from, to, key, 0.0, 1);
            return std::pair { *std::min_element (amplitude.begin(), amplitude.end()), *std::max_element (amplitude.begin(), amplitude.end()) };
        };
        double falling = 0.0, all = 0.0;
        for (int h = 1; h <= followed; ++h)
        {
            const double key = pitch + 12.0 * std::log2 (static_cast<double> (h));
            if (440.0 * std::pow (2.0, (key - 69.0) / 12.0) > 0.45 * signal.sampleRate)
                break;
            const float level = std::min (around (before, key).second, around (after, key).second);
            const auto dip = harmonicAmplitude (signal, frames.hop, a, b + 1, key, 0.0, 1);
            const double carried = static_cast<double> (level) * level;
            all += carried;
            if (*std::min_element (dip.begin(), dip.end()) <= harmonicDepth * level)
                falling += carried;
        }
        if (! (all > 0.0) || falling < togetherShare * all)
            continue;
        // A dip of the tone's own tremolo, one of a steady series, is no stroke.
        if (tremoloTrough (loud, v, first, end, frames.secondsPerFrame))
            continue;
        // Nor is a trough of the tone's own swing, too uneven or too short to show a steady
        // series: a twin about as deep lies beside it and its climb stands no sharper than the
        // twin's (a new stroke's attack rises well above the swing), the spectrum does not jolt
        // in it (no new breath or stroke catching) and the key was not held steadily before it
        // (a swinging tone never is; a key held steady and played again, as a piccolo's, is).
        if (! deep && swingTrough (loud, onsets, v, first, end, w.rise, frames.secondsPerFrame)
            && ! troughJolts (frames, signal, fell, v) && ! keyHeldBefore (p, loud, first, fell, held, pitchBefore, heldBefore))
            continue;
        // Nor is a dip the sound sank into more slowly than a release falls, out of which it
        // climbs to a level under the one it left, with no sharp attack and no gap the sound
        // stopped in: a note's own swell settling after its attack (a note played again comes
        // back about as loud, or louder than a note that died away).
        // The sharpest onset as the sound climbs out, which the tests below weigh in turn.
        double climbRatio = 0.0;
        for (const auto& o : onsets)
            if (o.frame >= v - w.rise && o.frame <= latest)
                climbRatio = std::max (climbRatio, static_cast<double> (o.ratio));
        const bool sharpened = climbRatio >= sharpClimb;
        if (! deep && ! sharpened && v - fell > quickFall && heldAfter < backFromFair * heldBefore)
            continue;
        // Nor is a dip within `attackSettles` of where the sound began, with no sharp onset: a
        // patch's attack overshooting the level it then holds.
        if (! deep && ! sharpened && v - first < settleFrames)
            continue;
        // Nor is a trough of a beat between a patch's detuned voices, where they cancel for a
        // moment: the short level plunges far under the loudness's own dip, where a player's gap
        // empties both alike. A trough with a twin beside it is one; so is a lone one the sound
        // drifted into more slowly than a release falls into a gap (a slow beat shows one trough
        // in a held note).
        const double loudDip = 20.0 * std::log10 (std::min (at (before), at (after)) / std::max (beatFloor, at (v)));
        const double shortDip = 20.0 * std::log10 (std::min (shortBefore, shortAfter) / std::max (beatFloor, shortGap));
        if (! deep && ! sharpened && shortDip - loudDip >= beatPlunge && (v - fell > w.held || pairedTrough (loud, v, first, end, frames.secondsPerFrame)))
            continue;
        // Nor, in a tone that swings (its key never held steady before the dip), is a dip that
        // shows no stroke: no onset as sharp as a jump marks its climb, the spectrum does not
        // jolt in it and it is shallower than 18 dB (a player's gap in a swinging lead or a soft
        // section's attack shows one of them; a flute's or piccolo's soft attack comes out of a
        // key held steady).
        const bool jumped = climbRatio >= jumpRatio;
        // Nor is a trough shallower than 18 dB that the sound sinks into and swells out of slowly
        // (`slowSwing` or longer each way) with no clear onset (`slowSwingOnset`), as a patch's
        // tremolo or a sample's loop does however steadily the key was held before it.
        if (! deep && climbRatio < slowSwingOnset && v - fell >= slowSwingFrames && rose - v >= slowSwingFrames)
            continue;
        if (! deep && ! jumped && ! troughJolts (frames, signal, fell, v) && ! keyHeldBefore (p, loud, first, fell, held, pitchBefore, heldBefore))
            continue;
        cuts.push_back (quickly ? attackFrame (frames.level, v - w.rise, v, 2 * w.rise) : climb);
        if (bottoms != nullptr)
        {
            // Where the gap has a floor (the release died away before the new note came), its
            // end; none where a sharp attack follows soon (the climb was the release's own swell).
            const int from = std::max (first, v - w.rise);
            const float lowest = *std::min_element (frames.level.begin() + from, frames.level.begin() + v + 1);
            int bottom = v;
            while (bottom > from && frames.level[static_cast<size_t> (bottom)] > floorRange * lowest)
                --bottom;
            const int soon = bottom + framesOf (attackAfter);
            const bool attackFollows = std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) { return o.frame > bottom && o.frame <= soon && o.ratio >= jumpRatio; });
            bottoms->push_back (quickly && ! attackFollows ? bottom : -1);
        }
        v = std::max (v, climb) + w.shortest;
    }
    return cuts;
}

std::vector<int> voicelessRestrokes (const PitchFrames& frames, const std::vector<double>& p, int first, int end, const NoteWindows& w,
                                     const std::vector<Onset>& onsets)
{
    std::vector<int> cuts;
    const auto voicing = [&frames] (int t) { return frames.voicing[static_cast<size_t> (t)]; };
    const auto& level = frames.level;
    const auto& loud = frames.loudness;
    const auto framesOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    const int side = framesOf (voicedSide), held = framesOf (heldSeconds);
    const auto highest = [] (const std::vector<float>& v, int from, int to) { return *std::max_element (v.begin() + from, v.begin() + std::max (from + 1, to)); };
    for (int v = first + w.shortest; v < end - w.shortest; ++v)
    {
        if (voicing (v) >= voicelessBelow)
            continue;
        if (! deepestOver (frames.voicing, v, std::max (first, v - w.rise), std::min (end - 1, v + w.rise)))
            continue;
        // A clear pitch on both sides, the same.
        std::vector<double> before, after;
        for (int t = std::max (first, v - side); t < v; ++t)
            if (voicing (t) >= voicedAbove && p[static_cast<size_t> (t)] > 0.0)
                before.push_back (p[static_cast<size_t> (t)]);
        for (int t = v + 1; t < std::min (end, v + side + 1); ++t)
            if (voicing (t) >= voicedAbove && p[static_cast<size_t> (t)] > 0.0)
                after.push_back (p[static_cast<size_t> (t)]);
        if (before.size() < 3 || after.size() < 3)
            continue;
        std::nth_element (before.begin(), before.begin() + static_cast<long> (before.size() / 2), before.end());
        std::nth_element (after.begin(), after.begin() + static_cast<long> (after.size() / 2), after.end());
        if (std::abs (before[before.size() / 2] - after[after.size() / 2]) > samePitch)
            continue;
        // The level dips with the voicing, and comes back about as loud as it was (a note
        // fading away into a quiet moment is no new one).
        const int a = std::max (first, v - side), b = std::min (end, v + side + 1);
        const float levelBefore = highest (level, a, v), levelAfter = highest (level, v + 1, b);
        const auto dipFrom = std::max (first, v - w.rise), dipTo = std::min (end, v + w.rise + 1);
        const float deepest = *std::min_element (level.begin() + dipFrom, level.begin() + dipTo);
        // An attack's noise: the sound climbs back near the level after while still voiceless,
        // into a note whose pitch then holds (where a legato change blurs the pitch, it fades
        // again as the next key takes over).
        bool noisy = false;
        for (int t = dipFrom; t < std::min (end, v + 2 * w.rise + 1) && ! noisy; ++t)
            noisy = voicing (t) < voicelessBelow && level[static_cast<size_t> (t)] >= noisyClimb * levelAfter;
        const int holdsTo = std::min (frames.size(), v + side + 1);
        int voiced = v + 1;
        while (voiced < holdsTo && voicing (voiced) < voicedAbove)
            ++voiced;
        for (int t = voiced; t < holdsTo && noisy; ++t)
            noisy = voicing (t) >= voicelessBelow;
        if (deepest > (noisy ? noisyDip : voicelessDip) * std::min (levelBefore, levelAfter) || levelAfter < backVoiced * levelBefore)
            continue;
        // With a sharp attack as the sound comes back (an ensemble's beat, which may hide its
        // pitch for a moment, climbs back with none), or an attack's noise.
        const bool sharp = std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
            return o.frame >= v - 2 * w.rise && o.frame <= v + 2 * w.rise && o.ratio >= voicelessAttack;
        });
        if (! sharp && ! noisy)
            continue;
        // A breath: a sound held steady for a while fades out and back in to the level it left,
        // not as a note's release rings away before a sharp attack.
        const auto swing = troughSwing (loud, v, first, end, held, nearHeld);
        const int fell = swing.fell;
        const float heldBefore = swing.before, heldAfter = swing.after;
        const int steadyFrom = std::max (first, fell - held);
        const auto [quietest, loudest] = std::minmax_element (loud.begin() + steadyFrom, loud.begin() + std::max (steadyFrom + 1, fell));
        if (fell - steadyFrom >= held && ! (sharp && releasedBefore (level, std::max (first, v - held), v, w.rise)) && *loudest < breathSteady * *quietest
            && heldAfter < breathSteady * heldBefore && heldBefore < breathSteady * heldAfter)
            continue;
        // A soft attack's noise drowns the pitch as it starts, before the level climbs (where
        // a room fills the gap): the stroke starts where the pitch was lost.
        int cut = attackFrame (frames.level, v - w.rise, v, 2 * w.rise);
        if (! sharp)
        {
            int lost = v;
            while (lost > std::max (first, v - 2 * w.rise) && voicing (lost - 1) < voicedAbove)
                --lost;
            cut = std::min (cut, lost);
        }
        cuts.push_back (cut);
        v += w.shortest;
    }
    return cuts;
}
} // namespace vt::audionotes
