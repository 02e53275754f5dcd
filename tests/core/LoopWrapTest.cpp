// Playback round a loop, block by block: whatever the block size, the wrap happens on its own
// sample inside the block that holds it.
#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace loopwrap
{
using vt::test::ProcessorRig;

constexpr double rate = 48000.0;
constexpr double samplesPerBeat = rate / 2.0; // 120 BPM

enum class LoopKind
{
    rollLoop,    // the loop drawn in the roll, played internally
    playbackEnd, // no roll loop: internal playback wraps at the playback end
    hostPasses,  // the host plays on; its position wraps by the loop length while passes remain
    triggerHeld, // a held key plays a mono cue whose window is the loop, round and round
    triggerPoly, // the same cue held in a poly voice, which places each pass's copies itself
};

struct LoopCase
{
    LoopKind kind;
    double loopStart, loopEnd;
};

struct TimedEvent
{
    std::int64_t sample;
    juce::MidiMessage message;
};

constexpr int loopStartKey = 60; // starts on the loop's start
constexpr int acrossKey = 64;    // sounds across the loop's end
constexpr int atEndKey = 67;     // starts exactly on the loop's end

/** What the loop is played with. */
struct Playing
{
    OutputMode mode = OutputMode::mpe;
    bool withAtEndNote = true;
    bool hosted = false;
    /** Called before the first block, e.g. to switch the metronome on. */
    std::function<void (VeltrancioAudioProcessor&)> setUp = {};
};

/** Plays the loop from its start in blocks of `blockSize` until `length` samples have gone by,
    collecting what the host receives (or the hosted instrument is given) with each event's
    sample counted from the start, the audio (left channel), and each of the hosted
    instrument's process calls with its first sample counted from the start. */
struct PlayedLoop
{
    std::vector<TimedEvent> events;
    std::vector<float> audio;
    std::vector<vt::test::FakeInstrument::Call> calls;
};

PlayedLoop playLoop (const LoopCase& c, int blockSize, std::int64_t length, const Playing& playing)
{
    ProcessorRig rig (blockSize, rate);
    auto& p = *rig.processor;
    vt::test::FakeInstrument* instrument = playing.hosted ? &rig.hostInstrument() : nullptr;
    p.midiOutputMode.store ((int) playing.mode);
    p.sketchStore.addNote (loopStartKey, c.loopStart, 0.5);
    p.sketchStore.addNote (acrossKey, c.loopEnd - 0.5, 1.0);
    if (playing.withAtEndNote)
        p.sketchStore.addNote (atEndKey, c.loopEnd, 1.0);
    if (playing.setUp)
        playing.setUp (p);

    std::vector<juce::MidiMessage> firstInput;
    switch (c.kind)
    {
        case LoopKind::rollLoop:
            p.inRollLoopEnabled.store (true);
            p.inRollLoopStart.store (c.loopStart);
            p.inRollLoopEnd.store (c.loopEnd);
            p.toggleLocalPlayback (c.loopStart);
            break;
        case LoopKind::playbackEnd:
            p.inRollLoopEnabled.store (false);
            p.loopLengthBeats.store (c.loopEnd);
            p.toggleLocalPlayback (c.loopStart);
            break;
        case LoopKind::hostPasses:
            p.loopCount.store (4.0);
            p.loopLengthBeats.store (c.loopEnd);
            rig.head.playing = true;
            break;
        case LoopKind::triggerHeld:
        case LoopKind::triggerPoly:
        {
            TriggerCue cue;
            cue.anyKey = true;
            cue.beat = c.loopStart;
            cue.loopDur = c.loopEnd - c.loopStart;
            p.triggerCues = { cue };
            p.publishTriggerCues();
            p.playbackMode.store (1);
            p.triggerPolyMode.store (c.kind == LoopKind::triggerPoly ? 1 : 0);
            p.triggerLoopWhileHeld.store (true);
            firstInput.push_back (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100));
            break;
        }
    }

    PlayedLoop run;
    for (std::int64_t done = 0; done < length; done += blockSize)
    {
        rig.head.ppq = c.loopStart + (double) done / samplesPerBeat;
        if (instrument != nullptr)
            instrument->startGathering();
        rig.runWith (done == 0 ? firstInput : std::vector<juce::MidiMessage> {}, blockSize);
        for (const auto meta : instrument != nullptr ? instrument->gatheredMidi : rig.midi)
            run.events.push_back ({ done + meta.samplePosition, meta.getMessage() });
        if (instrument != nullptr)
            for (auto call : instrument->calls)
            {
                call.firstSample += (int) done;
                run.calls.push_back (call);
            }
        const float* left = rig.audio.getReadPointer (0);
        run.audio.insert (run.audio.end(), left, left + blockSize);
    }
    return run;
}

std::vector<std::int64_t> samplesOf (const PlayedLoop& run, int key, bool noteOn)
{
    std::vector<std::int64_t> at;
    for (const auto& e : run.events)
        if ((noteOn ? e.message.isNoteOn() : e.message.isNoteOff()) && e.message.getNoteNumber() == key)
            at.push_back (e.sample);
    return at;
}

const LoopCase loopCases[] = {
    { LoopKind::rollLoop, 1.0, 3.0 },
    { LoopKind::rollLoop, 0.5, 1.87 }, // 32880 samples long, not a whole number of beats
    { LoopKind::playbackEnd, 0.0, 3.0 },
    { LoopKind::hostPasses, 0.0, 2.0 },
    { LoopKind::triggerHeld, 1.0, 3.0 },
    { LoopKind::triggerHeld, 0.5, 1.87 },
    { LoopKind::triggerPoly, 0.5, 1.87 },
};
const int blockSizes[] = { 64, 128, 256, 512, 1024, 2048, 100, 333 };

// At every block size, in both output modes, for the internal loops and the host's, in the MIDI
// the host receives and in what a hosted instrument is given: the note sounding across the loop's
// end is released on the wrap's sample, the loop start's note starts again on that same sample,
// and the note starting on the loop's end never starts.
TEST (LoopWrap, TheWrapFallsOnItsOwnSampleInsideTheBlock)
{
    for (const auto& c : loopCases)
        for (const auto mode : { OutputMode::mpe, OutputMode::pitchWheel })
            for (const bool hosted : { false, true })
                for (const int blockSize : blockSizes)
                {
                    SCOPED_TRACE (testing::Message() << "loop kind " << (int) c.kind << ", mode " << (int) mode
                                                     << (hosted ? ", hosted" : "") << ", block " << blockSize);
                    const auto wrap = std::llround ((c.loopEnd - c.loopStart) * samplesPerBeat);
                    const auto run = playLoop (c, blockSize, wrap + 4096, { mode, true, hosted });

                    EXPECT_TRUE (samplesOf (run, atEndKey, true).empty());
                    const auto acrossOffs = samplesOf (run, acrossKey, false);
                    ASSERT_FALSE (acrossOffs.empty());
                    EXPECT_EQ (acrossOffs.front(), wrap);
                    const auto starts = samplesOf (run, loopStartKey, true);
                    ASSERT_EQ (starts.size(), 2u);
                    EXPECT_LE (starts[0], 1);
                    EXPECT_EQ (starts[1], wrap);
                    // Nothing from the second pass comes before the wrap.
                    EXPECT_EQ (samplesOf (run, acrossKey, true).size(), 1u);
                }
}

// A hosted instrument is told where it plays: each process call it gets begins at the position
// its first sample plays, and none runs across a wrap, so the call after one begins on the
// wrap's sample at the loop's start (an instrument following the transport restarts with it).
TEST (LoopWrap, AHostedInstrumentIsGivenThePositionOfEachStretch)
{
    for (const auto& c : loopCases)
        for (const int blockSize : blockSizes)
        {
            if (c.kind == LoopKind::triggerPoly)
                continue; // a poly voice loops its own copies: the transport runs on
            SCOPED_TRACE (testing::Message() << "loop kind " << (int) c.kind << ", block " << blockSize);
            const auto wrap = std::llround ((c.loopEnd - c.loopStart) * samplesPerBeat);
            const auto run = playLoop (c, blockSize, wrap + 4096, { OutputMode::mpe, true, true });
            ASSERT_FALSE (run.calls.empty());
            bool callAtWrap = false;
            for (const auto& call : run.calls)
            {
                const auto first = (std::int64_t) call.firstSample;
                EXPECT_NEAR (call.ppq, c.loopStart + (double) (first % wrap) / samplesPerBeat, 1e-6) << "call at " << first;
                EXPECT_FALSE (first < wrap && first + call.numSamples > wrap) << "call at " << first << " runs across the wrap";
                callAtWrap = callAtWrap || first == wrap;
            }
            EXPECT_TRUE (callAtWrap);
        }
}

namespace
{
/** A mono 48 kHz file two seconds long whose every sample differs: a ramp from 0 to 1. */
juce::File writeRampFile (const juce::File& folder)
{
    const auto file = folder.getChildFile ("ramp.wav");
    juce::AudioBuffer<float> audio (1, 2 * 48000);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, (float) i / (float) audio.getNumSamples());
    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return file;
}

bool scanned (const AudioScan& scan)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (scan.isScanning())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return scan.getReferenceSampleCount() > 0;
}
} // namespace

// With the sound source silent, the metronome's click and the reference audio play the pass
// after a wrap as they played the first, from the wrap's own sample on: the click for the
// loop's start begins on the wrap's sample, and the reference audio reads from the loop's
// start again there, not on past the loop's end up to the block's end.
TEST (LoopWrap, TheClickAndTheReferenceAudioStartAgainOnTheWrapsSample)
{
    const juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    folder.createDirectory();
    const auto ramp = writeRampFile (folder);

    struct Source
    {
        const char* name;
        std::function<void (VeltrancioAudioProcessor&)> setUp;
        std::int64_t compared; // samples compared from the wrap on
    };
    const Source sources[] = {
        { "metronome", [] (VeltrancioAudioProcessor& p) { p.metronomeEnabled.store (true); }, 4500 },
        { "reference audio",
          [&ramp] (VeltrancioAudioProcessor& p) {
              p.audioScan.startScan (ramp.getFullPathName(), 120.0, 0.0);
              ASSERT_TRUE (scanned (p.audioScan));
              p.audioScan.setReferencePlaybackOn (true);
              p.audioScan.setReferenceGain (0.5f);
          },
          4096 },
    };
    for (const auto& source : sources)
        for (const auto& c : loopCases)
            for (const int blockSize : { 64, 333, 512, 2048 })
            {
                if (c.kind == LoopKind::triggerPoly)
                    continue; // the transport runs on: clicks and reference audio follow it
                SCOPED_TRACE (testing::Message() << source.name << ", loop kind " << (int) c.kind << ", block " << blockSize);
                const auto wrap = std::llround ((c.loopEnd - c.loopStart) * samplesPerBeat);
                const auto run = playLoop (c, blockSize, wrap + source.compared, { OutputMode::mpe, true, false, [&] (VeltrancioAudioProcessor& p) {
                                               p.internalAudioEnabled.store (false);
                                               source.setUp (p);
                                           } });
                float heard = 0.0f, difference = 0.0f;
                for (std::int64_t i = 0; i < source.compared; ++i)
                {
                    heard = std::max (heard, std::abs (run.audio[(size_t) i]));
                    difference = std::max (difference, std::abs (run.audio[(size_t) (wrap + i)] - run.audio[(size_t) i]));
                }
                ASSERT_GT (heard, 0.01f);
                EXPECT_LT (difference, 1e-4f);
            }
    folder.deleteRecursively();
}

// The built-in synthesiser's output is the same, sample for sample, whether or not a note
// starts on the loop's end: nothing past the end sounds.
TEST (LoopWrap, TheSynthPlaysNothingOfANoteOnTheLoopEnd)
{
    for (const auto& c : loopCases)
        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE (testing::Message() << "loop kind " << (int) c.kind << ", block " << blockSize);
            const auto wrap = std::llround ((c.loopEnd - c.loopStart) * samplesPerBeat);
            const auto with = playLoop (c, blockSize, wrap + 4096, { OutputMode::mpe, true });
            const auto without = playLoop (c, blockSize, wrap + 4096, { OutputMode::mpe, false });
            ASSERT_EQ (with.audio.size(), without.audio.size());
            float held = 0.0f, difference = 0.0f;
            for (size_t i = 0; i < with.audio.size(); ++i)
            {
                held = std::max (held, std::abs (without.audio[i]));
                difference = std::max (difference, std::abs (with.audio[i] - without.audio[i]));
            }
            ASSERT_GT (held, 0.01f);
            EXPECT_EQ (difference, 0.0f);
        }
}
// Asked for the wrap after a wrap, the loop names the next one a loop length later, never the
// same one again (the block would look for it for ever), over thousands of passes of loops
// whose lengths have no exact binary form.
TEST (LoopStretches, EachWrapIsFollowedByTheNextOneALoopLater)
{
    const vt::LoopRun loops[] = { { 0.0, 1.37 }, { 0.5, 1.9 }, { 0.25, 0.35 }, { 1.0, 3.0 } };
    for (const auto& loop : loops)
    {
        const double length = loop.end - loop.start;
        double wrap = loop.nextWrapAfter (loop.start);
        EXPECT_EQ (wrap, loop.end);
        for (int pass = 1; pass < 2000; ++pass)
        {
            const double next = loop.nextWrapAfter (wrap);
            ASSERT_GT (next, wrap) << "loop " << loop.start << ".." << loop.end << ", pass " << pass;
            EXPECT_NEAR (next - wrap, length, 1e-9 * (1.0 + wrap)) << "pass " << pass;
            wrap = next;
        }
    }
}

// A loop far shorter than a block is not cut at each of its wraps: every cut restarts the
// sounding notes, and hundreds of them in one block would outgrow the block's MIDI buffers on
// the audio thread. A loop long enough is still cut at each wrap.
TEST (LoopStretches, ALoopOfAFewSamplesIsNotCutAtEachWrap)
{
    const int block = 2048;
    const double perSample = 1.0 / 22050.0; // beats a sample at 120 BPM, 44.1 kHz
    struct Case
    {
        double loopSamples;
        int stretches;
    };
    for (const auto& c : { Case { 4.0, 1 }, Case { 100.0, 1 }, Case { 512.0, 4 } })
    {
        SCOPED_TRACE (c.loopSamples);
        const vt::LoopRun loop { 0.0, c.loopSamples * perSample };
        int visits = 0;
        vt::forEachLoopStretch (loop, 0.25 * perSample, block * perSample, block, [&visits] (const vt::BlockStretch&) { ++visits; });
        EXPECT_EQ (visits, c.stretches);
    }
}
} // namespace loopwrap
