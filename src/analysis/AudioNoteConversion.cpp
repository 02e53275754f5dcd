#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioNoteBendReleases.h"
#include "analysis/AudioNoteBends.h"
#include "analysis/AudioNoteBlends.h"
#include "analysis/AudioNoteBursts.h"
#include "analysis/AudioNoteChiffs.h"
#include "analysis/AudioNoteCommonPeriods.h"
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteCuts.h"
#include "analysis/AudioNoteDrawnBackHeads.h"
#include "analysis/AudioNoteEntries.h"
#include "analysis/AudioNoteFastRuns.h"
#include "analysis/AudioNoteHandover.h"
#include "analysis/AudioNoteHollowOctaves.h"
#include "analysis/AudioNoteKeyCentres.h"
#include "analysis/AudioNoteLateEntries.h"
#include "analysis/AudioNoteLayerSwells.h"
#include "analysis/AudioNoteLeaps.h"
#include "analysis/AudioNoteOctaveEntries.h"
#include "analysis/AudioNoteLowAttacks.h"
#include "analysis/AudioNoteNeighbourSteps.h"
#include "analysis/AudioNoteOctaveTwins.h"
#include "analysis/AudioNoteRanks.h"
#include "analysis/AudioNoteRejoin.h"
#include "analysis/AudioNoteRestarts.h"
#include "analysis/AudioNoteRestrokes.h"
#include "analysis/AudioNoteRise.h"
#include "analysis/AudioNoteRisingSeries.h"
#include "analysis/AudioNoteRuns.h"
#include "analysis/AudioNoteScoops.h"
#include "analysis/AudioNoteSlips.h"
#include "analysis/AudioNoteStackedRanks.h"
#include "analysis/AudioNoteStartsOver.h"
#include "analysis/AudioNoteSteps.h"
#include "analysis/AudioNoteStubs.h"
#include "analysis/AudioNoteSubFifths.h"
#include "analysis/AudioNoteSubRanks.h"
#include "analysis/AudioNoteTails.h"
#include "analysis/AudioNoteUndertones.h"
#include "analysis/AudioNoteWindows.h"
#include "analysis/DriftRemoval.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vt::audionotes
{
namespace
{
/** Frames this far below the recording's loudest moment (40 dB) are silent. */
constexpr float quietest = 0.01f;
/** A note ends where its level has fallen this far below its loudest (26 dB). */
constexpr float endLevel = 0.05f;
/** A note played again out of a quick gap starts at its bottom where it holds this long
    (seconds). */
constexpr double playedAgainHolds = 0.2;
/** A note struck a leap up may read the key before for this long at the most (seconds). */
constexpr double leapHeldBack = 0.15;
/** A leap an octave up takes over the note before's second harmonic where that harmonic is at
    its lowest beside the fundamental, where it sounds at least this share of it (-24 dB). */
constexpr double octaveTakenOver = 0.063;

/** A note that rises slowly, or comes in under the note before it, starts where its own
    harmonics start to sound: the tracked pitch and the level find it only once it dominates.
    A note struck again keeps the onset that placed it, or at its own pitch out of a quick gap
    starts at the gap's bottom (`gapBottoms`: a cut's frame to its gap's bottom). */
template <typename Kind>
void placeStarts (std::vector<FoundNote>& notes, const std::vector<Kind>& kinds, const std::vector<int>& startFrames, const std::map<int, int>& gapBottoms, const PitchFrames& frames,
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
} // namespace

std::vector<FoundNote> findNotes (const PitchFrames& frames, const std::vector<Onset>& onsets, const AnalysisSignal& signal)
{
    std::vector<FoundNote> notes;
    // How each note's start was placed, and its frame.
    enum class Start { afterQuiet, legato, struck, placed };
    std::vector<Start> startKinds;
    std::vector<int> startFrames;
    // Where a key played again fell into a quick gap: the cut's frame to the gap's bottom.
    std::map<int, int> gapBottoms;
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
        auto changes = pitchChanges (p, mean, first, end, w, frames.secondsPerFrame, onsets);
        cutBlendedGlides (changes, p, first, end, w, frames, signal);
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
        // A key played again after a gap the tracker bridged.
        std::vector<int> bottoms;
        const auto again = restrokes (frames, p, first, end, w, signal, onsets, &bottoms);
        for (size_t k = 0; k < again.size(); ++k)
        {
            cuts.emplace_back (again[k], true);
            if (bottoms[k] >= 0)
                gapBottoms[again[k]] = bottoms[k];
        }
        for (const int c : voicelessRestrokes (frames, p, first, end, w, onsets))
            cuts.emplace_back (c, true);
        // A breath blown again at the key, its chiff jumping off the key for a moment.
        for (const int c : chiffRestrokes (frames, p, first, end, w))
            cuts.emplace_back (c, true);
        // A voice singing its key again, its pitch starting over out of a dip.
        for (const int c : restartedPitches (frames, p, first, end, cuts))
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
            const float noteLoudest = *std::max_element (frames.level.begin() + from, frames.level.begin() + to);
            while (to - from > w.shortest && frames.level[static_cast<size_t> (to - 1)] < endLevel * noteLoudest)
                --to;
            note.end = k < kept.size() && to == next ? frames.secondsAt (to) : frames.secondsAt (to - 1) + 0.5 * frames.secondsPerFrame;
            // A note that glides to another held pitch keeps the key it started from, unless
            // it only slid into the pitch it holds (a scoop).
            for (const auto& c : changes)
                if (! c.cut && c.frame > from && c.frame < to && c.frame - from >= std::min (w.scoop, (to - from) / 5))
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
    // A key a fifth under the octave or a third over the note still ringing, read at the period
    // the two share.
    hearKeysAtCommonPeriods (notes, signal, [&] (size_t i) {
        startKinds.insert (startKinds.begin() + static_cast<long> (i), Start::legato);
        startFrames.insert (startFrames.begin() + static_cast<long> (i), static_cast<int> (std::lround (notes[i].start / frames.secondsPerFrame)));
    });
    dropUndertones (notes, w.undertone * frames.secondsPerFrame, frames, signal, dropping);
    joinAttackBursts (notes, frames.secondsPerFrame, frames, signal, onsets, [&] (size_t i) { return startKinds[i] == Start::struck; }, dropping,
                      [&] (size_t i, int frame) {
                          startKinds[i] = Start::placed;
                          startFrames[i] = frame;
                      });
    // A cut at a pitch change with no stroke there, the same key on both sides, was a slip.
    rejoinSameKeys (
        notes, 0.5 * frames.secondsPerFrame,
        [&] (size_t i) {
            const int cut = startFrames[i];
            return startKinds[i] == Start::legato && std::none_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
                       return o.frame >= cut - w.rise && o.frame <= cut + w.rise && o.ratio >= restrikeRatio;
                   });
        },
        [&] (size_t i) { dropping (i, false); });
    // A leap up to a note that shares every harmonic with the one before, read at first at the
    // key before.
    joinLeapsHeldBack (notes, leapHeldBack, 0.5 * frames.secondsPerFrame, [&] (size_t i) { return startKinds[i] == Start::struck; }, [&] (size_t i) { dropping (i, true); });
    resolveBlends (notes, frames, signal, dropping);
    joinScoops (notes, frames.secondsPerFrame, 0.13, 0.06, [&] (size_t i) { dropping (i, true); });
    // A quick run's steps folded into one note, each held on its own key, are notes.
    splitRunSteps (notes, frames.loudness, frames.secondsPerFrame, [&] (size_t i) {
        startKinds.insert (startKinds.begin() + static_cast<long> (i), Start::legato);
        startFrames.insert (startFrames.begin() + static_cast<long> (i), static_cast<int> (std::lround (notes[i].start / frames.secondsPerFrame)));
    });
    placeStarts (notes, startKinds, startFrames, gapBottoms, frames, signal, w, onsets);
    startLateNotesAtTheirAttacks (notes, frames);
    // A detached stroke whose start the next one reached back over.
    splitDrawnBackHeads (notes, frames, signal);
    trimCurves (notes, w.edge * frames.secondsPerFrame, 2.0 * frames.secondsPerFrame);
    steadyCurves (notes, frames, w.edge, w.rise);
    // An organ's ranks below the key, and two ranks a fifth apart, sound the key, where the
    // tracker hears the lowest rank or the ranks' common period.
    liftSubOctaveRanks (notes, frames, signal);
    liftStackedRanks (notes, frames, signal);
    liftFifthRanks (notes, frames, signal);
    liftSubFifthRanks (notes, frames, signal);
    lowerHollowOctaves (notes, frames, signal);
    lowerOctaveTwins (notes, frames, signal);
    // An octave leap over a note still ringing reads at the note before's period.
    hearEnteringOctaves (notes, frames, signal);
    splitOctaveEntries (notes, frames, signal, onsets);
    // A release cut off from its note where its pitch moved is no note.
    dropFadingTails (notes, frames);
    joinQuietTails (notes, frames.secondsPerFrame);
    joinFallingReleases (notes, frames, onsets);
    dropBendReleases (notes, frames);
    // A struck layer dying into a held layer's swell at one key is one note.
    joinLayerSwells (notes, frames, onsets);
    // A note's last moment cut off from it just before the next key comes in.
    joinStubs (notes, frames, onsets);
    // Each step of a fast run the tracker followed as one sound.
    splitFastRuns (notes, frames);
    // A new key swelling in under the ringing of the note before, where the tracker stayed.
    splitRisingSeries (notes, frames, signal);
    // A legato change of key heard once the new key had overtaken the one before.
    drawBackLateEntries (notes, signal);
    // A key bowed or sung again whose sound starts over the way the note began.
    splitStrokesStartedOver (notes, frames, signal, onsets);
    // A sliver of a note's attack cut off from the rest of it.
    joinAttackSlivers (notes, frames.secondsPerFrame);
    // A key bent to another pitch and held there, cut where it glided.
    joinBentNotes (notes, frames, onsets);
    // A step a semitone off a held key and back, where the tracker stayed on the key.
    splitNeighbourSteps (notes, frames, signal);
    // A detuned ensemble tracked between two keys sounds the one its partials crowd around.
    centreEnsembleKeys (notes, frames, signal);
    // A note's edges read an octave off by the note before ringing on, or a release fading.
    holdOctaveEdges (notes);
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
        e.noteNumber = std::clamp (static_cast<int> (std::lround (keyOf (n))), 0, 127);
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
    if (signal.samples.empty())
        return {};
    // Onsets first: the tracker voices a short note struck out of quiet from them.
    const int hop = trackerHop (signal.sampleRate);
    const int frameCount = static_cast<int> (static_cast<std::int64_t> (signal.samples.size()) / hop) + 1;
    const auto onsets = pickOnsets (spectralFlux (signal, hop, frameCount), hop / signal.sampleRate);
    if (stopRequested && stopRequested())
        return {};
    // A fainter onset, yet not lost in the noise beside the strongest, may still strike a short
    // note that rises out of the ringing of the one before.
    std::vector<int> strokes, softStrokes;
    float strongest = 0.0f;
    for (const auto& o : onsets)
        strongest = std::max (strongest, o.strength);
    for (const auto& o : onsets)
        if (o.ratio >= jumpRatio)
            strokes.push_back (o.frame);
        else if (o.ratio >= softStrokeRatio && o.strength >= 0.05f * strongest)
            softStrokes.push_back (o.frame);
    const auto frames = trackPitch (signal, strokes, stopRequested, softStrokes);
    if (frames.size() == 0 || (stopRequested && stopRequested()))
        return {};
    return foundNotesToEvents (findNotes (frames, onsets, signal), audio, settings);
}
} // namespace vt::audionotes
