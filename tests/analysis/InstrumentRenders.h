#pragma once
// Melodies played by sampled instruments: written as MIDI files, rendered by the fluidsynth
// command-line synthesiser with the General MIDI sound font Debian ships (its samples are
// recordings of real players), read back as mono samples. The notes that played them, with
// their pitch-wheel bends, are the truth a transcription is scored against.
#include "RecordingRenders.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vt::test::instruments
{
namespace rec = vt::test::recordings;

inline juce::File soundFont()
{
    return juce::File ("/usr/share/sounds/sf2/FluidR3_GM.sf2");
}

inline juce::File synthesiser()
{
    for (const auto* path : { "/usr/bin/fluidsynth", "/usr/local/bin/fluidsynth" })
        if (juce::File (path).existsAsFile())
            return juce::File (path);
    return {};
}

/** A played note: seconds, key, velocity. */
struct Played
{
    double start = 0.0, length = 0.5;
    int key = 60, velocity = 100;
};

/** The pitch wheel moving linearly from 0 to `semitones` over [from, from + seconds], held,
    and back to 0 at `reset` (where no note sounds). */
struct Bend
{
    double from = 0.0, seconds = 0.4, semitones = 2.0, reset = 0.0;
};

struct Melody
{
    std::string name;
    int program = 0;
    std::vector<Played> notes;
    std::vector<Bend> bends;
    int bendRange = 2; ///< semitones of a full wheel deflection, set by RPN 0
    bool room = false; ///< reverb on and noise 30 dB below the music
    /** An ensemble: the melody played at once by a voice per entry, each on a channel of its
        own detuned by its cents (by the pitch wheel); empty: one voice in tune. */
    std::vector<double> voices;
    bool chorus = false; ///< the synthesiser's chorus on the melody
    bool silentRoom = false; ///< in a room, no noise under the music
    /** Another General MIDI sound font to play the melody with (a path); empty: `soundFont()`.
        Its samples differ: one font's string section swells in slower than another's. */
    std::string font;

    juce::File fontFile() const { return font.empty() ? soundFont() : juce::File (font); }

    int channelCount() const { return std::max (1, static_cast<int> (voices.size())); }

    /** The pitch a played note holds at `t`, its bends included. */
    double pitchOf (const Played& n, double t) const
    {
        double key = n.key;
        for (const auto& b : bends)
            if (t >= b.from && t < b.reset)
                key += b.semitones * std::clamp ((t - b.from) / b.seconds, 0.0, 1.0);
        return key;
    }

    std::vector<rec::PlayedNote> truth() const
    {
        std::vector<rec::PlayedNote> out;
        for (const auto& n : notes)
            out.push_back ({ n.start, n.start + n.length, static_cast<double> (n.key) });
        return out;
    }
};

/** The melody's notes each sounding alone, in order, with the bends that reach a note moved
    along with it (dry, whatever room the melody plays in): a sampled instrument's note holds
    its recording's own intonation (a singer's scoop, a brass attack), which its render alone
    shows. Note i of the result is note i of the melody. */
inline Melody soloOf (const Melody& m)
{
    Melody solo { m.name + " alone", m.program, {}, {}, m.bendRange, false, m.voices, m.chorus };
    double at = 0.3;
    for (const auto& n : m.notes)
    {
        const double shift = at - n.start;
        solo.notes.push_back ({ at, n.length, n.key, n.velocity });
        // Far enough on for the note's release to have died away and its bends to be reset.
        double next = at + n.length + 0.7;
        for (const auto& b : m.bends)
            if (b.from < n.start + n.length && b.reset > n.start)
            {
                solo.bends.push_back ({ b.from + shift, b.seconds, b.semitones, b.reset + shift });
                next = std::max (next, b.reset + shift + 0.3);
            }
        at = next;
    }
    return solo;
}

/** The pitch (MIDI) a sound near `expected (t)` holds, cycle by cycle over [from, to) seconds
    of `x`: band-passed around the expected pitch (two second-order sections, run forwards and
    backwards over a little more than the span, which leaves the fundamental and drops the
    harmonics), each cycle's pitch from the time between its rising zero crossings, kept where
    the cycle is at least a third as loud as the loudest within 60 ms (not where the sound
    fades in or out, nor where two layers of a sample cancel as they beat), as (time, pitch)
    pairs. */
inline std::vector<std::pair<double, double>> cyclePitches (const std::vector<float>& x, double from, double to,
                                                            const std::function<double (double)>& expected)
{
    const auto first = static_cast<size_t> (std::max (0.0, (from - 0.2) * rec::rate));
    const auto last = std::min (x.size(), static_cast<size_t> ((to + 0.2) * rec::rate));
    std::vector<std::pair<double, double>> out;
    if (last <= first + 2)
        return out;
    std::vector<double> y (x.begin() + static_cast<long> (first), x.begin() + static_cast<long> (last));
    constexpr double q = 5.0;
    struct Coefficients
    {
        double b0, a1, a2;
    };
    std::vector<Coefficients> c (y.size());
    for (size_t i = 0; i < y.size(); ++i)
    {
        const double t = std::clamp (static_cast<double> (first + i) / rec::rate, from, to);
        const double w0 = rec::twoPi * rec::hzOf (expected (t)) / rec::rate;
        const double alpha = std::sin (w0) / (2.0 * q), a0 = 1.0 + alpha;
        c[i] = { alpha / a0, -2.0 * std::cos (w0) / a0, (1.0 - alpha) / a0 };
    }
    const auto pass = [&] (bool forwards) {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (size_t k = 0; k < y.size(); ++k)
        {
            const size_t i = forwards ? k : y.size() - 1 - k;
            const double in = y[i], o = c[i].b0 * (in - x2) - c[i].a1 * y1 - c[i].a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = o;
            y[i] = o;
        }
    };
    for (int section = 0; section < 2; ++section)
    {
        pass (true);
        pass (false);
    }
    struct Cycle
    {
        double time, pitch, peak;
    };
    std::vector<Cycle> cycles;
    double previous = -1.0;
    for (size_t i = 0; i + 1 < y.size(); ++i)
        if (y[i] < 0.0 && y[i + 1] >= 0.0)
        {
            const double crossing = static_cast<double> (i) + y[i] / (y[i] - y[i + 1]);
            if (previous >= 0.0)
            {
                double peak = 0.0;
                for (auto k = static_cast<size_t> (previous); k <= i; ++k)
                    peak = std::max (peak, std::abs (y[k]));
                cycles.push_back ({ (static_cast<double> (first) + 0.5 * (crossing + previous)) / rec::rate,
                                    69.0 + 12.0 * std::log2 (rec::rate / (crossing - previous) / 440.0), peak });
            }
            previous = crossing;
        }
    for (const auto& cycle : cycles)
    {
        if (cycle.time < from || cycle.time >= to)
            continue;
        double loudest = 0.0;
        for (const auto& other : cycles)
            if (std::abs (other.time - cycle.time) <= 0.06)
                loudest = std::max (loudest, other.peak);
        if (cycle.peak >= loudest / 3.0)
            out.emplace_back (cycle.time, cycle.pitch);
    }
    return out;
}

/** What each played note of a melody holds, from the render of its notes alone: the key and
    the bends plus the note's own intonation, as far from its key as its sound alone strays.
    Where its cycles within 40 ms or three periods (at least three, within a semitone of the
    key and bends) agree within 8 cents of their median, the pitch is that median; where they
    do not (two layers of a sample beating, an ensemble's voices, a noisy attack), it lies
    somewhere between that median and the key and bends; with no cycles, at the key and bends. */
class HeldPitches
{
public:
    /** `alone` is the render of soloOf (m); empty: the keys and bends alone. */
    HeldPitches (const Melody& m, const Melody& solo, const std::vector<float>& alone) : melody (m)
    {
        for (size_t i = 0; i < m.notes.size() && ! alone.empty(); ++i)
        {
            const auto& n = solo.notes[i];
            const auto expected = [&] (double t) { return solo.pitchOf (n, t); };
            auto cycles = cyclePitches (alone, n.start, n.start + n.length, expected);
            for (auto& [t, pitch] : cycles)
            {
                pitch -= expected (t);
                t -= n.start;
            }
            intonation.push_back (std::move (cycles));
        }
    }

    /** The range of pitches note i may hold `t` seconds into the melody. */
    std::pair<double, double> at (size_t i, double t) const
    {
        const auto& n = melody.notes[i];
        const double played = melody.pitchOf (n, t);
        if (i >= intonation.size())
            return { played, played };
        const double u = t - n.start, reach = std::max (0.04, 3.0 / rec::hzOf (played));
        std::vector<double> near;
        for (const auto& [when, away] : intonation[i])
            if (std::abs (when - u) <= reach && std::abs (away) < 1.0)
                near.push_back (away);
        if (near.size() < 3)
            return { played, played };
        std::sort (near.begin(), near.end());
        const double median = near[near.size() / 2];
        std::vector<double> spread;
        for (const double v : near)
            spread.push_back (std::abs (v - median));
        std::sort (spread.begin(), spread.end());
        if (spread[spread.size() / 2] <= 0.08)
            return { played + median, played + median };
        return { played + std::min (0.0, median), played + std::max (0.0, median) };
    }

    /** How far (semitones) `pitch` lies from what note i may hold at `t`. */
    double awayFrom (size_t i, double t, double pitch) const
    {
        const auto [low, high] = at (i, t);
        return pitch < low ? low - pitch : pitch > high ? pitch - high : 0.0;
    }

private:
    const Melody& melody;
    std::vector<std::vector<std::pair<double, double>>> intonation; ///< (seconds into the note, semitones off its key and bends)
};

/** Notes one after another from `start`, each `seconds` long; legato overlaps each note into
    the next by `overlap` seconds (negative: a gap). */
inline std::vector<Played> line (const std::vector<int>& keys, double start, double seconds, double overlap = 0.0, int velocity = 100)
{
    std::vector<Played> out;
    for (size_t i = 0; i < keys.size(); ++i)
        out.push_back ({ start + static_cast<double> (i) * seconds, seconds + (i + 1 < keys.size() ? overlap : 0.0), keys[i], velocity });
    return out;
}

/** The last moment the melody sounds (its last note's end). */
inline double lengthOf (const Melody& m)
{
    double end = 0.0;
    for (const auto& n : m.notes)
        end = std::max (end, n.start + n.length);
    return end;
}

/** Melodies side by side in one MIDI file at 120 BPM (1920 ticks a second): each voice of
    melody k on a channel of its own (the drum channel skipped), starting at offsets[k] seconds,
    its sound stopped a second after its last note ends. */
inline juce::MemoryBlock midiFileOf (const std::vector<const Melody*>& melodies, const std::vector<double>& offsets, bool room)
{
    constexpr double ticksPerSecond = 1920.0;
    juce::MidiMessageSequence track;
    const auto at = [] (double seconds) { return std::round (seconds * ticksPerSecond); };
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    int voice = 0;
    for (size_t k = 0; k < melodies.size(); ++k)
    {
        const auto& m = *melodies[k];
        const double offset = offsets[k];
        for (int v = 0; v < m.channelCount(); ++v, ++voice)
        {
            const int channel = voice < 9 ? voice + 1 : voice + 2;
            // The wheel's rest: the voice's detune.
            const double detune = m.voices.empty() ? 0.0 : m.voices[static_cast<size_t> (v)] / 100.0;
            const auto wheel = [&m, detune] (double semitones) {
                return std::clamp (8192 + static_cast<int> (std::lround ((detune + semitones) / m.bendRange * 8191.0)), 0, 16383);
            };
            track.addEvent (juce::MidiMessage::programChange (channel, m.program), 0.0);
            track.addEvent (juce::MidiMessage::controllerEvent (channel, 91, room ? 110 : 0), 0.0);
            track.addEvent (juce::MidiMessage::controllerEvent (channel, 93, m.chorus ? 100 : 0), 0.0);
            // RPN 0 (pitch-bend sensitivity) to bendRange semitones.
            for (const auto& [cc, value] : { std::pair { 101, 0 }, std::pair { 100, 0 }, std::pair { 6, m.bendRange }, std::pair { 38, 0 },
                                             std::pair { 101, 127 }, std::pair { 100, 127 } })
                track.addEvent (juce::MidiMessage::controllerEvent (channel, cc, value), 0.0);
            track.addEvent (juce::MidiMessage::pitchWheel (channel, wheel (0.0)), 0.0);
            for (const auto& n : m.notes)
            {
                track.addEvent (juce::MidiMessage::noteOn (channel, n.key, static_cast<juce::uint8> (n.velocity)), at (offset + n.start));
                track.addEvent (juce::MidiMessage::noteOff (channel, n.key), at (offset + n.start + n.length));
            }
            // Its sound stops where its render is cut, so no long release rings into the next.
            track.addEvent (juce::MidiMessage::allSoundOff (channel), at (offset + lengthOf (m) + 1.0));
            for (const auto& b : m.bends)
            {
                for (double t = 0.0; t <= b.seconds + 1.0e-9; t += 0.01)
                    track.addEvent (juce::MidiMessage::pitchWheel (channel, wheel (b.semitones * std::min (1.0, t / b.seconds))), at (offset + b.from + t));
                track.addEvent (juce::MidiMessage::pitchWheel (channel, wheel (0.0)), at (offset + b.reset));
            }
        }
    }
    track.sort();
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (track);
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

/** Each melody rendered at 44.1 kHz and mixed to mono, made inside `folder` (one synthesiser
    run for melodies of up to fifteen voices in all and one sound font, one after another with
    two seconds between them, the gain lowered by the root of the largest ensemble's voices);
    empty renders when the synthesiser or the font is missing or a render fails. */
inline std::vector<std::vector<float>> render (const std::vector<Melody>& melodies, const juce::File& folder)
{
    std::vector<std::vector<float>> out (melodies.size());
    if (! synthesiser().existsAsFile() || ! soundFont().existsAsFile())
        return out;
    constexpr double rate = 44100.0, gap = 2.0;
    std::vector<std::string> fonts;
    for (const auto& m : melodies)
        if (std::find (fonts.begin(), fonts.end(), m.font) == fonts.end())
            fonts.push_back (m.font);
    for (const auto& font : fonts)
    {
        for (const auto& [room, chorus] : { std::pair { false, false }, std::pair { true, false }, std::pair { false, true }, std::pair { true, true } })
        {
            std::vector<size_t> group;
            for (size_t k = 0; k < melodies.size(); ++k)
                if (melodies[k].room == room && melodies[k].chorus == chorus && melodies[k].font == font)
                    group.push_back (k);
            if (group.empty() || ! melodies[group.front()].fontFile().existsAsFile())
                continue;
            for (size_t from = 0, next = 0; from < group.size(); from = next)
            {
                std::vector<const Melody*> batch;
                std::vector<double> offsets;
                double at = 0.0;
                int used = 0, most = 1;
                for (next = from; next < group.size() && (next == from || used + melodies[group[next]].channelCount() <= 15); ++next)
                {
                    const auto& m = melodies[group[next]];
                    batch.push_back (&m);
                    offsets.push_back (at);
                    at += lengthOf (m) + gap;
                    used += m.channelCount();
                    most = std::max (most, m.channelCount());
                }
                const auto mid = folder.getChildFile ("melodies.mid"), wav = folder.getChildFile ("melodies.wav");
                const auto data = midiFileOf (batch, offsets, room);
                mid.replaceWithData (data.getData(), data.getSize());
                // The synthesiser's libraries leave state in the home they see: give it the folder.
                juce::StringArray args { "/usr/bin/env", "HOME=" + folder.getFullPathName(), "XDG_CONFIG_HOME=" + folder.getChildFile ("config").getFullPathName(),
                                         "XDG_RUNTIME_DIR=" + folder.getFullPathName(), synthesiser().getFullPathName(), "-ni", "-q", "-C", chorus ? "1" : "0",
                                         "-R", room ? "1" : "0", "-r", "44100", "-g", juce::String (0.4 / std::sqrt (most), 3),
                                         // Only the samples of the programs played are read (and, from a compressed
                                         // font, decoded): the same sound, without decoding the whole font each run.
                                         "-o", "synth.dynamic-sample-loading=1" };
                if (room)
                    args.addArray ({ "-o", "synth.reverb.room-size=0.6", "-o", "synth.reverb.level=0.7", "-o", "synth.reverb.damp=0.3" });
                args.addArray ({ "-F", wav.getFullPathName(), melodies[group.front()].fontFile().getFullPathName(), mid.getFullPathName() });
                juce::ChildProcess process;
                if (! process.start (args) || ! process.waitForProcessToFinish (120000) || process.getExitCode() != 0)
                    return out;
                juce::AudioFormatManager formats;
                formats.registerBasicFormats();
                std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wav));
                if (reader == nullptr)
                    return out;
                const int count = static_cast<int> (reader->lengthInSamples), channels = static_cast<int> (reader->numChannels);
                juce::AudioBuffer<float> buffer (channels, count);
                reader->read (&buffer, 0, count, 0, true, true);
                reader.reset();
                mid.deleteFile();
                wav.deleteFile();
                for (size_t b = 0; b < batch.size(); ++b)
                {
                    // From the melody's start to a second after its last note.
                    const int first = static_cast<int> (offsets[b] * rate);
                    const int last = std::min (count, static_cast<int> ((offsets[b] + lengthOf (*batch[b]) + 1.0) * rate));
                    auto& mono = out[group[from + b]];
                    mono.assign (static_cast<size_t> (std::max (0, last - first)), 0.0f);
                    for (int c = 0; c < channels; ++c)
                        for (int i = first; i < last; ++i)
                            mono[static_cast<size_t> (i - first)] += buffer.getSample (c, i) / static_cast<float> (channels);
                    if (room && ! batch[b]->silentRoom)
                    {
                        // Noise 30 dB below the music's RMS, from a fixed seed.
                        double power = 0.0;
                        for (const float s : mono)
                            power += static_cast<double> (s) * s;
                        const double level = std::sqrt (power / static_cast<double> (std::max<size_t> (1, mono.size()))) * std::pow (10.0, -30.0 / 20.0) * std::sqrt (3.0);
                        std::uint32_t seed = 2024u;
                        for (auto& s : mono)
                        {
                            seed = seed * 1664525u + 1013904223u;
                            s += static_cast<float> (level * (2.0 * (seed >> 8) / 16777216.0 - 1.0));
                        }
                    }
                }
            }
        }
    }
    return out;
}
} // namespace vt::test::instruments
