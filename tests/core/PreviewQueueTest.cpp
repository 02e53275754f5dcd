/*
 * Follows preview MIDI from the queue to what leaves the processor. Two tests fill a bare
 * PreviewQueue to pin down what it accepts and refuses; the others push messages into a processor,
 * run a block and read the result from the block's output or the hosted instrument's MIDI. A
 * pushed message shows up there only once a block has run, so each push comes before its run.
 * heldPreviewNotes carries over from block to block, which is why later steps of a test depend on
 * the notes pushed earlier.
 */
#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

using vt::test::ProcessorRig;

namespace
{
juce::MidiMessage queuedOn (int ch, int note) { return juce::MidiMessage::noteOn (ch, note, (juce::uint8) 80); }
juce::MidiMessage queuedOff (int ch, int note) { return juce::MidiMessage::noteOff (ch, note, (juce::uint8) 0); }

// Compares the wire bytes only, so timestamps play no part. The sizes are compared first, which
// keeps memcmp inside both messages.
bool same (const juce::MidiMessage& a, const juce::MidiMessage& b)
{
    return a.getRawDataSize() == b.getRawDataSize()
           && std::memcmp (a.getRawData(), b.getRawData(), (size_t) a.getRawDataSize()) == 0;
}
} // namespace

// One slot of the ring always stays empty, so it holds capacity - 1 messages. Note-ons are refused
// once only releaseReserve of those are left, so a flood of them can't crowd out the releases that
// end the notes.
TEST (PreviewQueue, NoteOnsLeaveRoomForReleases)
{
    PreviewQueue q;
    int acceptedOns = 0;
    // Pushes more note-ons than can fit, so the count shows where the refusals begin.
    for (int i = 0; i < PreviewQueue::capacity; ++i)
        acceptedOns += q.push (queuedOn (16, i % 128)) ? 1 : 0;
    EXPECT_EQ (acceptedOns, PreviewQueue::capacity - 1 - PreviewQueue::releaseReserve);

    // Every release still fits, and the caller learns when the ring is really full.
    for (int i = 0; i < PreviewQueue::releaseReserve; ++i)
        EXPECT_TRUE (q.push (queuedOff (16, i % 128))) << i;
    EXPECT_FALSE (q.push (queuedOff (16, 1)));
    // An all-notes-off gets no extra slot either: a full ring refuses it like any release.
    EXPECT_FALSE (q.push (juce::MidiMessage::allNotesOff (16)));
    EXPECT_EQ (q.size(), PreviewQueue::capacity - 1);

    int drained = 0;
    q.drain ([&] (const PreviewMessage&) { ++drained; });
    EXPECT_EQ (drained, PreviewQueue::capacity - 1);
    EXPECT_EQ (q.size(), 0);
    // The limit on note-ons depends on how full the ring is now, so draining lifts it.
    EXPECT_TRUE (q.push (queuedOn (16, 1)));
}

TEST (PreviewQueue, RefusesMessagesLongerThanThreeBytes)
{
    PreviewQueue q;
    const std::uint8_t sysex[] = { 0xf0, 0x7e, 0x01, 0x02, 0xf7 };
    EXPECT_FALSE (q.push (juce::MidiMessage (sysex, (int) sizeof (sysex))));
    // A null pointer is refused even though the length of 3 is allowed.
    EXPECT_FALSE (q.push (nullptr, 3));
    EXPECT_TRUE (q.push (juce::MidiMessage::channelPressureChange (16, 40)));
    // Only the two-byte channel pressure is counted: a refused push leaves nothing behind.
    EXPECT_EQ (q.size(), 1);
}

TEST (PreviewQueue, ABurstOfHundredsArrivesInOneBlockInOrder)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    std::vector<juce::MidiMessage> sent;
    for (int n = 0; n < 128; ++n)
        sent.push_back (queuedOn (16, n));
    for (int n = 0; n < 128; ++n)
        sent.push_back (queuedOff (16, n));
    for (int ch = 1; ch <= 16; ++ch)
    {
        // Controllers 120 (all sound off) and 123 (all notes off) on 16 channels add 32 messages
        // to the 256 notes, 288 in all.
        sent.push_back (juce::MidiMessage::controllerEvent (ch, 120, 0));
        sent.push_back (juce::MidiMessage::controllerEvent (ch, 123, 0));
    }
    for (const auto& m : sent)
        ASSERT_TRUE (p.pushPreviewMidi (m));
    rig.run();
    const auto out = rig.output();
    ASSERT_GE (out.size(), sent.size());
    // The block may put messages of its own first, so the burst is matched against the output's
    // tail. The size check above keeps this unsigned subtraction from wrapping.
    const size_t first = out.size() - sent.size();
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_TRUE (same (out[first + i], sent[i])) << i;
    EXPECT_TRUE (p.heldPreviewNotes.empty());
}

TEST (PreviewQueue, HostedInstrumentInMpeModeGetsChannelTwoWithPreamble)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    auto& inst = rig.hostInstrument();
    // Three different values, so a preamble that mixed up pressure, slide and pan would fail.
    p.lastOutputPressure.store (90);
    p.lastOutputSlide.store (30);
    p.lastOutputPan.store (70);

    ASSERT_TRUE (p.pushPreviewMidi (queuedOn (16, 64)));
    rig.run();
    // The preamble comes before the note-on, so the note starts with its expression already set
    // and its bend centred (8192). The note was queued on channel 16 and arrives on channel 2.
    const std::vector<juce::MidiMessage> expected = { juce::MidiMessage::channelPressureChange (2, 90),
                                                      juce::MidiMessage::controllerEvent (2, 74, 30),
                                                      juce::MidiMessage::controllerEvent (2, 10, 70),
                                                      juce::MidiMessage::pitchWheel (2, 8192), queuedOn (2, 64) };
    std::vector<juce::MidiMessage> got;
    for (const auto meta : inst.lastMidi)
    {
        got.push_back (meta.getMessage());
        EXPECT_EQ (meta.samplePosition, 0);
    }
    ASSERT_GE (got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE (same (got[got.size() - expected.size() + i], expected[i])) << i;
    EXPECT_TRUE (p.heldPreviewNotes.contains (64));

    // While playing only the note-on arrives.
    rig.head.playing = true;
    ASSERT_TRUE (p.pushPreviewMidi (queuedOn (16, 65)));
    rig.run();
    int pressures = 0, noteOns = 0;
    for (const auto meta : inst.lastMidi)
    {
        const auto m = meta.getMessage();
        pressures += m.isChannelPressure() ? 1 : 0;
        if (m.isNoteOn() && m.getNoteNumber() == 65)
        {
            ++noteOns;
            EXPECT_EQ (m.getChannel(), 2);
        }
    }
    EXPECT_EQ (noteOns, 1);
    // Pressure stands for the whole preamble here; the slide, pan and bend messages aren't
    // checked.
    EXPECT_EQ (pressures, 0);

    // A channel-16 all-off never reaches the instrument but forgets the held previews.
    ASSERT_TRUE (p.pushPreviewMidi (juce::MidiMessage::allNotesOff (16)));
    rig.run();
    // All-notes-off is itself a controller message (123), so this check would catch it.
    for (const auto meta : inst.lastMidi)
        EXPECT_FALSE (meta.getMessage().isController());
    EXPECT_TRUE (p.heldPreviewNotes.empty());
}

TEST (PreviewQueue, HostedInstrumentInPitchWheelModeDropsBendsAndUsesChannelOne)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    auto& inst = rig.hostInstrument();
    p.midiOutputMode.store (1);
    ASSERT_TRUE (p.pushPreviewMidi (juce::MidiMessage::pitchWheel (16, 8192)));
    ASSERT_TRUE (p.pushPreviewMidi (queuedOn (16, 60)));
    rig.run();
    int bends16 = 0, noteOnsCh1 = 0;
    for (const auto meta : inst.lastMidi)
    {
        const auto m = meta.getMessage();
        // Counts a bend on any channel but 1, so one moved to another channel would show up too.
        bends16 += (m.isPitchWheel() && m.getChannel() != 1) ? 1 : 0;
        noteOnsCh1 += (m.isNoteOn() && m.getChannel() == 1 && m.getNoteNumber() == 60) ? 1 : 0;
        EXPECT_NE (m.getChannel(), 16);
    }
    EXPECT_EQ (bends16, 0);
    EXPECT_EQ (noteOnsCh1, 1);

    // A held preview still gets both note-offs at a panic: channel 16 and channel 1.
    p.panicRequested.store (true);
    // The note-on from the block before is still held, and its releases are looked for in the
    // block's output, not in the instrument's MIDI.
    rig.run();
    int offs16 = 0, offs1 = 0;
    for (const auto& m : rig.output())
    {
        offs16 += (m.isNoteOff() && m.getNoteNumber() == 60 && m.getChannel() == 16) ? 1 : 0;
        offs1 += (m.isNoteOff() && m.getNoteNumber() == 60 && m.getChannel() == 1) ? 1 : 0;
    }
    EXPECT_EQ (offs16, 1);
    EXPECT_EQ (offs1, 1);
}

TEST (PreviewQueue, BuiltInSourceGetsChannelSixteenAndOtherChannelsPassUnchanged)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    ASSERT_TRUE (p.pushPreviewMidi (queuedOn (16, 60)));
    ASSERT_TRUE (p.pushPreviewMidi (queuedOn (5, 62)));
    rig.run();
    const auto out = rig.output();
    EXPECT_TRUE (std::any_of (out.begin(), out.end(), [] (auto& m) { return same (m, queuedOn (16, 60)); }));
    EXPECT_TRUE (std::any_of (out.begin(), out.end(), [] (auto& m) { return same (m, queuedOn (5, 62)); }));
    EXPECT_TRUE (p.heldPreviewNotes.contains (60));
    // Only the channel 16 note is tracked as held; the one on channel 5 just passes through.
    EXPECT_FALSE (p.heldPreviewNotes.contains (62));
    EXPECT_GT (rig.peak(), 0.0f); // the preview voice sounds

    ASSERT_TRUE (p.pushPreviewMidi (juce::MidiMessage::allNotesOff (16)));
    rig.run();
    const auto out2 = rig.output();
    // Unlike with a hosted instrument, the all-off does appear in the output, still on channel 16,
    // and it clears the held notes as well.
    EXPECT_TRUE (std::any_of (out2.begin(), out2.end(), [] (auto& m) { return same (m, juce::MidiMessage::allNotesOff (16)); }));
    EXPECT_TRUE (p.heldPreviewNotes.empty());
}
