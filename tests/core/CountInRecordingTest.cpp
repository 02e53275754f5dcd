// Takes recorded around the start of playback: keys played while the transport still stands
// (a count-in, or a key held while Play is pressed) and keys held across a jump back.
#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using vt::test::ProcessorRig;

namespace
{
// 120 BPM, 48 kHz, blocks of 480 samples: 0.02 beat and 10 ms each; a 4-beat count-in is 200 blocks.
constexpr int blockSamples = 480;
constexpr double beatsPerBlock = 0.02;
constexpr double noLoopMarker = 999999.0; // what the editor hands over as the end without a loop marker

struct Key
{
    int block;
    int note;
    bool down;
};

struct Expected
{
    int note;
    double start;
    double length;
};

struct TakeCase
{
    std::string name;
    std::vector<Key> keys;
    int playBlock;           ///< block at which local playback starts, from beat 0
    int lastBlock;           ///< blocks run: 0 .. lastBlock
    double loopEnd;          ///< 0: no loop marker; else the in-roll loop 0 .. loopEnd
    int liveCheckBlock;      ///< a block while a key of the take is held (-1: none)
    std::vector<Expected> notes;
};

/** Runs a stopped, armed plain-mode processor block by block, as the standalone does during a
    count-in: the keys arrive as MIDI input, playback starts through the local transport. */
struct CountInRig : ProcessorRig
{
    explicit CountInRig (double loopEnd) : ProcessorRig (blockSamples)
    {
        auto& p = *processor;
        p.recordingState.armed.store (true);
        p.recordingState.mpeMode.store (false);
        p.loopLengthBeats.store (loopEnd > 0.0 ? loopEnd : noLoopMarker);
        p.inRollLoopEnabled.store (loopEnd > 0.0);
        p.inRollLoopStart.store (0.0);
        p.inRollLoopEnd.store (loopEnd);
    }

    void block (const std::vector<juce::MidiMessage>& input)
    {
        midi.clear();
        for (const auto& m : input)
            midi.addEvent (m, 0);
        render (blockSamples);
    }

    std::vector<NoteData> takeNotes()
    {
        std::vector<NoteData> notes;
        NoteData n;
        while (processor->popRecordedNote (n))
            notes.push_back (n);
        std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) {
            return a.start != b.start ? a.start < b.start : a.nn < b.nn;
        });
        return notes;
    }

    /** The live view's slots that show a note. */
    std::vector<LiveRecordingView::Slot> liveSlots() const
    {
        std::vector<LiveRecordingView::Slot> out;
        LiveRecordingView::Slot slot;
        const auto& view = processor->liveRecordingView;
        for (std::size_t i = 0; i < view.slots.size(); ++i)
            if (view.read (i, slot) && slot.active)
                out.push_back (slot);
        return out;
    }
};

std::string describe (const std::vector<NoteData>& notes)
{
    std::string s;
    for (const auto& n : notes)
        s += "  note " + std::to_string (n.nn) + " start " + std::to_string (n.start) + " len " + std::to_string (n.len) + "\n";
    return s;
}
} // namespace

// Keys played before the transport runs: what is held when playback starts begins with the
// take and lasts to its key-up; keys let go before it stay notes of the stopped recorder's own
// clock; nothing is ended at the "no loop" end, nothing is recorded twice, and the live take
// follows the transport.
TEST (CountInRecording, KeysPlayedBeforePlaybackStartsKeepTheirKeyUp)
{
    const std::vector<TakeCase> cases {
        { "a chord pressed one second into the count-in, released 0.8 beat after playback began",
          { { 100, 60, true }, { 100, 64, true }, { 100, 67, true }, { 240, 60, false }, { 240, 64, false }, { 240, 67, false } },
          200, 260, 0.0, 230,
          { { 60, 0.0, 0.8 }, { 64, 0.0, 0.8 }, { 67, 0.0, 0.8 } } },
        { "a key held while pressing Play, released two beats into playback",
          { { 0, 62, true }, { 310, 62, false } },
          210, 330, 0.0, 300,
          { { 62, 0.0, 2.0 } } },
        { "keys let go in the count-in, then a note played in the take",
          { { 100, 60, true }, { 100, 64, true }, { 170, 60, false }, { 170, 64, false }, { 250, 65, true }, { 275, 65, false } },
          200, 290, 0.0, 270,
          { { 60, 0.0, 1.4 }, { 64, 0.0, 1.4 }, { 65, 1.0, 0.5 } } },
        { "a key of the count-in held across the wrap of a two-beat loop",
          { { 100, 67, true }, { 340, 67, false } },
          200, 360, 2.0, 330,
          { { 67, 0.0, 2.0 }, { 67, 0.0, 0.8 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CountInRig rig (c.loopEnd);
        std::vector<LiveRecordingView::Slot> live;
        double liveTransport = 0.0;
        for (int b = 0; b <= c.lastBlock; ++b)
        {
            if (b == c.playBlock)
                rig.processor->toggleLocalPlayback (0.0);
            std::vector<juce::MidiMessage> input;
            for (const auto& k : c.keys)
                if (k.block == b)
                    input.push_back (k.down ? juce::MidiMessage::noteOn (1, k.note, (juce::uint8) 100)
                                            : juce::MidiMessage::noteOff (1, k.note, (juce::uint8) 0));
            rig.block (input);
            if (b == c.liveCheckBlock)
            {
                live = rig.liveSlots();
                liveTransport = rig.processor->internalPlayhead.load();
            }
        }

        const auto notes = rig.takeNotes();
        EXPECT_EQ (notes.size(), c.notes.size()) << describe (notes);
        for (std::size_t i = 0; i < std::min (notes.size(), c.notes.size()); ++i)
        {
            SCOPED_TRACE (describe ({ notes[i] }));
            EXPECT_EQ (notes[i].nn, c.notes[i].note);
            EXPECT_NEAR (notes[i].start, c.notes[i].start, beatsPerBlock + 1e-9);
            EXPECT_NEAR (notes[i].len, c.notes[i].length, beatsPerBlock + 1e-9);
        }

        // The roll draws the held notes of the take up to where the transport is (the view is
        // refreshed every eighth block).
        EXPECT_FALSE (live.empty()) << "a held key of the take is in the live view";
        for (const auto& slot : live)
        {
            EXPECT_NEAR (slot.currentBeat, liveTransport, 8 * beatsPerBlock + 1e-9) << "note " << slot.note;
            EXPECT_LE (slot.startBeat, slot.currentBeat) << "note " << slot.note;
        }
    }
}

// The transport jumping back while a key is held (a host loop, or the play position moved by
// hand) ends the open note where the transport was, or at the loop's end when the jump came
// from there: never at the end the editor reports when there is no loop.
TEST (CountInRecording, AJumpBackEndsHeldNotesWhereTheTransportWas)
{
    struct JumpCase
    {
        const char* name;
        double loopLength;  ///< what the processor holds as the loop length
        double jumpFrom;    ///< the beat of the last block before the jump (exclusive end)
        double expectedEnd; ///< where the first piece ends
    };
    const JumpCase cases[] {
        { "no loop marker, the play position moved back by hand", noLoopMarker, 3.0, 3.0 },
        { "a loop whose end lies beyond the jump", 16.0, 3.0, 3.0 },
        { "the host wraps at the loop's end", 4.0, 4.0, 4.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorRig rig (blockSamples);
        auto& p = *rig.processor;
        p.recordingState.armed.store (true);
        p.loopLengthBeats.store (c.loopLength);
        rig.head.playing = true;
        const auto blockAt = [&] (double beat, std::vector<juce::MidiMessage> input) {
            rig.head.ppq = beat;
            rig.runWith (input, blockSamples);
        };
        blockAt (1.0, { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
        for (double beat = 1.0 + beatsPerBlock; beat < c.jumpFrom - 1e-9; beat += beatsPerBlock)
            blockAt (beat, {});
        blockAt (0.0, {});
        blockAt (0.5, { juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0) });

        std::vector<NoteData> notes;
        NoteData n;
        while (p.popRecordedNote (n))
            notes.push_back (n);
        ASSERT_EQ (notes.size(), 2u) << describe (notes);
        EXPECT_NEAR (notes[0].start, 1.0, 1e-9);
        EXPECT_NEAR (notes[0].getEnd(), c.expectedEnd, beatsPerBlock + 1e-9) << describe (notes);
        EXPECT_NEAR (notes[1].start, 0.0, 1e-9);
        EXPECT_NEAR (notes[1].len, 0.5, 1e-9);
    }
}
