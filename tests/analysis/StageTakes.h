#pragma once
// Small synthetic takes for the stages that cut tracked pitch into notes: a signal made of
// tones with chosen partials, the frames a tracker would have made of it, and the notes it
// would have found, so that one stage can be run on its own.
#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace vt::test::stages
{
using vt::audionotes::FoundNote;

/** The analysis rate and the frames' hop of the takes: a frame each 5 ms. */
constexpr double stageRate = 16000.0;
constexpr int stageHop = 80;
constexpr double stageFrameSeconds = stageHop / stageRate;

/** A partial at `multiple` times a key's frequency, `amplitude` its sine's peak. */
struct StagePartial
{
    double multiple, amplitude;
};

/** A stretch of a take: from `start` for `seconds`, the partials of `key` sound (scaled by
    `gain` over the seconds into the stretch, where given), and the frames track `read` (no
    pitch where 0). Each stretch is one found note. */
struct Stretch
{
    double start, seconds, key, read;
    std::vector<StagePartial> partials;
    std::function<double (double)> gain {};
};

/** The RMS of `samples` over [from, to), clamped to them. */
inline float rmsOver (const std::vector<float>& samples, long from, long to)
{
    from = std::max (0L, from);
    to = std::min (static_cast<long> (samples.size()), to);
    if (to <= from)
        return 0.0f;
    double sum = 0.0;
    for (long i = from; i < to; ++i)
        sum += static_cast<double> (samples[static_cast<size_t> (i)]) * samples[static_cast<size_t> (i)];
    return static_cast<float> (std::sqrt (sum / static_cast<double> (to - from)));
}

/** A take of stretches (see Stretch), with `after` seconds of silence after the last. */
struct StageTake
{
    vt::audionotes::AnalysisSignal signal;
    vt::audionotes::PitchFrames frames;
    std::vector<FoundNote> notes;

    explicit StageTake (const std::vector<Stretch>& stretches, double after = 0.1)
    {
        double end = 0.0;
        for (const auto& s : stretches)
            end = std::max (end, s.start + s.seconds);
        signal.sampleRate = stageRate;
        signal.samples.assign (static_cast<size_t> ((end + after) * stageRate), 0.0f);
        for (const auto& s : stretches)
        {
            const double hz = vt::audionotes::hzOfKey (s.key);
            const auto first = static_cast<size_t> (std::lround (s.start * stageRate));
            const auto count = static_cast<size_t> (std::lround (s.seconds * stageRate));
            for (size_t i = 0; i < count && first + i < signal.samples.size(); ++i)
            {
                const double t = static_cast<double> (i) / stageRate;
                // 2 ms fades keep the edges from clicking across the spectrum.
                const double edge = std::min ({ 1.0, t / 0.002, (s.seconds - t) / 0.002 });
                double v = 0.0;
                for (const auto& p : s.partials)
                    if (p.multiple * hz < 0.5 * stageRate)
                        v += p.amplitude * std::sin (2.0 * std::numbers::pi * p.multiple * hz * t);
                signal.samples[first + i] += static_cast<float> (0.1 * v * edge * (s.gain ? s.gain (t) : 1.0));
            }
        }
        frames.hop = stageHop;
        frames.secondsPerFrame = stageFrameSeconds;
        const int count = static_cast<int> (signal.samples.size()) / stageHop;
        for (int f = 0; f < count; ++f)
        {
            const double t = f * stageFrameSeconds;
            float pitch = 0.0f;
            for (const auto& s : stretches)
                if (t >= s.start && t < s.start + s.seconds && s.read > 0.0)
                    pitch = static_cast<float> (s.read);
            frames.pitch.push_back (pitch);
            frames.voicing.push_back (pitch > 0.0f ? 0.9f : 0.0f);
        }
        measureLevels();
        for (const auto& s : stretches)
        {
            FoundNote n;
            n.start = s.start;
            n.end = s.start + s.seconds;
            for (int f = static_cast<int> (std::ceil (s.start / stageFrameSeconds)); f * stageFrameSeconds < n.end && f < count; ++f)
            {
                n.times.push_back (f * stageFrameSeconds);
                n.pitches.push_back (s.read);
                n.level = std::max (n.level, frames.loudness[static_cast<size_t> (f)]);
            }
            n.voicing = 0.9f;
            notes.push_back (std::move (n));
        }
    }

    /** The frames' level (over 12 ms) and loudness (over 46 ms) measured from the signal, again
        where a test has added to it. */
    void measureLevels()
    {
        frames.level.clear();
        frames.loudness.clear();
        for (size_t f = 0; f < frames.pitch.size(); ++f)
        {
            const long centre = static_cast<long> (f) * stageHop;
            frames.level.push_back (rmsOver (signal.samples, centre - 96, centre + 96));
            frames.loudness.push_back (rmsOver (signal.samples, centre - 368, centre + 368));
        }
    }
};

/** A note found at `key` (its pitch tracked each frame) from `start` to `end`. */
inline FoundNote heldNote (double start, double end, double key)
{
    FoundNote n;
    n.start = start;
    n.end = end;
    for (int f = static_cast<int> (std::ceil (start / stageFrameSeconds - 1.0e-9)); f * stageFrameSeconds < end - 1.0e-9; ++f)
    {
        n.times.push_back (f * stageFrameSeconds);
        n.pitches.push_back (key);
    }
    n.level = 0.3f;
    n.voicing = 0.9f;
    return n;
}

/** A note found from `start` to `end`, its pitch tracked each frame along `pitchAt` (the
    seconds into the take to MIDI). */
inline FoundNote trackedNote (double start, double end, const std::function<double (double)>& pitchAt)
{
    auto n = heldNote (start, end, 0.0);
    for (size_t i = 0; i < n.times.size(); ++i)
        n.pitches[i] = pitchAt (n.times[i]);
    return n;
}

/** Frames over `seconds` tracking `pitchAt` (0: none) at the level `levelAt`, both over the
    seconds into the take; the loudness follows the level. */
inline vt::audionotes::PitchFrames trackedFrames (double seconds, const std::function<double (double)>& pitchAt, const std::function<double (double)>& levelAt)
{
    vt::audionotes::PitchFrames frames;
    frames.hop = stageHop;
    frames.secondsPerFrame = stageFrameSeconds;
    for (int f = 0; f * stageFrameSeconds < seconds; ++f)
    {
        const double t = f * stageFrameSeconds;
        const double pitch = pitchAt (t);
        frames.pitch.push_back (static_cast<float> (pitch));
        frames.voicing.push_back (pitch > 0.0 ? 0.9f : 0.0f);
        frames.level.push_back (static_cast<float> (levelAt (t)));
        frames.loudness.push_back (static_cast<float> (levelAt (t)));
    }
    return frames;
}

/** Each note as "key start-end" in milliseconds, for comparing and for failure messages. */
inline std::string describeStageNotes (const std::vector<FoundNote>& notes)
{
    std::string text;
    for (const auto& n : notes)
        text += std::to_string (std::lround (vt::audionotes::keyOf (n))) + " " + std::to_string (std::lround (n.start * 1000.0)) + "-"
                + std::to_string (std::lround (n.end * 1000.0)) + "; ";
    return text;
}

/** The notes' keys, space-separated. */
inline std::string stageKeys (const std::vector<FoundNote>& notes)
{
    std::string text;
    for (const auto& n : notes)
        text += std::to_string (std::lround (vt::audionotes::keyOf (n))) + " ";
    return text;
}
} // namespace vt::test::stages
