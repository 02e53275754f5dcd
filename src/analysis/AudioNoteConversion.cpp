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
#include "analysis/AudioNoteStarts.h"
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
/** A note struck a leap up may read the key before for this long at the most (seconds). */
constexpr double leapHeldBack = 0.15;
} // namespace

std::vector<FoundNote> findNotes (const PitchFrames& frames, const std::vector<Onset>& onsets, const AnalysisSignal& signal)
{
    std::vector<FoundNote> notes;
    // How each note's start was placed, and its frame.
    using Start = NoteStart;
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
    dropFadingTails (notes, frames, onsets);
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
    drawBackLateEntries (notes, signal, onsets, frames.secondsPerFrame);
    // A key bowed or sung again whose sound starts over the way the note began.
    splitStrokesStartedOver (notes, frames, signal, onsets);
    // A sliver of a note's attack cut off from the rest of it.
    joinAttackSlivers (notes, frames.secondsPerFrame, onsets);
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
