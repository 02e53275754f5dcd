#include "analysis/AudioNoteConversion.h"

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
        shortest = frames (0.045);
        held = std::max (3, frames (0.06));
        transition = frames (0.12);
        rise = std::max (2, frames (0.025));
        onsetBefore = frames (0.08);
        onsetAfter = frames (0.035);
    }
    int bridge, shortest, held, transition, rise, onsetBefore, onsetAfter;
};

/** A pitch counts as held when it stays within this range for `held` frames. */
constexpr double heldRange = 0.2;
/** A held pitch this far from the note's centre, reached quickly, starts another note. */
constexpr double newPitch = 0.7;
/** A strong onset inside a voiced stretch splits it when the level rises by this much. */
constexpr double restrikeRise = 1.45, restrikeRatio = 2.0;

double medianOf (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::nth_element (v.begin(), v.begin() + static_cast<long> (v.size() / 2), v.end());
    return v[v.size() / 2];
}

double medianOf (const std::vector<double>& p, int from, int to)
{
    return medianOf (std::vector<double> (p.begin() + from, p.begin() + std::max (from + 1, to)));
}

/** Stretches of voiced frames [first, end), joined across short unvoiced gaps at one pitch,
    with the gaps' pitches filled in. */
std::vector<std::pair<int, int>> voicedRuns (std::vector<double>& p, const NoteWindows& w)
{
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
            if (t - last.second <= w.bridge && std::abs (after - before) < 1.0)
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
};

std::vector<HeldPitch> heldPitches (const std::vector<double>& p, int first, int end, const NoteWindows& w)
{
    std::vector<char> held (static_cast<size_t> (end - first), 0);
    for (int u = first; u + w.held <= end; ++u)
    {
        const auto [lo, hi] = std::minmax_element (p.begin() + u, p.begin() + u + w.held);
        if (*hi - *lo <= heldRange)
            std::fill (held.begin() + (u - first), held.begin() + (u - first + w.held), 1);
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
        if (e - t >= w.held)
            out.push_back ({ t, e, medianOf (p, t, e) });
        t = e;
    }
    return out;
}

/** Where a run moves quickly from one held pitch to another, far from the note so far. */
std::vector<int> pitchCuts (const std::vector<double>& p, int first, int end, const NoteWindows& w)
{
    std::vector<int> cuts;
    int noteStart = first, previousEnd = -1;
    for (const auto& h : heldPitches (p, first, end, w))
    {
        if (previousEnd >= 0)
        {
            const double centre = medianOf (p, noteStart, previousEnd);
            if (std::abs (h.pitch - centre) > newPitch && h.first - previousEnd <= w.transition)
            {
                // Where the pitch passes halfway between the two.
                const double half = 0.5 * (h.pitch + centre);
                int cut = h.first;
                for (int t = previousEnd; t < h.first; ++t)
                    if ((p[static_cast<size_t> (t)] - half) * (h.pitch - centre) >= 0.0)
                    {
                        cut = t;
                        break;
                    }
                cuts.push_back (cut);
                noteStart = cut;
            }
        }
        previousEnd = h.end;
    }
    return cuts;
}

double meanLevel (const std::vector<float>& level, int from, int to)
{
    from = std::max (0, from);
    to = std::min (static_cast<int> (level.size()), to);
    if (to <= from)
        return 0.0;
    double sum = 0.0;
    for (int t = from; t < to; ++t)
        sum += level[static_cast<size_t> (t)];
    return sum / (to - from);
}

/** Onsets inside a run where the note is struck again: strong, and the level rises. */
std::vector<int> restrikes (const PitchFrames& frames, const std::vector<Onset>& onsets, int first, int end, const NoteWindows& w)
{
    std::vector<int> cuts;
    for (const auto& o : onsets)
    {
        if (o.frame < first + w.shortest || o.frame > end - w.shortest || o.ratio < restrikeRatio)
            continue;
        const double before = meanLevel (frames.level, o.frame - w.rise - 2, o.frame - 1);
        const double after = meanLevel (frames.level, o.frame, o.frame + w.rise);
        if (after > restrikeRise * before)
            cuts.push_back (o.frame);
    }
    return cuts;
}

/** The strongest onset within [from, to], or -1. */
int strongestOnset (const std::vector<Onset>& onsets, int from, int to)
{
    int best = -1;
    float strength = 0.0f;
    for (const auto& o : onsets)
        if (o.frame >= from && o.frame <= to && o.strength > strength)
        {
            strength = o.strength;
            best = o.frame;
        }
    return best;
}
} // namespace

std::vector<FoundNote> findNotes (const PitchFrames& frames, const std::vector<Onset>& onsets)
{
    std::vector<FoundNote> notes;
    const int n = frames.size();
    if (n == 0 || ! (frames.secondsPerFrame > 0.0))
        return notes;
    const NoteWindows w (frames.secondsPerFrame);
    std::vector<double> p (frames.pitch.begin(), frames.pitch.end());
    int previousEnd = 0;
    for (const auto& [first, end] : voicedRuns (p, w))
    {
        if (end - first < w.shortest)
            continue;
        // Cuts at pitch changes and re-strikes; the one nearer the run's start of two close
        // cuts wins, and none leaves a piece shorter than the shortest note.
        std::vector<std::pair<int, bool>> cuts; // frame, placed at an onset
        for (const int c : pitchCuts (p, first, end, w))
            cuts.emplace_back (c, false);
        for (const int c : restrikes (frames, onsets, first, end, w))
            cuts.emplace_back (c, true);
        std::sort (cuts.begin(), cuts.end());
        std::vector<std::pair<int, bool>> kept;
        for (const auto& c : cuts)
        {
            const int last = kept.empty() ? first : kept.back().first;
            if (c.first - last >= w.shortest && end - c.first >= w.shortest)
                kept.push_back (c);
            else if (! kept.empty() && c.second && ! kept.back().second && c.first - last < w.shortest)
                kept.back() = c; // an onset beside a pitch cut places it
        }

        // The run starts at its onset: the strongest just before or at the first voiced frame.
        const int onset = strongestOnset (onsets, std::max (previousEnd, first - w.onsetBefore), first + w.onsetAfter);
        double runStart = frames.secondsAt (onset >= 0 ? std::min (onset, first) : first);
        if (onset > first)
            runStart = frames.secondsAt (onset);
        for (size_t k = 0; k <= kept.size(); ++k)
        {
            const int from = k == 0 ? first : kept[k - 1].first;
            const int to = k < kept.size() ? kept[k].first : end;
            FoundNote note;
            note.start = k == 0 ? runStart : frames.secondsAt (from);
            note.end = k < kept.size() ? frames.secondsAt (to) : frames.secondsAt (to - 1) + 0.5 * frames.secondsPerFrame;
            double voicing = 0.0;
            for (int t = from; t < to; ++t)
            {
                note.times.push_back (frames.secondsAt (t));
                note.pitches.push_back (p[static_cast<size_t> (t)]);
                note.level = std::max (note.level, frames.level[static_cast<size_t> (t)]);
                voicing += frames.voicing[static_cast<size_t> (t)];
            }
            note.voicing = static_cast<float> (voicing / std::max (1, to - from));
            if (note.end > note.start)
                notes.push_back (std::move (note));
        }
        previousEnd = end;
    }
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
        e.noteNumber = std::clamp (static_cast<int> (std::lround (medianOf (n.pitches))), 0, 127);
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
    const auto signal = decimateForAnalysis (audio.samples.get(), audio.count, audio.sampleRate);
    if (stopRequested && stopRequested())
        return {};
    const auto frames = trackPitch (signal, stopRequested);
    if (frames.size() == 0 || (stopRequested && stopRequested()))
        return {};
    const auto onsets = pickOnsets (spectralFlux (signal, frames.hop, frames.size()), frames.secondsPerFrame);
    if (stopRequested && stopRequested())
        return {};
    return foundNotesToEvents (findNotes (frames, onsets), audio, settings);
}
} // namespace vt::audionotes
