/*
 * Plays a generated WAV file through the processor in two ways: as reference audio placed by the
 * host's position, and as the sampler's sample. The file holds one constant level and then
 * another, so a single output sample tells which part is sounding. The scan runs in the
 * background, so the first test waits for it before running blocks.
 */
#include "ProcessorTestRig.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <chrono>
#include <thread>

using vt::test::ProcessorRig;

namespace
{
/** A mono 48 kHz file: 0.2 for its first two seconds, 0.6 for the next two. */
juce::File writeStepFile (const juce::File& folder)
{
    const auto file = folder.getChildFile ("step.wav");
    juce::AudioBuffer<float> audio (1, 4 * 48000);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, i < 2 * 48000 ? 0.2f : 0.6f);
    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));
    // The writer owns the stream once it has been created, so the smart pointer lets go of it to
    // avoid deleting it twice.
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return file;
}

// Tests the condition before the clock, so one already met returns at once; gives up after 20
// seconds.
bool waitUntil (const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}
} // namespace

TEST (ProcessorAnalysisSources, ReferenceAudioPlaysInTimeWithTheHost)
{
    const juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    folder.createDirectory();
    const auto file = writeStepFile (folder);

    ProcessorRig rig;
    auto& scan = rig.processor->audioScan;
    scan.startScan (file.getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (waitUntil ([&] { return ! scan.isScanning(); }));
    ASSERT_EQ (scan.getReferenceSampleCount(), 4 * 48000);

    rig.head.playing = true;
    rig.head.ppq = 1.0; // half a second in: 0.2
    rig.run();
    EXPECT_EQ (rig.peak(), 0.0f) << "reference playback is off";

    scan.setReferencePlaybackOn (true);
    scan.setReferenceGain (0.5f);
    rig.run();
    // 0.2 from the file times the gain of 0.5 is 0.1, on both sides although the file is mono.
    EXPECT_NEAR (rig.audio.getSample (0, 100), 0.1f, 1e-3f);
    EXPECT_NEAR (rig.audio.getSample (1, 100), 0.1f, 1e-3f);

    rig.head.ppq = 5.0; // two and a half seconds: 0.6
    rig.run();
    EXPECT_NEAR (rig.audio.getSample (0, 100), 0.3f, 1e-3f);

    // At 120 BPM two beats are one second: 2.5 s - 1 s = 1.5 s, before the step at 2 s.
    scan.setAudioOffsetBeats (2.0); // the audio starts a second later: back in the first part
    rig.run();
    EXPECT_NEAR (rig.audio.getSample (0, 100), 0.1f, 1e-3f);

    rig.head.playing = false;
    rig.run();
    EXPECT_EQ (rig.peak(), 0.0f);
    folder.deleteRecursively();
}

TEST (ProcessorAnalysisSources, SamplerModePlaysTheLoadedSample)
{
    const juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    folder.createDirectory();
    const auto file = writeStepFile (folder);

    ProcessorRig rig;
    rig.processor->useSamplerMode.store (true);
    ASSERT_TRUE (rig.processor->builtInSampler.loadSampleFile (file.getFullPathName()));
    rig.processor->builtInSampler.setFilterEnabled (false);
    rig.processor->builtInSampler.setAttack (0.0);
    rig.runWith ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 127) });
    rig.run();
    // The output is soft-clipped: tanh (0.2) is about 0.1974, far enough from a plain 0.2 for the
    // tolerance to tell them apart.
    EXPECT_NEAR (rig.audio.getSample (0, 200), std::tanh (0.2f), 1e-3f);
    folder.deleteRecursively();
}
