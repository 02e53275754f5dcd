// Where notes end: on the sample of their end in both output modes, whatever the block size;
// a note-off before the next note-on of its key; loop wraps and stops end what sounds.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace vt::test;

namespace
{
/** One event at its absolute sample, in the order the blocks produced them. */
struct TimedEvent
{
    std::int64_t sample = 0;
    Ev event;
};

constexpr double sampleRate = 48000.0;

/** Renders [from, to) samples in blocks of `blockSize` at `bpm`, starting at beat 0 for sample 0. */
void renderSpan (MpeOutputEngine& engine, const std::vector<NoteData>& notes, std::int64_t from, std::int64_t to,
                 int blockSize, double bpm, std::vector<TimedEvent>& into, double beatOffset = 0.0)
{
    const double beatsPerSample = bpm / 60.0 / sampleRate;
    for (auto pos = from; pos < to; pos += blockSize)
    {
        const int n = (int) std::min<std::int64_t> (blockSize, to - pos);
        const double start = beatOffset + (double) pos * beatsPerSample;
        const auto evs = render (engine, notes, start, start + n * beatsPerSample, n);
        for (const auto& e : evs)
        {
            EXPECT_LT (e.sample, n) << "an event outside its block";
            into.push_back ({ pos + e.sample, e });
        }
    }
}

bool isOn (const Ev& e) { return e.status() == 0x90 && e.bytes[2] > 0; }
bool isOff (const Ev& e) { return e.status() == 0x80 || (e.status() == 0x90 && e.bytes[2] == 0); }

/** Index in `events` of the k-th note-on (or note-off) of `key`, or -1. */
int nth (const std::vector<TimedEvent>& events, bool on, int key, int k)
{
    for (int i = 0; i < (int) events.size(); ++i)
    {
        const auto& e = events[(size_t) i].event;
        if ((on ? isOn (e) : isOff (e)) && e.bytes[1] == key && k-- == 0)
            return i;
    }
    return -1;
}
} // namespace

TEST (NoteOffTiming, NotesEndOnTheirOwnSampleAtEveryBlockSizeInBothModes)
{
    // At 120 BPM and 48 kHz a beat is 24,000 samples.
    const std::vector<NoteData> notes {
        makeNote (1, 60, 0.0, 1.0),    // ends at 24,000
        makeNote (2, 60, 1.0, 0.5),    // the same key again at once: 24,000 to 36,000
        makeNote (3, 64, 1.25, 0.01),  // shorter than the longest block: 30,000 to 30,240
        makeNote (4, 67, 0.5, 10.0),   // still sounding at the end
    };
    for (const int mode : { 0, 1 })
        for (const int blockSize : { 32, 64, 512, 2048 })
        {
            SCOPED_TRACE (testing::Message() << (mode == 0 ? "MPE" : "pitch wheel") << ", blocks of " << blockSize);
            MpeOutputEngine engine;
            engine.setOutputMode (outputModeFromCode (mode));
            std::vector<TimedEvent> events;
            renderSpan (engine, notes, 0, 40000, blockSize, 120.0, events);

            const int firstOff = nth (events, false, 60, 0);
            const int secondOn = nth (events, true, 60, 1);
            const int secondOff = nth (events, false, 60, 1);
            const int shortOn = nth (events, true, 64, 0);
            const int shortOff = nth (events, false, 64, 0);
            ASSERT_GE (firstOff, 0);
            ASSERT_GE (secondOn, 0);
            ASSERT_GE (secondOff, 0);
            ASSERT_GE (shortOn, 0);
            ASSERT_GE (shortOff, 0);
            EXPECT_EQ (events[(size_t) firstOff].sample, 24000);
            // A note starting on a block's first sample has its set-up there and its note-on next.
            EXPECT_GE (events[(size_t) secondOn].sample, 24000);
            EXPECT_LE (events[(size_t) secondOn].sample, 24001);
            EXPECT_LT (firstOff, secondOn) << "the key's note-off goes before its next note-on";
            EXPECT_EQ (events[(size_t) secondOff].sample, 36000);
            EXPECT_NEAR ((double) events[(size_t) shortOn].sample, 30000.0, 1.0);
            EXPECT_EQ (events[(size_t) shortOff].sample, 30240);
            EXPECT_EQ (nth (events, false, 67, 0), -1) << "the long note still sounds";
            EXPECT_EQ (engine.getActiveVoices(), 1);

            // A wrap back to the start ends what sounds and starts what sounds there; a stop
            // then ends everything: every note-on has its note-off on the same channel.
            renderSpan (engine, notes, 0, blockSize, blockSize, 120.0, events);
            ASSERT_GE (nth (events, false, 67, 0), 0);
            juce::MidiBuffer stop;
            engine.renderBlock (stop, notes, 0.1, 0.2, blockSize, false);
            for (const auto& e : vt::test::events (stop))
                events.push_back ({ 0, e });
            std::map<std::pair<int, int>, int> balance;
            for (const auto& t : events)
                if (isOn (t.event) || isOff (t.event))
                    balance[{ t.event.channel(), t.event.bytes[1] }] += isOn (t.event) ? 1 : -1;
            for (const auto& [channelKey, count] : balance)
                EXPECT_EQ (count, 0) << "channel " << channelKey.first << " key " << channelKey.second;
            EXPECT_EQ (engine.getActiveVoices(), 0);
        }
}

TEST (NoteOffTiming, AMemberChannelIsReusedOnlyAfterItsNoteOff)
{
    // Fifteen notes: fourteen fill the member channels, one of them ends mid-block and the
    // fifteenth starts earlier in that block. It must not start on the channel that still
    // sounds: it steals the earliest note instead (a note-off on its channel first).
    std::vector<NoteData> notes;
    for (int k = 0; k < 14; ++k)
        notes.push_back (makeNote (k + 1, 50 + k, 0.0, k == 5 ? 1.75 : 8.0));
    notes.push_back (makeNote (20, 80, 1.25, 1.0));
    MpeOutputEngine engine;
    render (engine, notes, 0.0, 1.0);
    const auto block = render (engine, notes, 1.0, 2.0);
    const auto on = std::find_if (block.begin(), block.end(), [] (const Ev& e) { return isOn (e) && e.bytes[1] == 80; });
    ASSERT_NE (on, block.end());
    const int channel = on->channel();
    // Every note that sounded on that channel before the new one has ended by its note-on.
    for (auto it = block.begin(); it != on; ++it)
        if (isOn (*it) && it->channel() == channel)
            ADD_FAILURE() << "another note started on its channel first";
    const auto offBefore = std::find_if (block.begin(), on, [channel] (const Ev& e) { return isOff (e) && e.channel() == channel; });
    ASSERT_NE (offBefore, on) << "the channel's previous note ends before the new note-on";
    EXPECT_LE (offBefore->sample, on->sample);
    const auto bend = std::find_if (block.begin(), block.end(), [channel] (const Ev& e) { return e.status() == 0xE0 && e.channel() == channel; });
    ASSERT_NE (bend, block.end());
    EXPECT_GE (bend->sample, offBefore->sample) << "the new note's set-up never bends the old one";
}
