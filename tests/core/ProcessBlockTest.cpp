/*
 * Drives the processor one audio block at a time through a test rig and checks what comes out. A
 * test sets the rig's fake host position, tempo and play state, stores settings or requests in the
 * processor's own members, then runs a block. It then reads the rig's MIDI and audio buffers and
 * the processor's members. The rig's MIDI output holds the latest block alone, so anything spread
 * over several blocks has to be collected after each run. Requests such as stop and panic are
 * flags that a later block consumes, so their effect shows after the next run.
 */
#include "ProcessorTestRig.h"

#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

using vt::test::ProcessorRig;

namespace
{
// A cc of -1 makes the lane send pitch bend. The value climbs from 0 to 1 over slopeEnd beats, so
// a slope that outlasts the block gives a new value at each sampling point.
CCLane bendLane (int id, double slopeEnd)
{
    CCLane lane;
    lane.id = id;
    lane.cc = -1;
    lane.ch = 16;
    lane.CCP = { PitchPoint (0.0, 0.0), PitchPoint (slopeEnd, 1.0) };
    return lane;
}

// With no points the lane holds defVal throughout, so there is one value to send and anything
// further would be a repeat.
CCLane constantLane (int id, int cc, double value)
{
    CCLane lane;
    lane.id = id;
    lane.cc = cc;
    lane.ch = 2;
    lane.CCP.clear();
    lane.defVal = value;
    return lane;
}

int countIf (const std::vector<juce::MidiMessage>& out, const std::function<bool (const juce::MidiMessage&)>& pred)
{
    return (int) std::count_if (out.begin(), out.end(), pred);
}
} // namespace

TEST (ProcessBlock, HostPositionFollowsLoopStartAndLoopCount)
{
    struct Case
    {
        // loopStartBar counts bars from 1, so with four beats to a bar, bar 2.0 is beat 4.
        // expectedStart is the position in the sketch at the start of the block.
        double ppq, loopStartBar, loopCount, loopLength, expectedStart;
    };
    // The loop's start beat is taken off first. While the passes last the rest wraps by the loop
    // length; after them (loopCount - 1) x length is taken off instead. For the last row: 14 - 4 =
    // 10, the passes cover 2.5 x 4 = 10 beats, so they are over, and 10 - 1.5 x 4 = 4.
    const Case cases[] = {
        { 10.0, 2.0, 2.0, 4.0, 2.0 }, // 10 - 4 = 6, wrapped by 4
        { 10.0, 2.0, 1.0, 4.0, 6.0 }, // one pass: no wrap
        { 2.0, 2.0, 2.0, 4.0, -2.0 }, // before the loop start: no wrap
        { 10.0, 1.0, 3.0, 0.0, 10.0 }, // no loop length
        { 11.0, 1.0, 3.0, 4.0, 3.0 },  // three passes: the third plays 8..12 as 0..4
        { 13.0, 1.0, 3.0, 4.0, 5.0 },  // after them the sketch runs on past its end
        { 13.0, 2.0, 2.5, 4.0, 1.0 },  // 9 beats in: the half third pass
        { 14.0, 2.0, 2.5, 4.0, 4.0 },  // 10 beats in: the passes are over
    };
    for (const auto& c : cases)
    {
        ProcessorRig rig;
        auto& p = *rig.processor;
        rig.head.playing = true;
        rig.head.ppq = c.ppq;
        p.loopStartBar.store (c.loopStartBar);
        p.loopCount.store (c.loopCount);
        p.loopLengthBeats.store (c.loopLength);
        rig.run();
        EXPECT_DOUBLE_EQ (p.playHead.ppqPosition, c.expectedStart) << c.ppq << " " << c.loopCount;
        // The host's own position is published as it came, without the loop mapping.
        EXPECT_EQ (p.hostPpqPosition.load(), c.ppq);
        EXPECT_TRUE (p.hostIsPlaying.load());
    }
}

// Two positions are checked here: playHead.ppqPosition is where the block just rendered began, and
// internalPlayhead is where the next one will begin.
TEST (ProcessBlock, InternalPlaybackWrapsAtTheInRollLoop)
{
    ProcessorRig rig (4800); // 0.1 s at 120 BPM: 0.2 beats
    auto& p = *rig.processor;
    p.inRollLoopEnabled.store (true);
    p.inRollLoopStart.store (4.0);
    p.inRollLoopEnd.store (8.0);
    p.toggleLocalPlayback (7.9);
    rig.run (4800);
    EXPECT_DOUBLE_EQ (p.playHead.ppqPosition, 7.9); // the block itself spans [7.9, 8.1)
    // 7.9 + 0.2 = 8.1 passes the loop end at 8, so the loop's length of 4 is taken off. The wrap
    // comes after the block, which is why the block itself still started at 7.9.
    EXPECT_NEAR (p.internalPlayhead.load(), 4.1, 1e-9);
    rig.run (4800);
    EXPECT_NEAR (p.playHead.ppqPosition, 4.1, 1e-9);

    // Without an in-roll loop the playback end wraps.
    p.inRollLoopEnabled.store (false);
    // The playhead now stands at 4.3, already past this end; the wrap still takes off a single
    // length once the block has advanced it.
    p.loopLengthBeats.store (4.2);
    rig.run (4800);
    EXPECT_NEAR (p.internalPlayhead.load(), 0.3, 1e-9); // 4.3 + 0.2 wrapped by 4.2
}

TEST (ProcessBlock, TempoComesFromTheHostAndNonPositiveTemposAreIgnored)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    rig.head.bpm = 90.0;
    rig.run();
    EXPECT_EQ (p.hostBpm.load(), 90.0);
    EXPECT_EQ (p.playHead.bpm, 90.0);

    // NaN needs its own case because it compares false with everything: a test for bpm <= 0 would
    // let it through.
    for (const double bad : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN() })
    {
        rig.head.bpm = bad;
        rig.run();
        EXPECT_EQ (p.hostBpm.load(), 90.0);
        EXPECT_EQ (p.playHead.bpm, 90.0);
    }

    rig.head.reportsTempo = true;
    rig.head.bpm = 90.0;
    rig.head.reportsPosition = false; // no position: PPQ 0, stopped, last tempo
    rig.head.ppq = 33.0;
    rig.head.playing = true;
    rig.run();
    EXPECT_EQ (p.hostPpqPosition.load(), 0.0);
    EXPECT_FALSE (p.hostIsPlaying.load());
    EXPECT_EQ (p.hostBpm.load(), 90.0);
}

// A block of no samples discards the incoming MIDI but consumes no request and moves no playhead.
// The panic waits for the next block that has samples.
TEST (ProcessBlock, ZeroSampleBlockRendersNothingAndKeepsRequests)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.toggleLocalPlayback (2.0);
    p.panicRequested.store (true);
    rig.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    rig.render (0);
    EXPECT_TRUE (rig.midi.isEmpty());
    EXPECT_TRUE (p.panicRequested.load());
    // Local playback is on, but zero samples are zero beats.
    EXPECT_EQ (p.internalPlayhead.load(), 2.0);
    rig.run();
    EXPECT_FALSE (p.panicRequested.load());
}

// The sampling step is the block length over eight, but at least one sample: 512 samples give a
// step of 64, while 5 samples give five points rather than eight.
TEST (ProcessBlock, LanesAreSampledUpToEightTimesAndSentOnlyOnChange)
{
    {
        ProcessorRig rig;
        auto& p = *rig.processor;
        // At 120 BPM 512 samples are about 0.021 beats, so the 0.05-beat slope is still climbing
        // at the last point and none of the eight values is dropped as unchanged.
        p.sketchStore.setLanes ({ bendLane (1, 0.05) });
        rig.head.playing = true;
        rig.run();
        std::vector<int> positions;
        for (const auto meta : rig.midi)
            if (meta.getMessage().isPitchWheel() && meta.getMessage().getChannel() == 16)
                positions.push_back (meta.samplePosition);
        EXPECT_EQ (positions, (std::vector<int> { 0, 64, 128, 192, 256, 320, 384, 448 }));
    }
    {
        ProcessorRig rig (5);
        auto& p = *rig.processor;
        // One sample is about 0.00004 beats, or 0.4 % of this slope, which is still dozens of
        // steps of the 14-bit bend value, so neighbouring samples differ.
        p.sketchStore.setLanes ({ bendLane (1, 0.01) });
        rig.head.playing = true;
        rig.run (5);
        std::vector<int> positions;
        for (const auto meta : rig.midi)
            if (meta.getMessage().isPitchWheel() && meta.getMessage().getChannel() == 16)
                positions.push_back (meta.samplePosition);
        EXPECT_EQ (positions, (std::vector<int> { 0, 1, 2, 3, 4 }));
    }
}

TEST (ProcessBlock, ConstantLaneIsSentOnceUntilAStopResetsIt)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.sketchStore.setLanes ({ constantLane (7, 11, 0.5) });
    rig.head.playing = true;
    const auto isExpression = [] (const juce::MidiMessage& m) { return m.isController() && m.getControllerNumber() == 11; };

    rig.run();
    auto out = rig.output();
    // The lane is sampled several times in the block, but the repeats are dropped because the
    // value has not changed.
    ASSERT_EQ (countIf (out, isExpression), 1);
    const auto lane = *std::find_if (out.begin(), out.end(), isExpression);
    EXPECT_EQ (lane.getChannel(), 2);
    // 0.5 x 127 = 63.5, and the fraction is cut off rather than rounded up.
    EXPECT_EQ (lane.getControllerValue(), 63);
    rig.run();

    EXPECT_EQ (countIf (rig.output(), isExpression), 0);

    // Stopping and restarting the transport alone does not resend it.
    rig.head.playing = false;
    rig.run();
    rig.head.playing = true;
    rig.run();
    EXPECT_EQ (countIf (rig.output(), isExpression), 0);

    // A stop request outside trigger mode forgets what was sent.
    p.stopRequested.store (true);
    // The first block handles the stop and forgets the sent values; the second sends the lane
    // again, and it is the second one's output that is counted.
    rig.run();
    rig.run();
    EXPECT_EQ (countIf (rig.output(), isExpression), 1);
}

// Bars have four beats here, so beats 4 and 8 are accented and beat 5 is not. The click belongs to
// the whole beat the block falls in: a first block at 8.5 still starts beat 8's click, from its
// first sample.
TEST (ProcessBlock, MetronomeClicksAccentOnBarsAtGainOneAndAHalf)
{
    struct Case
    {
        double ppq;
        bool accent;
    };
    for (const auto& c : { Case { 4.02, true }, Case { 5.0, false }, Case { 8.5, true } })
    {
        ProcessorRig rig;
        auto& p = *rig.processor;
        p.metronomeEnabled.store (true);
        rig.head.playing = true;
        rig.head.ppq = c.ppq;
        rig.run();
        const auto& clip = c.accent ? p.accentClick : p.normalClick;
        // The clip must outlast the block, or the comparison below would read past its end.
        ASSERT_GT (clip.getNumSamples(), 512);
        for (int i = 0; i < 512; i += 37)
        {
            EXPECT_NEAR (rig.audio.getSample (0, i), 1.5f * clip.getSample (0, i), 1e-4) << c.ppq << " @" << i;
            // The right output is compared with the clip's channel 0 as well: one channel of the
            // clip feeds both sides.
            EXPECT_NEAR (rig.audio.getSample (1, i), 1.5f * clip.getSample (0, i), 1e-4);
        }
    }

    // Within the same beat nothing new starts; the running click continues.
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.metronomeEnabled.store (true);
    rig.head.playing = true;
    rig.head.ppq = 3.0;
    rig.run();
    // 3.9 is still beat 3, so the click that began at 3.0 plays on: two blocks of 512 samples
    // leave it at 1024. A position of -1 means that no click is running.
    rig.head.ppq = 3.9;
    rig.run();
    EXPECT_EQ (p.accentClickPosition, -1);
    EXPECT_EQ (p.normalClickPosition, 1024);
    rig.head.playing = false;
    rig.run();
    // A stop resets the remembered beat, so it no longer holds back a click for beat 3.
    EXPECT_EQ (p.lastClickBeat, -1);
}

// The order is fixed: the engine's own messages, note-offs for held previews, note-offs for held
// input, then all-sound-off (120) and all-notes-off (123) on each channel. These must reach the
// MIDI buffer although MIDI output is off, since a receiver may still be holding the notes.
TEST (ProcessBlock, PanicEndsEverythingInOrderEvenWithMidiOutputOff)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    ASSERT_TRUE (p.pushPreviewMidi (juce::MidiMessage::noteOn (16, 60, (juce::uint8) 80)));
    ASSERT_TRUE (p.pushPreviewMidi (juce::MidiMessage::noteOn (16, 64, (juce::uint8) 80)));
    rig.runWith ({ juce::MidiMessage::noteOn (3, 60, (juce::uint8) 90) });
    ASSERT_EQ (p.heldPreviewNotes.size(), 2);
    // Held input notes are keyed by channel and note, (channel << 8) | note, so the same note held
    // on two channels makes two entries.
    ASSERT_TRUE (p.heldInputNotes.contains ((3 << 8) | 60));

    p.midiOutputEnabled.store (false);
    p.panicRequested.store (true);
    rig.runWith ({});
    const auto out = rig.output();

    std::vector<juce::MidiMessage> expected;
    // Each preview note is released on channel 16 and on channel 2, lowest note first.
    for (int note : { 60, 64 })
    {
        expected.push_back (juce::MidiMessage::noteOff (16, note, (juce::uint8) 0));
        expected.push_back (juce::MidiMessage::noteOff (2, note, (juce::uint8) 0));
    }
    expected.push_back (juce::MidiMessage::noteOff (3, 60, (juce::uint8) 0));
    for (int ch = 1; ch <= 16; ++ch)
    {
        expected.push_back (juce::MidiMessage::controllerEvent (ch, 120, 0));
        expected.push_back (juce::MidiMessage::controllerEvent (ch, 123, 0));
    }
    ASSERT_GE (out.size(), expected.size());
    // The engine may send any number of messages first, so the expected list is matched against
    // the end of the output: 2 x 2 + 1 + 16 x 2 = 37 messages.
    const size_t engineCount = out.size() - expected.size();
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& got = out[engineCount + i];
        ASSERT_EQ (got.getRawDataSize(), expected[i].getRawDataSize()) << i;
        // Comparing raw bytes also catches a note-off sent as a note-on with velocity 0, which
        // isNoteOff() would accept by default.
        EXPECT_EQ (0, std::memcmp (got.getRawData(), expected[i].getRawData(), (size_t) got.getRawDataSize())) << i;
    }
    for (const auto meta : rig.midi)
        EXPECT_EQ (meta.samplePosition, 0);
    EXPECT_TRUE (p.heldPreviewNotes.empty());
    EXPECT_TRUE (p.heldInputNotes.empty());
    EXPECT_FALSE (p.panicRequested.load());
}

TEST (ProcessBlock, MidiGoesToExactlyOneSourceAndToTheHostOnlyWhenAsked)
{
    const auto noteOn = juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100);

    // Hosted instrument: it renders, the built-in synthesiser stays silent.
    {
        ProcessorRig rig;
        auto& p = *rig.processor;
        auto& inst = rig.hostInstrument();
        rig.runWith ({ noteOn });
        EXPECT_EQ (inst.blocks, 1);
        EXPECT_EQ (inst.lastMidi.getNumEvents(), 1);
        EXPECT_FLOAT_EQ (rig.audio.getSample (0, 100), 0.25f);
        EXPECT_FALSE (p.builtInSynth.isKeyHeld (60));
        EXPECT_EQ (rig.output().size(), 1u); // passed on to the host too, untouched by the instrument

        p.internalAudioEnabled.store (false);
        rig.runWith ({ juce::MidiMessage::noteOff (2, 60) });
        // With internal audio off the instrument is not called at all, so its count stays at 1,
        // while the note-off still goes out to the host.
        EXPECT_EQ (inst.blocks, 1);
        EXPECT_EQ (rig.peak(), 0.0f);
        EXPECT_EQ (rig.output().size(), 1u);
    }
    // Built-in synthesiser.
    {
        ProcessorRig rig;
        auto& p = *rig.processor;
        rig.runWith ({ noteOn });
        EXPECT_GT (rig.peak(), 0.0f);
        EXPECT_EQ (rig.output().size(), 1u);

        p.midiOutputEnabled.store (false);
        // No new MIDI arrives: the note from the block before is still held and keeps sounding,
        // and the empty buffer shows that turning MIDI output off does not silence the
        // synthesiser.
        rig.runWith ({});
        EXPECT_GT (rig.peak(), 0.0f);
        EXPECT_TRUE (rig.midi.isEmpty());

        p.outputMuted.store (true);
        rig.runWith ({});
        EXPECT_EQ (rig.peak(), 0.0f);
    }
    // Sampler mode: the sampler (without a sample) plays, not the synthesiser.
    {
        ProcessorRig rig;
        auto& p = *rig.processor;
        p.useSamplerMode.store (true);
        rig.runWith ({ noteOn });
        EXPECT_EQ (rig.peak(), 0.0f);
        EXPECT_FALSE (p.builtInSynth.isKeyHeld (60));
    }
    // No source: silent, and the input is not passed to the host.
    {
        ProcessorRig rig;
        auto& p = *rig.processor;
        p.useBuiltInSynth.store (false);
        rig.runWith ({ noteOn });
        EXPECT_EQ (rig.peak(), 0.0f);
        EXPECT_TRUE (rig.midi.isEmpty());
    }
}

TEST (ProcessBlock, SwitchingOutputOffReleasesSoundingNotesOnce)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    // Eight beats are far longer than the test plays, so the note-off below can come from
    // switching the output off and not from the note's end.
    p.sketchStore.addNote (62, 0.0, 8.0);
    rig.head.playing = true;
    rig.run();
    const auto isNoteOn = [] (const juce::MidiMessage& m) { return m.isNoteOn() && m.getNoteNumber() == 62; };
    const auto isNoteOff = [] (const juce::MidiMessage& m) { return m.isNoteOff() && m.getNoteNumber() == 62; };
    ASSERT_EQ (countIf (rig.output(), isNoteOn), 1);
    EXPECT_GT (rig.peak(), 0.0f);

    ASSERT_TRUE (p.pushPreviewMidi (juce::MidiMessage::noteOn (16, 70, (juce::uint8) 80)));
    p.outputEnabled.store (false);
    rig.head.ppq = 0.1;
    rig.run();
    EXPECT_EQ (countIf (rig.output(), isNoteOff), 1);
    EXPECT_EQ (rig.peak(), 0.0f);

    rig.head.ppq = 0.2;
    rig.run();
    // The release happens once, in the first block after the switch; later blocks send nothing
    // although the transport is still inside the note.
    EXPECT_TRUE (rig.midi.isEmpty());
    EXPECT_EQ (rig.peak(), 0.0f);

    // Queued previews were dropped: turning output back on starts with an empty queue.
    p.outputEnabled.store (true);
    rig.head.playing = false;
    rig.run();
    EXPECT_EQ (countIf (rig.output(), [] (const juce::MidiMessage& m) { return m.getChannel() == 16; }), 0);
}

TEST (ProcessBlock, StopRequestEndsTheBlockAfterTheInstrumentRendered)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    auto& inst = rig.hostInstrument();
    p.stopRequested.store (true);
    rig.runWith ({ juce::MidiMessage::noteOn (4, 50, (juce::uint8) 100) });
    EXPECT_EQ (inst.blocks, 1);
    // The host's input reached the instrument after the engine's all-off messages.
    ASSERT_GT (inst.lastMidi.getNumEvents(), 0);
    juce::MidiMessage last;
    for (const auto meta : inst.lastMidi)
        last = meta.getMessage();
    // Had the all-off messages come after the input, they would have cut the new note at once.
    EXPECT_TRUE (last.isNoteOn());
    EXPECT_FALSE (p.stopRequested.load());
}

TEST (ProcessBlock, SuspendedBlocksAreSilentAndLeaveOneBreadcrumb)
{
    const juce::TemporaryFile root;
    root.getFile().createDirectory();
    // Sends the log to a temporary folder, so the line counts below start from an empty log. It is
    // declared before the rig and therefore outlives it.
    const vt::platform::ScopedFolderOverride folders (root.getFile());

    ProcessorRig rig;
    auto& p = *rig.processor;
    p.suspendProcessing (true);
    ASSERT_TRUE (p.pushPreviewMidi (juce::MidiMessage::noteOn (16, 60, (juce::uint8) 80)));
    for (int i = 0; i < 3; ++i)
    {
        rig.runWith ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
        EXPECT_TRUE (rig.midi.isEmpty());
        EXPECT_EQ (rig.peak(), 0.0f);
    }
    EXPECT_TRUE (p.processingSuspended.load());
    EXPECT_EQ (p.previewRing.size(), 1); // previews wait

    // Blocks only queue their breadcrumbs; they have to be flushed before the log file can be
    // read.
    p.flushBreadcrumbs();
    juce::StringArray lines;
    lines.addLines (BreadcrumbLog::getLogFile().loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].endsWith ("  [DIAG] processBlock bailing: bypassed=true (isSuspended=YES, bypassParam=no)")) << lines[0];

    // The route breadcrumb: first, tenth and hundredth block after a change of plug-in presence.
    p.suspendProcessing (false);
    rig.hostInstrument();
    for (int i = 0; i < 120; ++i)
        rig.run();
    p.flushBreadcrumbs();
    lines.clear();
    lines.addLines (BreadcrumbLog::getLogFile().loadFileAsString());
    lines.removeEmptyStrings();
    // One line from the suspended blocks plus the route lines of blocks 1, 10 and 100 makes four.
    ASSERT_EQ (lines.size(), 4);
    EXPECT_TRUE (lines[1].contains ("[ROUTE-DIAG] hasPlugin=yes wantAudio=yes wantMidiOut=yes outputEnabled=yes isSuspended=no dawBypassed=no"));
}

TEST (ProcessBlock, SketchNotesPlayAsMpeWithBendsAndSound)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    NoteData note;
    note.nn = 60;
    note.start = 0.0;
    note.len = 2.0;
    note.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 2.0) };
    p.sketchStore.insertNote (note);
    rig.head.playing = true;

    bool sawConfiguration = false, sawMemberNoteOn = false, sawBend = false;
    float peak = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        rig.head.ppq = block * 512.0 / 48000.0 * 2.0;
        rig.run();
        peak = std::max (peak, rig.peak());
        for (const auto& m : rig.output())
        {
            // Controller 6 on channel 1 is the data entry that completes the MPE configuration
            // message; the notes themselves go out on member channels 2 to 15.
            sawConfiguration |= m.isController() && m.getChannel() == 1 && m.getControllerNumber() == 6;
            sawMemberNoteOn |= m.isNoteOn() && m.getChannel() >= 2 && m.getChannel() <= 15;
            sawBend |= m.isPitchWheel() && m.getChannel() >= 2 && m.getChannel() <= 15 && m.getPitchWheelValue() != 8192;
        }
    }
    EXPECT_TRUE (sawConfiguration);
    EXPECT_TRUE (sawMemberNoteOn);
    EXPECT_TRUE (sawBend);
    EXPECT_GT (peak, 0.01f);
}

TEST (ProcessBlock, OscilloscopeCaptureFollowsOutputAndMemberPitches)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.captureEnabled.store (true);
    rig.runWith ({ juce::MidiMessage::noteOn (3, 69, (juce::uint8) 100), juce::MidiMessage::noteOn (4, 81, (juce::uint8) 100) });
    EXPECT_EQ (p.captureWriteLeft.load(), 512);
    EXPECT_EQ (p.captureWriteRight.load(), 512);
    EXPECT_FLOAT_EQ (p.captureRingLeft[100], rig.audio.getSample (0, 100));
    EXPECT_NEAR (p.captureMinFrequency.load(), 440.0f, 0.01f);
    EXPECT_NEAR (p.captureMaxFrequency.load(), 880.0f, 0.01f);

    // 4096 / 12 is integer division, 341, so the bend is 341 / 8192 x 48 = 1.998 semitones and not
    // quite 2. The expected value below uses the same division to match it. Releasing channel 4
    // leaves one pitch, so the lowest and highest meet.
    rig.runWith ({ juce::MidiMessage::pitchWheel (3, 8192 + 4096 / 12), juce::MidiMessage::noteOff (4, 81) });
    // Bend in semitones: (w - 8192) / 8192 x the 48-semitone member range.
    const float bend = (float) (4096 / 12) / 8192.0f * 48.0f;
    EXPECT_NEAR (p.captureNoteFrequency.load(), 440.0f * std::pow (2.0f, bend / 12.0f), 0.01f);
    EXPECT_NEAR (p.captureMaxFrequency.load(), p.captureMinFrequency.load(), 1e-3f);
}

TEST (ProcessBlock, StopInTriggerModeResetsTheVoicesAndTheBlockContinues)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.playbackMode.store (1);
    // The state of a playing trigger is set by hand: key 60 held and mapped to voice 2. The stop
    // has to clear the voice, its published view, the held keys and the map together, where 255
    // means no voice and -1 no cue.
    p.triggerVoices[2].active = true;
    p.triggerVoiceViews[2].active.store (true);
    p.heldTriggerKeys.set (60, 0);
    p.heldTriggerKeyCount.store (1);
    p.triggerActive.store (true);
    p.monoCueIndex = 0;
    p.noteToVoice[60] = 2;
    p.metronomeEnabled.store (true);
    p.localPlayActive.store (true); // trigger playback runs on the internal playhead
    p.stopRequested.store (true);
    rig.run();

    EXPECT_FALSE (p.triggerVoices[2].active);
    EXPECT_FALSE (p.triggerVoiceViews[2].active.load());
    EXPECT_TRUE (p.heldTriggerKeys.empty());
    EXPECT_EQ (p.heldTriggerKeyCount.load(), 0);
    EXPECT_FALSE (p.triggerActive.load());
    EXPECT_EQ (p.monoCueIndex, -1);
    EXPECT_EQ (p.noteToVoice[60], 255);
    // The block went on: the metronome clicked on beat 0.
    EXPECT_EQ (p.lastClickBeat, 0);
}

TEST (ProcessBlock, LeftoverTriggerKeysAreClearedOutsideTriggerMode)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.heldTriggerKeys.set (62, 1);
    p.heldTriggerKeyCount.store (1);
    p.triggerActive.store (true);
    rig.run();
    EXPECT_TRUE (p.heldTriggerKeys.empty());
    EXPECT_FALSE (p.triggerActive.load());
    const auto out = rig.output();
    EXPECT_EQ (countIf (out, [] (const juce::MidiMessage& m) { return m.isController() && m.getChannel() == 1 && m.getControllerNumber() == 123; }), 1);
    // The first block cleared the leftover keys, so the all-notes-off is not repeated.
    rig.run();
    EXPECT_EQ (countIf (rig.output(), [] (const juce::MidiMessage& m) { return m.isController() && m.getControllerNumber() == 123; }), 0);
}
