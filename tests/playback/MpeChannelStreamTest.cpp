// Long random MPE sessions heard as a receiving synthesiser hears them, channel by channel:
// every note-off ends the note that sounds on its channel, every note-on follows its own
// set-up with nothing of another note in between, and nothing sounds after a stop or a
// panic. Dense sketches keep the channel pool full, so voices are stolen in the same
// blocks in which other notes end.
#include "RandomSketch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>

using namespace vt::test;

namespace
{
/** What sounds on each MIDI channel, fed event by event. The first fault is kept. */
class ChannelChecker
{
public:
    void feed (const juce::MidiBuffer& buffer, std::int64_t block)
    {
        for (const auto meta : buffer)
            feedEvent (meta.data, meta.numBytes, block, meta.samplePosition);
    }

    void expectSilent (std::int64_t block, const char* after)
    {
        for (int ch = 0; ch < 16; ++ch)
            if (channels[static_cast<std::size_t> (ch)].sounding >= 0)
                fail (block, 0, ch, std::string ("note ") + std::to_string (channels[static_cast<std::size_t> (ch)].sounding)
                                        + " still sounds after " + after);
    }

    const std::string& firstFault() const { return fault; }
    std::int64_t noteOns() const { return ons; }
    /** Note-ons that left all fourteen member channels sounding. */
    std::int64_t fullPools() const { return full; }

private:
    /** The set-up of a member note: bend, pressure, slide, pan, in this order. */
    enum SetupStep
    {
        none,
        bend,
        pressure,
        slide,
        pan
    };

    struct Channel
    {
        int sounding = -1;
        SetupStep setup = none;
        struct Seen
        {
            std::int64_t block = 0;
            int sample = 0;
            int size = 0;
            std::array<int, 3> bytes {};
        };
        std::array<Seen, 8> recent {}; // the channel's last events, for the fault message
        std::size_t nextRecent = 0;

        void remember (const std::uint8_t* data, int size, std::int64_t block, int sample)
        {
            auto& seen = recent[nextRecent++ % recent.size()];
            seen = { block, sample, std::min (size, 3), {} };
            for (int i = 0; i < seen.size; ++i)
                seen.bytes[static_cast<std::size_t> (i)] = data[i];
        }

        std::string history() const
        {
            std::ostringstream s;
            for (std::size_t i = 0; i < recent.size(); ++i)
            {
                const auto& seen = recent[(nextRecent + i) % recent.size()];
                if (seen.size == 0)
                    continue;
                s << "[" << seen.block << "@" << seen.sample << std::hex;
                for (int k = 0; k < seen.size; ++k)
                    s << " " << seen.bytes[static_cast<std::size_t> (k)];
                s << std::dec << "]";
            }
            return s.str();
        }
    };

    void feedEvent (const std::uint8_t* data, int size, std::int64_t block, int sample)
    {
        if (size < 2)
            return;
        const int status = data[0] & 0xF0;
        const int ch = data[0] & 0x0F;
        auto& c = channels[static_cast<std::size_t> (ch)];
        c.remember (data, size, block, sample);
        const int d1 = data[1];
        const int d2 = size > 2 ? data[2] : 0;

        if (status == 0x90 && d2 > 0)
        {
            ++ons;
            if (ch == 0)
                fail (block, sample, ch, "a note-on on the manager channel");
            if (c.sounding >= 0)
                fail (block, sample, ch, "note-on " + std::to_string (d1) + " while note " + std::to_string (c.sounding) + " sounds");
            if (c.setup != pan)
                fail (block, sample, ch, "note-on " + std::to_string (d1) + " not directly preceded by its set-up");
            c.sounding = d1;
            c.setup = none;
            const auto soundingChannels = std::count_if (channels.begin(), channels.end(), [] (const Channel& k) { return k.sounding >= 0; });
            full += soundingChannels == 14 ? 1 : 0;
            return;
        }
        if (status == 0x80 || status == 0x90)
        {
            if (c.sounding != d1)
                fail (block, sample, ch, "note-off " + std::to_string (d1) + " matches no sounding note");
            c.sounding = -1;
            c.setup = none;
            return;
        }
        if (status == 0xB0 && (d1 == 0x7B || d1 == 0x78))
        {
            c.sounding = -1;
            c.setup = none;
            return;
        }
        c.setup = nextStep (c.setup, status, d1);
    }

    static SetupStep nextStep (SetupStep step, int status, int d1)
    {
        if (status == 0xE0)
            return bend;
        if (status == 0xD0 && step == bend)
            return pressure;
        if (status == 0xB0 && d1 == 74 && step == pressure)
            return slide;
        if (status == 0xB0 && d1 == 10 && step == slide)
            return pan;
        return none;
    }

    void fail (std::int64_t block, int sample, int ch, const std::string& what)
    {
        if (! fault.empty())
            return;
        std::ostringstream s;
        s << "block " << block << ", sample " << sample << ", channel " << (ch + 1) << ": " << what
          << "; the channel's last events: " << channels[static_cast<std::size_t> (ch)].history();
        fault = s.str();
    }

    std::array<Channel, 16> channels {};
    std::string fault;
    std::int64_t ons = 0;
    std::int64_t full = 0;
};

/** FNV-1a over every event of a session, to compare two runs of one seed. */
struct StreamHash
{
    std::uint64_t value = 1469598103934665603ULL;

    void add (std::int64_t x)
    {
        for (int i = 0; i < 8; ++i)
        {
            value ^= static_cast<std::uint64_t> (x >> (8 * i)) & 0xFF;
            value *= 1099511628211ULL;
        }
    }

    void add (const juce::MidiBuffer& buffer)
    {
        for (const auto meta : buffer)
        {
            add (meta.samplePosition);
            for (int i = 0; i < meta.numBytes; ++i)
                add (meta.data[i]);
        }
    }
};

struct SessionCase
{
    int blockSize = 512;
    std::uint64_t seed = 1;
};

struct SessionResult
{
    std::string fault;
    std::uint64_t hash = 0;
    std::int64_t noteOns = 0;
    std::int64_t fullPools = 0;
};

constexpr double sketchBeats = 16.0;
constexpr int notesInSketch = 140;
constexpr double beatsPlayed = 48.0;
constexpr std::int64_t maxBlocks = 60000;

/** A dense random sketch, most notes on a grid of sixteenths so that notes end on the
    very samples where others start. */
std::vector<NoteData> denseSketch (RandomSketch& rnd)
{
    auto notes = rnd.notes (notesInSketch, sketchBeats);
    for (auto& n : notes)
        if (rnd.chance (0.7))
        {
            n.start = std::round (n.start * 4.0) / 4.0;
            n.len = std::max (0.25, std::round (n.len * 4.0) / 4.0);
        }
    return notes;
}

/** Plays a dense random sketch in blocks of one size: at 90 to 180 BPM at 48 kHz (faster
    for tiny blocks, so a session stays short), with jumps, loop wraps, stops, panics and
    edits, until about three passes of the sketch have played. */
SessionResult runSession (const SessionCase& c)
{
    RandomSketch rnd (c.seed, false);
    auto notes = denseSketch (rnd);
    MpeOutputEngine engine;
    ChannelChecker checker;
    StreamHash hash;
    juce::MidiBuffer out;

    const double beatsPerBlock = std::max (c.blockSize * rnd.real (90.0, 180.0) / 60.0 / 48000.0,
                                           beatsPlayed / static_cast<double> (maxBlocks));
    const double loopStart = rnd.real (0.0, 8.0);
    const double loopEnd = loopStart + rnd.real (2.0, 8.0);
    double position = rnd.real (0.0, sketchBeats);
    double played = 0.0;
    int stoppedFor = 0;

    for (std::int64_t block = 0; played < beatsPlayed && block < maxBlocks; ++block)
    {
        out.clear();
        if (rnd.chance (0.0005))
        {
            engine.allNotesOff (out);
            checker.feed (out, block);
            checker.expectSilent (block, "all notes off");
            hash.add (out);
            out.clear();
        }
        if (rnd.chance (0.002))
            position = rnd.real (-0.5, sketchBeats + 0.5); // a jump
        if (stoppedFor == 0 && rnd.chance (0.001))
            stoppedFor = rnd.integer (1, 20);
        if (rnd.chance (0.002))
        {
            // An edit in place: the list keeps its storage and size.
            auto& n = notes[static_cast<std::size_t> (rnd.integer (0, notesInSketch - 1))];
            n.start = rnd.real (0.0, sketchBeats);
            n.len = rnd.real (0.02, 3.0);
            n.nn = rnd.integer (20, 110);
            engine.notesChanged();
        }
        if (rnd.chance (0.0003))
        {
            notes = denseSketch (rnd);
            engine.notesChanged();
        }

        const bool playing = stoppedFor == 0;
        const double span = beatsPerBlock * rnd.real (0.98, 1.02);
        engine.renderBlock (out, notes, position, position + span, c.blockSize, playing);
        checker.feed (out, block);
        hash.add (out);
        if (! playing)
        {
            checker.expectSilent (block, "a stop");
            --stoppedFor;
            continue;
        }
        position += span;
        played += span;
        if (position >= loopEnd)
            position = loopStart + (position - loopEnd); // the host's loop wraps
    }

    out.clear();
    engine.renderBlock (out, notes, position, position + beatsPerBlock, c.blockSize, false);
    checker.feed (out, -1);
    checker.expectSilent (-1, "the final stop");
    hash.add (out);
    return { checker.firstFault(), hash.value, checker.noteOns(), checker.fullPools() };
}

void PrintTo (const SessionCase& c, std::ostream* os) { *os << "blocks of " << c.blockSize << ", seed " << c.seed; }

class MpeChannelStream : public testing::TestWithParam<SessionCase>
{
};

std::string caseName (const testing::TestParamInfo<SessionCase>& info)
{
    return "blocksOf" + std::to_string (info.param.blockSize) + "_seed" + std::to_string (info.param.seed);
}

std::vector<SessionCase> sessionCases()
{
    std::vector<SessionCase> cases;
    for (const int blockSize : { 1, 2, 7, 64, 512 })
        for (std::uint64_t seed = 1; seed <= 4; ++seed)
            cases.push_back ({ blockSize, seed * 1000 + static_cast<std::uint64_t> (blockSize) });
    return cases;
}
} // namespace

TEST_P (MpeChannelStream, EveryChannelHearsWholeNotesInOrder)
{
    const auto first = runSession (GetParam());
    EXPECT_EQ (first.fault, "");
    EXPECT_GT (first.noteOns, 500) << "the session played its sketch";
    EXPECT_GT (first.fullPools, 10) << "the pool was full often enough to steal voices";

    // The engine reads no global state; the one thing a run inherits from what ran before it
    // in the process is the heap, and with it where its note lists lie (the engine knows a
    // list by its address and size, so the session reports every change through
    // notesChanged(), as the processor does). A second run with the heap rearranged gives
    // the very same stream.
    std::vector<std::vector<NoteData>> ballast;
    for (std::size_t size = 1; size <= 4 * notesInSketch; size *= 2)
        ballast.emplace_back (size);
    const auto second = runSession (GetParam());
    EXPECT_EQ (first.hash, second.hash);
}

INSTANTIATE_TEST_SUITE_P (Sessions, MpeChannelStream, testing::ValuesIn (sessionCases()), caseName);
