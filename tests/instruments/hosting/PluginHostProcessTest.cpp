/*
 * Renders blocks through PluginHost and checks both the sound and the MIDI that reaches the
 * instrument. Bundles go through the asynchronous load and its start-up mute, so most tests render
 * past the mute before they measure; their events are read back from the instrument's state.
 * RecordingInstrument goes in directly through loadInstrument, and a test can read its events from
 * the object itself. HostRig holds the buffers and clears the MIDI after each run, so an event
 * added beforehand reaches one block only.
 */
#include "HostingTestSupport.h"

#include "support/AllocationCounter.h"

#include <thread>

using namespace vt::test;

namespace
{
// The third entry carries the number of member channels. It is the one that differs in pitch wheel
// mode.
const juce::String mpeConfigurationHex[] = { "b06500", "b06406", "b0060f", "b0657f", "b0647f" };

/** Loads a test bundle into the rig and waits for it. */
void loadBundle (HostRig& rig, const char* sharedObject)
{
    const auto result = loadAndWait (rig.host, bundleOf (sharedObject).getFullPathName());
    // A fatal assertion in a helper returns from the helper only; the calling test carries on with
    // the failure recorded.
    ASSERT_TRUE (result.ok) << result.error;
}

/** Renders one second of the stereo output into a buffer. */
juce::AudioBuffer<float> renderSecond (HostRig& rig)
{
    juce::AudioBuffer<float> out (2, 48000);
    for (int at = 0; at < 48000; at += rig.block)
    {
        rig.run();
        // 48,000 is no multiple of 512: after 93 blocks 384 samples are wanted. The 94th block is
        // rendered whole and its last 128 samples are dropped, so the instrument ends slightly
        // ahead of the buffer.
        const int n = juce::jmin (rig.block, 48000 - at);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, at, rig.audio, c, 0, n);
    }
    return out;
}
} // namespace

TEST (PluginHostProcess, SilentForTwoSecondsThenPlaysTheNoteAndQueuedConfiguration)
{
    TempFolders folders;
    HostRig rig;
    loadBundle (rig, VT_TEST_VST3_PLAIN);
    auto* instrument = rig.host.getInstrument();
    ASSERT_NE (instrument, nullptr);

    int silentSamples = 0;
    // The mute of 96,000 samples is 187.5 blocks of 512, so 188 blocks or 96,256 samples stay
    // silent. The limit of 400 blocks ends the loop if no sound ever comes.
    for (int i = 0; i < 400; ++i)
    {
        // A note goes into every block, so silence can only come from the mute and not from having
        // nothing to play.
        rig.midi.addEvent (juce::MidiMessage::noteOn (2, 69, 1.0f), 0);
        rig.run();
        if (! rig.isSilent())
            break;
        silentSamples += rig.block;
    }
    // 2 × 48,000 samples of mute, rounded up to whole blocks.
    EXPECT_EQ (silentSamples, (2 * 48000 + rig.block - 1) / rig.block * rig.block);
    rig.host.unloadPlugin();

    loadBundle (rig, VT_TEST_VST3_PLAIN);
    // The earlier pointer went stale with the unload. The fresh instrument also starts with an
    // empty record and without the notes sent above.
    instrument = rig.host.getInstrument();
    // 200 blocks are 102,400 samples, enough to pass the mute and leave room for the five
    // configuration blocks.
    for (int i = 0; i < 200; ++i)
        rig.run();
    // The configuration waited through the mute and came first, one message in each of the
    // instrument's first five blocks.
    const auto received = recordedMidi (*instrument);
    ASSERT_GE (received.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (received[i].block, (int) i) << i;
        EXPECT_EQ (received[i].hex, mpeConfigurationHex[i]) << i;
    }
    EXPECT_EQ (parameterNamed (*instrument, "MPE Enable")->getValue(), 1.0f);

    // Note 69 on a member channel sounds at 440 Hz.
    rig.midi.addEvent (juce::MidiMessage::noteOn (2, 69, 1.0f), 0);
    auto out = renderSecond (rig);
    // The measurement skips the first 4,800 samples, so the start of the note does not disturb it.
    EXPECT_NEAR (estimateFrequency (out.getReadPointer (0, 4800), 40000, 48000.0), 440.0, 0.1);

    // A bend on another member channel leaves it; a full bend on its own channel moves it 2 semitones.
    rig.midi.addEvent (juce::MidiMessage::pitchWheel (3, 16383), 0);
    out = renderSecond (rig);
    EXPECT_NEAR (estimateFrequency (out.getReadPointer (0), 48000, 48000.0), 440.0, 0.1);
    rig.midi.addEvent (juce::MidiMessage::pitchWheel (2, 16383), 0);
    out = renderSecond (rig);
    // The highest wheel value, 16383, lies 8191 above the centre of 8192, so the bend falls just
    // short of two semitones. The expected pitch uses that fraction.
    EXPECT_NEAR (estimateFrequency (out.getReadPointer (0, 4800), 40000, 48000.0), 440.0 * std::pow (2.0, 2.0 / 12.0 * 8191.0 / 8192.0), 0.1);
}

TEST (PluginHostProcess, PitchWheelModeSendsNoMemberChannelsAndLeavesMpeEnableAlone)
{
    TempFolders folders;
    HostRig rig;
    // The mode is set before the load, because the load queues the configuration according to it.
    rig.outputMode.store (1);
    loadBundle (rig, VT_TEST_VST3_PLAIN);
    auto* instrument = rig.host.getInstrument();
    for (int i = 0; i < 200; ++i)
        rig.run();
    const auto received = recordedMidi (*instrument);
    ASSERT_GE (received.size(), 5u);
    EXPECT_EQ (received[2].hex, "b00600");
    EXPECT_EQ (parameterNamed (*instrument, "MPE Enable")->getValue(), 0.0f);
}

TEST (PluginHostProcess, ConfigurationClampsItsCountAndFitsABlockShorterThanItself)
{
    HostRig rig;
    rig.host.sendMpeConfiguration (15); // no instrument: nothing queued
    auto recorder = std::make_unique<RecordingInstrument>();
    // Ownership moves to the host on the next line. The reference stays usable for as long as the
    // host keeps this instrument.
    auto& inst = *recorder;
    ASSERT_TRUE (rig.host.loadInstrument (std::move (recorder)));
    rig.run();
    // The request made before there was an instrument was dropped, not held back for this one.
    EXPECT_TRUE (inst.received.empty());

    struct Case
    {
        int members;
        int expectedCc6;
        int blockLength;
    };
    // Counts are limited to 0 to 15, so 20 gives 15 and -3 gives 0. Blocks of 3 samples and 1
    // sample are shorter than the five messages, which works because each block takes one message.
    for (const auto& c : { Case { 20, 15, 512 }, Case { -3, 0, 512 }, Case { 7, 7, 3 }, Case { 15, 15, 1 } })
    {
        inst.received.clear();
        rig.host.sendMpeConfiguration (99); // replaced by the next call before any block
        rig.host.sendMpeConfiguration (c.members);
        for (int b = 0; b < 5; ++b)
            rig.run (c.blockLength);
        ASSERT_EQ (inst.received.size(), 5u) << c.members;
        const int controllers[] = { 101, 100, 6, 101, 100 };
        const int values[] = { 0, 6, c.expectedCc6, 127, 127 };
        for (size_t i = 0; i < 5; ++i)
        {
            const auto& m = inst.received[i].message;
            EXPECT_TRUE (m.isController() && m.getChannel() == 1) << i;
            EXPECT_EQ (m.getControllerNumber(), controllers[i]) << c.members << " " << i;
            EXPECT_EQ (m.getControllerValue(), values[i]) << c.members << " " << i;
            // In the block of one sample the only position that passes is 0.
            EXPECT_LT (inst.received[i].position, c.blockLength);
            EXPECT_EQ (inst.received[i].block - inst.received[0].block, (int) i);
        }
        rig.run();
        EXPECT_EQ (inst.received.size(), 5u); // sent once
    }
}

TEST (PluginHostProcess, ExtraOutputsFoldOntoLeftAndRight)
{
    TempFolders folders;
    struct Case
    {
        const char* bundle;
        int channels;
        float left, right; // test instrument: channel k carries (k + 1) / 10 of each note
    };
    // Channels 0, 2 and 4 go left and 1, 3 and 5 go right. Six outputs sum to 0.9 and 1.2, which
    // the gain of 0.5 turns into peaks of 0.45 and 0.6.
    for (const auto& c : { Case { VT_TEST_VST3_PLAIN, 2, 0.1f, 0.2f },
                           Case { VT_TEST_VST3_OUT3, 3, 0.1f + 0.3f, 0.2f },
                           Case { VT_TEST_VST3_OUT6, 6, 0.1f + 0.3f + 0.5f, 0.2f + 0.4f + 0.6f } })
    {
        HostRig rig;
        loadBundle (rig, c.bundle);
        EXPECT_EQ (rig.host.getPluginChannelCount(), c.channels);
        // No note sounds yet, so this ends by its block count: 190 blocks of 512, or 97,280
        // samples. The note follows afterwards so that the mute cannot swallow its start.
        rig.runPastMute();
        rig.midi.addEvent (juce::MidiMessage::noteOn (2, 69, 1.0f), 0);
        const auto out = renderSecond (rig);
        const float gain = 0.5f; // the instrument's default
        EXPECT_NEAR (out.getMagnitude (0, 0, 48000), c.left * gain, 0.002f) << c.channels;
        EXPECT_NEAR (out.getMagnitude (1, 0, 48000), c.right * gain, 0.002f) << c.channels;
    }
}

TEST (PluginHostProcess, ThreeOutputBusesAreAllEnabled)
{
    TempFolders folders;
    HostRig rig;
    loadBundle (rig, VT_TEST_VST3_BUS3);
    const auto log = folders.logLines().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("  [2b] Multi-bus: enabling all 3 output buses")) << log;
    auto* instrument = rig.host.getInstrument();
    ASSERT_EQ (instrument->getBusCount (false), 3);
    for (int b = 0; b < 3; ++b)
        EXPECT_TRUE (instrument->getBus (false, b)->isEnabled()) << b;
    EXPECT_EQ (rig.host.getPluginChannelCount(), 2); // counted before the buses were enabled
}

TEST (PluginHostProcess, HostBlockLongerThanPreparedIsSilentWhenPadded)
{
    HostRig rig (256);
    ASSERT_TRUE (rig.host.loadInstrument (std::make_unique<RecordingInstrument> ("Six", 6)));
    rig.run (256);
    EXPECT_NEAR (rig.audio.getSample (0, 10), 0.1f + 0.3f + 0.5f, 1.0e-6f);
    // 300 samples exceed the 256 the host was prepared for. With six outputs to fold, such a block
    // comes out silent, not partly filled.
    rig.run (300);
    EXPECT_TRUE (rig.isSilent());
}

// A stretch of the block is one call of the instrument: it writes the stretch's samples only
// (folding extra outputs there too) and gets the events inside the stretch, counted from its
// first sample.
TEST (PluginHostProcess, AStretchRendersOnlyItsSamplesWithItsOwnEvents)
{
    struct Case
    {
        int outputs;
        float left, right;
    };
    for (const auto& c : { Case { 2, 0.1f, 0.2f }, Case { 6, 0.1f + 0.3f + 0.5f, 0.2f + 0.4f + 0.6f } })
    {
        SCOPED_TRACE (c.outputs);
        HostRig rig;
        auto instrument = std::make_unique<RecordingInstrument> ("Stretch", c.outputs);
        auto& recorder = *instrument;
        ASSERT_TRUE (rig.host.loadInstrument (std::move (instrument)));
        rig.run();
        // Whatever the warm-up block delivered is dropped, so the record holds events of the
        // stretch alone.
        recorder.received.clear();

        // The instrument writes positive values only, so -1 marks samples that were not written.
        const float untouched = -1.0f;
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (rig.audio.getWritePointer (ch), untouched, rig.audio.getNumSamples());
        // The stretch starts at 100 and is 200 long, so it covers 100 to 299. The events at 150
        // and 299 arrive as 50 and 199, while those at 50 and 300 fall outside it.
        for (const int at : { 50, 150, 299, 300 })
            rig.midi.addEvent (juce::MidiMessage::noteOn (2, 60, 1.0f), at);
        rig.host.processStretch (rig.audio, rig.midi, 100, 200);

        std::vector<int> positions;
        for (const auto& e : recorder.received)
            positions.push_back (e.position);
        EXPECT_EQ (positions, (std::vector<int> { 50, 199 }));
        for (const int i : { 0, 99, 300, 511 })
            EXPECT_EQ (rig.audio.getSample (0, i), untouched) << i;
        for (const int i : { 100, 299 })
        {
            EXPECT_NEAR (rig.audio.getSample (0, i), c.left, 1.0e-6f) << i;
            EXPECT_NEAR (rig.audio.getSample (1, i), c.right, 1.0e-6f) << i;
        }
    }
}

TEST (PluginHostProcess, DiagnosticsLogBlocksOneTenHundredAndTwoHundredAfterANewName)
{
    TempFolders folders;
    HostRig rig;
    // Another name first, so the test instrument's name is new to the process.
    ASSERT_TRUE (rig.host.loadInstrument (std::make_unique<RecordingInstrument> ("Probe"), PluginHost::InsertMode::asLoadedPlugin));
    // One block has to run with the first name, so that the change to the test instrument's name
    // is noticed.
    rig.run();
    loadBundle (rig, VT_TEST_VST3_PLAIN);
    rig.runPastMute();
    // 300 blocks reach the last logged one, the two hundredth, even if counting began only now.
    for (int i = 0; i < 300; ++i)
        rig.run();
    // Pending log lines have to reach the file before it is read below.
    rig.host.flushLog();
    juce::StringArray diag;
    for (const auto& line : folders.logLines())
        if (line.contains ("[AUDIO-DIAG] plugin='VtTestSynth'"))
            diag.add (line);
    ASSERT_EQ (diag.size(), 4) << folders.logLines().joinIntoString ("\n");
    EXPECT_TRUE (diag[0].matchesWildcard ("??:??:??  [AUDIO-DIAG] plugin='VtTestSynth' midi_in=? rms=*.?????? channels=2 padded=no "
                                          "pluginMaxCh=2 samples=512 graphNodes=3 graphSuspended=no prepared=yes pluginNode=yes",
                                          false))
        << diag[0];
}

TEST (PluginHostProcess, BlocksAllocateNothingAfterTheFirst)
{
    TempFolders folders;
    HostRig rig;
    loadBundle (rig, VT_TEST_VST3_OUT6);
    rig.run();
    for (int i = 0; i < 200; ++i)
        rig.run(); // past the mute and the diagnostics lines
    // One note is played before counting starts, so that first-time work for a sounding note is
    // not counted.
    rig.midi.addEvent (juce::MidiMessage::noteOn (2, 60, 1.0f), 0);
    rig.run();
    AllocationCounter counter;
    for (int i = 0; i < 500; ++i)
    {
        rig.midi.addEvent (juce::MidiMessage::pitchWheel (2, 8192 + i), 3);
        // Every fiftieth round queues the configuration again, so that path is held to the same
        // rule.
        if (i % 50 == 0)
            rig.host.sendMpeConfiguration (15);
        // This calls the host directly because HostRig::run would clear the MIDI that the two
        // stretches below still need.
        rig.host.processBlock (rig.audio, rig.midi);
        // A block cut where the transport jumps: each stretch is a call of its own.
        rig.host.processStretch (rig.audio, rig.midi, 0, 3 + i % 200);
        // The cut moves from sample 3 to 202, and the two lengths always add up to the block. The
        // wheel event at sample 3 falls in the second stretch when the cut is at 3 and in the
        // first otherwise.
        rig.host.processStretch (rig.audio, rig.midi, 3 + i % 200, rig.block - 3 - i % 200);
        rig.midi.clear();
    }
    EXPECT_EQ (counter.count(), 0);
}

TEST (PluginHostProcess, LoadsAndUnloadsWhileTheAudioThreadRuns)
{
    TempFolders folders;
    HostRig rig;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // The thread has its own buffers and shares only the host and two atomics with the test, so
    // any clash comes from the host's own swapping of instruments.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, rig.block);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        while (! stop.load())
        {
            midi.addEvent (juce::MidiMessage::noteOn (2, 60, 1.0f), 0);
            rig.host.processBlock (buffer, midi);
            midi.clear();
            rig.host.setMappedParameter (0, 0.3f);
            ++blocks;
        }
    });
    for (int round = 0; round < 4; ++round)
    {
        const auto result = loadAndWait (rig.host, bundleOf (round % 2 == 0 ? VT_TEST_VST3_PLAIN : VT_TEST_VST3_OUT6).getFullPathName());
        EXPECT_TRUE (result.ok) << result.error;
        rig.host.sendMpeConfiguration (round);
        // Each round waits for more than 20 further blocks, which shows that the audio thread
        // still runs after the swap. Four rounds of at least 21 give 84, above the 80 checked at
        // the end.
        const int seen = blocks.load();
        EXPECT_TRUE (pumpUntil ([&] { return blocks.load() > seen + 20; }, 10000));
        if (round % 2 == 1)
            rig.host.unloadPlugin();
        ASSERT_TRUE (rig.host.loadInstrument (std::make_unique<RecordingInstrument> ("Between", 3)));
    }
    stop.store (true);
    // The thread uses locals of this test by reference, so it must finish before they are
    // destroyed.
    audio.join();
    EXPECT_GT (blocks.load(), 80);
}

TEST (PluginHostProcess, AnOfflineRenderPreparesOnTheMessageThreadAndItsWorkerRendersThroughTheGraph)
{
    TempFolders folders;
    HostRig rig (256);
    loadBundle (rig, VT_TEST_VST3_OUT6);
    auto* instrument = rig.host.getInstrument();
    ASSERT_NE (instrument, nullptr);

    // The render prepares at its own rate here, on the message thread; its worker only renders,
    // and its first block sounds although the start-up mute of the load has not run out.
    rig.host.prepareToPlay (44100.0, 1024);
    std::thread worker ([&]
    {
        juce::AudioBuffer<float> audio (2, 1024);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (2, 69, 1.0f), 0);
        rig.host.processOfflineBlock (audio, midi);
        // Six outputs at 0.1 .. 0.6 of the gain fold onto left (0, 2, 4) and right (1, 3, 5).
        const float left = audio.getMagnitude (0, 0, 1024), right = audio.getMagnitude (1, 0, 1024);
        // The ratio below means nothing for silence, so the sound is checked first. The ratio
        // itself, 1.2 / 0.9, does not depend on gain or on how far the note has risen.
        EXPECT_GT (left, 0.01f);
        EXPECT_NEAR (right / left, (0.2f + 0.4f + 0.6f) / (0.1f + 0.3f + 0.5f), 0.01f);
    });
    // The worker has to be done before the instrument's state is read, so that reading and
    // rendering do not overlap.
    worker.join();
    const auto message = currentThreadHex();
    const auto prepared = preparations (*instrument);
    ASSERT_FALSE (prepared.empty());
    EXPECT_EQ (prepared.back().rate, 44100.0);
    // This covers the preparation made by the load as well as the one for the render.
    for (const auto& p : prepared)
        EXPECT_EQ (p.thread, message) << p.rate;

    // Back at the live rate the start-up mute still silences the live blocks it had left.
    rig.host.prepareToPlay (48000.0, 256);
    // A note is sent so that the silence proves the mute: the offline block has not used it up.
    rig.midi.addEvent (juce::MidiMessage::noteOn (2, 72, 1.0f), 0);
    rig.run();
    EXPECT_TRUE (rig.isSilent());
    EXPECT_EQ (preparations (*instrument).back().rate, 48000.0);
}
