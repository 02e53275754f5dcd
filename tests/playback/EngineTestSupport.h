#pragma once

#include "playback/MpeOutputEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace vt::test
{
/** One raw event of a MidiBuffer, comparable and printable in tests. */
struct Ev
{
    int sample = 0;
    std::vector<int> bytes;

    bool operator== (const Ev&) const = default;
    int status() const { return bytes.empty() ? 0 : (bytes[0] & 0xF0); }
    int channel() const { return bytes.empty() ? 0 : (bytes[0] & 0x0F) + 1; }
};

inline void PrintTo (const Ev& e, std::ostream* os)
{
    *os << "@" << e.sample << ":";
    for (int b : e.bytes)
        *os << " " << std::hex << b << std::dec;
}

inline Ev ev (int sample, std::initializer_list<int> bytes) { return { sample, std::vector<int> (bytes) }; }

inline std::vector<Ev> events (const juce::MidiBuffer& buffer)
{
    std::vector<Ev> result;
    for (const auto meta : buffer)
    {
        Ev e;
        e.sample = meta.samplePosition;
        for (int i = 0; i < meta.numBytes; ++i)
            e.bytes.push_back (meta.data[i]);
        result.push_back (std::move (e));
    }
    return result;
}

template <typename Pred>
std::vector<Ev> filter (const std::vector<Ev>& all, Pred pred)
{
    std::vector<Ev> result;
    for (const auto& e : all)
        if (pred (e))
            result.push_back (e);
    return result;
}

inline std::vector<Ev> onChannel (const std::vector<Ev>& all, int channel)
{
    return filter (all, [channel] (const Ev& e) { return e.channel() == channel; });
}

inline NoteData makeNote (std::int32_t id, int nn, double start, double len, int vel = 100)
{
    NoteData n;
    n.id = id;
    n.nn = nn;
    n.start = start;
    n.len = len;
    n.vel = vel;
    return n;
}

/** A flat curve holding `value` over the whole note. */
inline std::vector<PitchPoint> flat (double value) { return { PitchPoint (0.0, value) }; }

/** Renders one block into a fresh buffer and returns its events. */
inline std::vector<Ev> render (MpeOutputEngine& engine, const std::vector<NoteData>& notes, double startBeat,
                               double endBeat, int numSamples = 512, bool playing = true)
{
    juce::MidiBuffer out;
    engine.renderBlock (out, notes, startBeat, endBeat, numSamples, playing);
    return events (out);
}

/** The trigger key packing of trigger playback: note id, voice and loop pass. */
inline std::int32_t triggerKey (std::int32_t id, int voice, int pass = 0)
{
    return (id & 0xFFFFF) | ((voice << 20) & 0x700000) | (pass << 23);
}
} // namespace vt::test
