#pragma once
// Melodies rendered the way instruments and voices sound (plucked strings, sawtooth and
// square leads, a sung vowel, a bass), with the notes they hold, and the note metric that
// scores a transcription against them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vt::test::recordings
{
constexpr double rate = 44100.0;
constexpr double twoPi = 6.283185307179586;

inline double hzOf (double key)
{
    return 440.0 * std::pow (2.0, (key - 69.0) / 12.0);
}

/** A note as played: seconds and its key (MIDI). */
struct PlayedNote
{
    double start = 0.0, end = 0.0;
    double key = 60.0;
};

struct Recording
{
    std::string name;
    std::vector<float> samples;
    std::vector<PlayedNote> notes;
};

inline std::vector<float> silence (double seconds)
{
    return std::vector<float> (static_cast<size_t> (seconds * rate), 0.0f);
}

inline void addAt (std::vector<float>& into, const std::vector<float>& tone, double atSeconds)
{
    const auto at = static_cast<size_t> (atSeconds * rate);
    if (into.size() < at + tone.size())
        into.resize (at + tone.size(), 0.0f);
    for (size_t i = 0; i < tone.size(); ++i)
        into[at + i] += tone[i];
}

/** A plucked string: harmonics that decay faster the higher they are, a 2 ms attack. */
inline std::vector<float> pluck (double key, double seconds, float amplitude = 0.4f, double decay = 2.5)
{
    const double f = hzOf (key);
    const int harmonics = std::max (1, std::min (24, static_cast<int> (0.45 * rate / f)));
    std::vector<float> v (static_cast<size_t> (seconds * rate));
    for (size_t i = 0; i < v.size(); ++i)
    {
        const double t = static_cast<double> (i) / rate;
        double s = 0.0;
        for (int h = 1; h <= harmonics; ++h)
            s += std::exp (-t * decay * (1.0 + 0.4 * h)) / h * std::sin (twoPi * f * h * t + 0.3 * h);
        const double attack = std::min (1.0, t / 0.002), release = std::min (1.0, (seconds - t) / 0.01);
        v[i] = static_cast<float> (amplitude * attack * release * s);
    }
    return v;
}

/** The fractional part of a phase in cycles and the band-limiting step correction. */
inline double polyBlep (double phase, double step)
{
    if (phase < step)
    {
        const double x = phase / step;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - step)
    {
        const double x = (phase - 1.0) / step;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

enum class Wave
{
    saw,
    square,
    voice
};

/** One continuous voice following `keyAt` (seconds to key; below 0 means silent), sounding
    while `gateAt` is above 0 (gate 0..1 is the loudness). The voice is a pulse train through
    three formants (an open "ah"). */
inline std::vector<float> lead (Wave wave, double seconds, const std::function<double (double)>& keyAt,
                                const std::function<double (double)>& gateAt, float amplitude = 0.3f)
{
    std::vector<float> v (static_cast<size_t> (seconds * rate));
    double phase = 0.0, level = 0.0;
    // Formant resonators (two poles each) for the voice.
    struct Resonator
    {
        double a1, a2, gain, y1 = 0.0, y2 = 0.0;
    };
    std::vector<Resonator> formants;
    for (const auto& [hz, width, gain] : { std::tuple { 730.0, 90.0, 1.0 }, std::tuple { 1090.0, 110.0, 0.5 }, std::tuple { 2440.0, 160.0, 0.3 } })
    {
        const double r = std::exp (-3.141592653589793 * width / rate);
        formants.push_back ({ 2.0 * r * std::cos (twoPi * hz / rate), -r * r, gain * (1.0 - r) });
    }
    for (size_t i = 0; i < v.size(); ++i)
    {
        const double t = static_cast<double> (i) / rate;
        const double gate = std::clamp (gateAt (t), 0.0, 1.0);
        level += (gate - level) * (gate > level ? 0.25 : 0.01); // about 0.1 ms up, 2 ms down
        const double f = hzOf (keyAt (t));
        const double step = f / rate;
        phase += step;
        if (phase >= 1.0)
            phase -= 1.0;
        double s = 0.0;
        if (wave == Wave::saw)
            s = 2.0 * phase - 1.0 - polyBlep (phase, step);
        else if (wave == Wave::square)
        {
            const double shifted = phase + 0.5 >= 1.0 ? phase - 0.5 : phase + 0.5;
            s = (phase < 0.5 ? 1.0 : -1.0) + polyBlep (phase, step) - polyBlep (shifted, step);
        }
        else
        {
            // A band-limited pulse train (the sum of the harmonics below 9 kHz, equal in level).
            const int harmonics = std::max (1, static_cast<int> (9000.0 / f));
            const double half = 3.141592653589793 * phase;
            const double d = std::sin (half);
            const double pulse = std::abs (d) < 1.0e-6 ? harmonics : (std::sin ((2 * harmonics + 1) * half) / (2.0 * d) - 0.5);
            const double x = pulse / harmonics * 4.0;
            s = 0.0;
            for (auto& r : formants)
            {
                const double y = r.gain * x + r.a1 * r.y1 + r.a2 * r.y2;
                r.y2 = r.y1;
                r.y1 = y;
                s += y;
            }
            s *= 3.0;
        }
        v[i] = static_cast<float> (amplitude * level * s);
    }
    return v;
}

/** A small room: three echoes and noise 25 dB below the dry signal's RMS. */
inline std::vector<float> inSmallRoom (const std::vector<float>& dry)
{
    std::vector<float> wet (dry.size() + static_cast<size_t> (0.1 * rate), 0.0f);
    const std::pair<double, float> echoes[] { { 0.0, 1.0f }, { 0.019, 0.45f }, { 0.037, 0.3f }, { 0.061, 0.2f } };
    for (const auto& [delay, gain] : echoes)
        for (size_t i = 0; i < dry.size(); ++i)
            wet[i + static_cast<size_t> (delay * rate)] += gain * dry[i];
    double power = 0.0;
    for (const float s : dry)
        power += static_cast<double> (s) * s;
    const double noise = std::sqrt (power / static_cast<double> (dry.size())) * std::pow (10.0, -25.0 / 20.0) * std::sqrt (3.0);
    std::uint32_t seed = 12345u;
    for (auto& s : wet)
    {
        seed = seed * 1664525u + 1013904223u;
        s += static_cast<float> (noise * (2.0 * (seed >> 8) / 16777216.0 - 1.0));
    }
    return wet;
}

/** Plucked notes one after another (each `key, seconds`), after `lead` seconds of silence. */
inline Recording plucked (std::string name, const std::vector<std::pair<double, double>>& keys, double leadIn = 0.2, double decay = 2.5)
{
    Recording r { std::move (name), silence (leadIn), {} };
    double at = leadIn;
    for (const auto& [key, seconds] : keys)
    {
        addAt (r.samples, pluck (key, seconds, 0.4f, decay), at);
        r.notes.push_back ({ at, at + seconds, key });
        at += seconds;
    }
    r.samples.resize (static_cast<size_t> ((at + 0.3) * rate), 0.0f);
    return r;
}

/** A legato line (each `key, seconds`) with vibrato of `depth` semitones at `hz`, and glides
    of 25 ms between notes, after `lead` seconds of silence. */
inline Recording legato (std::string name, Wave wave, const std::vector<std::pair<double, double>>& keys, double depth, double hz,
                         double leadIn = 0.25)
{
    Recording r { std::move (name), {}, {} };
    double at = leadIn;
    std::vector<double> starts;
    for (const auto& [key, seconds] : keys)
    {
        r.notes.push_back ({ at, at + seconds, key });
        at += seconds;
    }
    const auto notes = r.notes;
    const double end = at;
    const auto keyAt = [notes, depth, hz] (double t) {
        double key = notes.front().key;
        for (size_t i = 0; i < notes.size(); ++i)
            if (t >= notes[i].start)
            {
                const double into = t - notes[i].start;
                const double from = i > 0 ? notes[i - 1].key : notes[i].key;
                key = into < 0.025 ? from + (notes[i].key - from) * into / 0.025 : notes[i].key;
            }
        return key + depth * std::sin (twoPi * hz * t);
    };
    r.samples = lead (wave, end + 0.3, keyAt, [leadIn, end] (double t) { return t >= leadIn && t < end ? 1.0 : 0.0; });
    return r;
}

//==============================================================================
/** A transcribed note in seconds with its key (the note number, its curve aside). */
struct HeardNote
{
    double start = 0.0, end = 0.0;
    double key = 60.0;
};

/** The field's note metric: a played note is found when a heard note starts within 50 ms of
    it at its key (within 50 cents), each heard note matching one played note at most; a heard
    note at the octave or the twelfth (up or down) of an unmatched played note, starting
    within 50 ms, is an octave error. */
struct NoteScore
{
    int played = 0, heard = 0, found = 0, octaveErrors = 0;
    std::vector<double> onsetLags; ///< heard minus played start of each played note heard within 150 ms
    std::vector<std::string> misses;

    double fMeasure() const { return played + heard > 0 ? 2.0 * found / (played + heard) : 1.0; }
    double medianLag() const
    {
        if (onsetLags.empty())
            return 1.0;
        auto v = onsetLags;
        std::nth_element (v.begin(), v.begin() + static_cast<long> (v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    /** The share of played notes heard with their onset within `seconds`. */
    double shareWithin (double seconds) const
    {
        if (played == 0)
            return 1.0;
        const auto n = std::count_if (onsetLags.begin(), onsetLags.end(), [seconds] (double lag) { return std::abs (lag) <= seconds; });
        return static_cast<double> (n) / played;
    }

    void add (const std::string& name, const std::vector<PlayedNote>& truth, const std::vector<HeardNote>& heardNotes)
    {
        played += static_cast<int> (truth.size());
        heard += static_cast<int> (heardNotes.size());
        std::vector<bool> used (heardNotes.size(), false);
        for (const auto& p : truth)
        {
            int best = -1;
            double bestLag = 0.05;
            double nearLag = 0.15, nearSigned = 0.0;
            bool near = false;
            for (size_t i = 0; i < heardNotes.size(); ++i)
            {
                const double lag = heardNotes[i].start - p.start;
                if (std::abs (heardNotes[i].key - p.key) > 0.5)
                    continue;
                if (std::abs (lag) <= nearLag)
                {
                    nearLag = std::abs (lag);
                    nearSigned = lag;
                    near = true;
                }
                if (! used[i] && std::abs (lag) <= bestLag)
                {
                    bestLag = std::abs (lag);
                    best = static_cast<int> (i);
                }
            }
            if (near)
                onsetLags.push_back (nearSigned);
            if (best >= 0)
            {
                used[static_cast<size_t> (best)] = true;
                ++found;
                continue;
            }
            misses.push_back (name + ": key " + std::to_string (p.key) + " at " + std::to_string (p.start) + " s");
            for (size_t i = 0; i < heardNotes.size(); ++i)
            {
                const double interval = std::abs (heardNotes[i].key - p.key);
                const bool octave = std::abs (std::remainder (interval, 12.0)) <= 0.5 && interval > 6.0;
                if ((octave || std::abs (interval - 19.0) <= 0.5) && std::abs (heardNotes[i].start - p.start) <= 0.05)
                {
                    ++octaveErrors;
                    break;
                }
            }
        }
    }
};
} // namespace vt::test::recordings
