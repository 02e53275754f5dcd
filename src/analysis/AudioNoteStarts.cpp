#include "analysis/AudioNoteStarts.h"
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteHandover.h"
#include "analysis/AudioNoteRise.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** A note played again out of a quick gap starts at its bottom where it holds this long
    (seconds). */
constexpr double playedAgainHolds = 0.2;
/** A leap an octave up takes over the note before's second harmonic where that harmonic is at
    its lowest beside the fundamental, where it sounds at least this share of it (-24 dB). */
constexpr double octaveTakenOver = 0.063;
} // namespace

void placeStarts (std::vector<FoundNote>& notes, const std::vector<NoteStart>& kinds, const std::vector<int>& startFrames, const std::map<int, int>& gapBottoms,
                  const PitchFrames& frames, const AnalysisSignal& signal, const NoteWindows& w, const std::vector<Onset>& onsets)
{
    const int n = frames.size();
    const auto frameOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    for (size_t i = 0; i < notes.size(); ++i)
    {
        if (kinds[i] == NoteStart::placed)
            continue;
        if (kinds[i] == NoteStart::struck)
        {
            // Struck at a new pitch as the note before fades: the sound starts where the
            // level leaves its dip, which the flux peak of a soft attack trails.
            if (i == 0)
                continue;
            if (std::abs (medianOf (notes[i].pitches) - medianOf (notes[i - 1].pitches)) < newPitch)
            {
                // Struck again at its pitch out of a gap it fell into and climbed out of quickly,
                // and held: the new note sounds from the gap's bottom, where it overtakes the
                // release.
                const auto bottom = gapBottoms.find (startFrames[i]);
                if (bottom != gapBottoms.end() && bottom->second >= frameOf (notes[i - 1].start) + w.shortest
                    && notes[i].end - notes[i].start >= playedAgainHolds)
                {
                    notes[i].start = std::min (notes[i].start, frames.secondsAt (bottom->second));
                    notes[i - 1].end = std::min (notes[i - 1].end, notes[i].start);
                }
                continue;
            }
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
        const bool quietBefore = kinds[i] == NoteStart::afterQuiet;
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
                avoid = keyOf (before);
        }
        const int until = std::min ({ n, at + 2 * w.transition, i + 1 < notes.size() ? frameOf (notes[i + 1].start) : n });
        const double pitch = medianOf (notes[i].pitches);
        // Through a stretch that never goes quiet, a sung note takes over where the one before stops.
        const int handover = quietBefore && i > 0 ? handoverFrame (signal, frames, frameOf (notes[i - 1].end), at, avoid, pitch, w.slowAttack, w.holdBefore) : -1;
        // A swell that beats (an ensemble) starts where its own harmonics leave their floor,
        // which may lie well before the note before stops; where they rose from no floor, the
        // rise is drawn back along its slope. None starts in silence.
        const int riseFrom = std::max (at - w.slowAttack, i > 0 ? frameOf (notes[i - 1].start) + w.shortest : 0);
        const double was = i > 0 ? keyOf (notes[i - 1]) : 0.0;
        // A key a major third over a note still ringing shares a period with it two octaves
        // under that note, which the tracker may hear first: the new key shows late, and its
        // harmonics' climb is followed from the floor it left.
        bool heardShared = false;
        if (i > 0 && ! quietBefore && std::lround (keyOf (notes[i]) - was) == 4)
            for (int t = at; t < until; ++t)
                if (const double q = frames.pitch[static_cast<size_t> (t)]; q > 0.0)
                {
                    heardShared = std::abs (q - (was - 24.0)) < 0.7;
                    break;
                }
        // The swell climbs at the key it is played at, though a bend may carry most of the note
        // to another pitch.
        const int rise = ownRiseFrame (signal, frames, riseFrom, at, until, was, keyOf (notes[i]), heardShared);
        int drawn = rise < at ? rise : harmonicOnset (signal, frames.hop, from, at, until, pitch, avoid);
        // A leap an octave up shares every harmonic with the note still sounding, and the tracker
        // may hold the key below for longer than a legato change takes: where the climb runs on
        // past the window's start, it is followed as far back as under a note that fades.
        if (drawn == from && rise >= at && i > 0 && ! quietBefore && std::lround (pitch - keyOf (notes[i - 1])) == 12)
        {
            // The new stroke takes over the note before's second harmonic where that harmonic
            // is at its lowest beside the note before's fundamental, and climbs out.
            const int earliest = std::max ({ 0, at - w.fadeAttack, frameOf (notes[i - 1].start) + w.shortest });
            const auto below = harmonicAmplitude (signal, frames.hop, earliest, at + 1, pitch - 12.0, 0.0, 1);
            const auto octave = harmonicAmplitude (signal, frames.hop, earliest, at + 1, pitch, 0.0, 1);
            double lowest = 0.0;
            int trough = at;
            for (int t = earliest; t <= at; ++t)
            {
                const auto k = static_cast<size_t> (t - earliest);
                const double share = octave[k] / std::max (below[k], 1.0e-9f);
                if (t == earliest || share < lowest)
                {
                    lowest = share;
                    trough = t;
                }
            }
            // Where the note before hardly sounds that harmonic, its lowest is only the floor.
            if (lowest >= octaveTakenOver)
                drawn = trough;
        }
        const int onset = afterSilence (frames, std::min (drawn, handover >= 0 ? handover : at), at);
        if (onset >= at)
            continue;
        notes[i].start = frames.secondsAt (onset);
        if (i > 0)
            notes[i - 1].end = quietBefore ? std::min (notes[i - 1].end, notes[i].start) : notes[i].start;
    }
}
} // namespace vt::audionotes
