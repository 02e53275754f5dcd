/*
 * Renders sketches to WAV files and checks the audio on disk, the processor's flags and the thread
 * on which a hosted instrument is prepared. Some tests call renderSketchToWav with a callback as
 * the instrument. Others start AudioRenderCommands on a processor rig; its worker reports through
 * work posted to a fake UI, so a test has to run that queue, mostly with finish(), before it looks
 * at results. The rig is live at 48000 Hz and renders run at 44100, so a source left at the
 * render's rate is noticed.
 */
#include "core/ProcessorTestRig.h"
#include "files/AudioRenderCommands.h"
#include "files/FakeFileCommandUi.h"
#include "files/OfflineRender.h"
#include "instruments/hosting/HostingTestSupport.h"
#include "instruments/sampler/SamplerTestSupport.h"
#include "instruments/synth/BuiltInSynth.h"
#include "platform/SpecialFolders.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <system_error>

namespace
{
using vt::test::FakeFileCommandUi;

// Stays all zeros when the file cannot be opened as WAV, so a missing file fails the checks on its
// format.
struct WavInfo
{
    double rate = 0;
    int channels = 0, bits = 0;
    juce::int64 frames = 0;
    float peak = 0;
};

WavInfo readWav (const juce::File& f)
{
    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and true makes createReaderFor delete it when the
    // data is not a WAV file.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (f.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    WavInfo info { reader->sampleRate, (int) reader->numChannels, (int) reader->bitsPerSample, reader->lengthInSamples, 0 };
    juce::AudioBuffer<float> all ((int) reader->numChannels, (int) reader->lengthInSamples);
    // The two flags at the end ask for the left and the right channel, so the peak below covers
    // both.
    reader->read (&all, 0, (int) reader->lengthInSamples, 0, true, true);
    info.peak = all.getMagnitude (0, all.getNumSamples());
    return info;
}

// Loads the whole file as floats. A file that cannot be read gives an empty buffer, which the
// callers catch by checking the number of samples first.
juce::AudioBuffer<float> readSamples (const juce::File& f)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (f.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> all ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&all, 0, (int) reader->lengthInSamples, 0, true, true);
    return all;
}

NoteData note (int nn, double start, double len)
{
    NoteData n;
    n.nn = nn;
    n.start = start;
    n.len = len;
    return n;
}

// Points the application's folders at a temporary path, so a test's exports meet neither those of
// another test nor a user's files. folders is built from rootHolder and must stay declared after
// it; on destruction the override then goes before the path it names.
struct RenderFixture : ::testing::Test
{
    juce::TemporaryFile rootHolder;
    vt::platform::ScopedFolderOverride folders { rootHolder.getFile() };
};

TEST_F (RenderFixture, LengthInFrames)
{
    // The length is (beats * 60 / tempo + tail) * 44100, so 16 beats at 120 BPM with a 2 s tail
    // give 10 s, 441000 frames. A tempo of 0 or below counts as 120, and a negative end beat
    // counts as 0, which leaves the tail alone: 1 s, 44100 frames.
    struct Case
    {
        double bpm, endBeat, tail;
        std::int64_t frames;
    } cases[] = { { 120, 16, 0, 352800 }, { 120, 16, 2, 441000 }, { 0, 16, 0, 352800 }, { -5, 16, 2, 441000 },
                  { 60, 4, 1, 220500 },   { 120, 7.5, 0, 165375 }, { 120, -3, 1, 44100 } };
    for (const auto& c : cases)
    {
        RenderSettings s;
        s.tempoBpm = c.bpm;
        s.endBeat = c.endBeat;
        s.tailSeconds = c.tail;
        EXPECT_EQ (renderLengthInFrames (s), c.frames) << c.bpm << " " << c.endBeat << " " << c.tail;
    }
}

TEST_F (RenderFixture, EndBeatFollowsTheLoopOrTheNotes)
{
    // A set loop end wins even over a longer note. With 999999 the notes decide: their last end is
    // rounded up to a multiple of 4 beats with a floor of 16, so 17 + 1.5 = 18.5 gives 20 and an
    // empty sketch gives 16.
    EXPECT_EQ (computeRenderEndBeat (7.5, { note (60, 0, 40) }), 7.5);
    EXPECT_EQ (computeRenderEndBeat (999999, { note (60, 0, 3) }), 16.0);
    EXPECT_EQ (computeRenderEndBeat (999999, { note (60, 17, 1.5) }), 20.0);
    EXPECT_EQ (computeRenderEndBeat (999999, {}), 16.0);
}

TEST_F (RenderFixture, RendersWholeBlocksIntoA24BitStereoFile)
{
    // 16 beats at 120 BPM are 8 s or 352800 frames, and 689 * 512 = 352768 leaves 32 for the last
    // block of the file. The closing block after it goes to the instrument but adds no frames to
    // the file, as the frame count below shows.
    RenderSettings s;
    s.endBeat = 16;
    s.tailSeconds = 0;
    std::vector<int> blockSizes;
    int noteOns = 0;
    const auto out = getAudioExportFolder().getChildFile ("direct.wav");
    const bool ok = renderSketchToWav (out, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) {
        blockSizes.push_back (b.getNumSamples());
        for (const auto meta : m)
            noteOns += meta.getMessage().isNoteOn() ? 1 : 0;
        // A constant level makes the peak predictable to within the rounding of 24-bit samples.
        for (int c = 0; c < b.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (b.getWritePointer (c), 0.25f, b.getNumSamples());
    }, { note (60, 1, 1), note (64, 15.5, 4) }, s);
    ASSERT_TRUE (ok);
    ASSERT_EQ (blockSizes.size(), 689u + 1u + 1u); // 689 full blocks, one of 32, the closing block
    EXPECT_EQ (blockSizes[688], 512);
    EXPECT_EQ (blockSizes[689], 32);
    // The second note runs past the end beat but starts before it, so its note-on counts.
    EXPECT_EQ (noteOns, 2);
    const auto info = readWav (out);
    EXPECT_EQ (info.rate, 44100.0);
    EXPECT_EQ (info.channels, 2);
    EXPECT_EQ (info.bits, 24);
    EXPECT_EQ (info.frames, 352800);
    EXPECT_NEAR (info.peak, 0.25f, 1e-4f);
}

TEST_F (RenderFixture, AThrowingInstrumentLeavesNoFile)
{
    const auto out = getAudioExportFolder().getChildFile ("broken.wav");
    ASSERT_TRUE (out.replaceWithText ("previous"));
    // Failing in the tenth block and not the first means that blocks have already been rendered
    // when the exception arrives.
    int calls = 0;
    RenderSettings s;
    EXPECT_FALSE (renderSketchToWav (out, [&] (juce::AudioBuffer<float>&, juce::MidiBuffer&) {
        if (++calls == 10)
            throw std::runtime_error ("instrument failed");
    }, {}, s));
    EXPECT_EQ (out.loadFileAsString(), "previous");
    // The one file is the old one, so the failed render has left no partial file beside it.
    EXPECT_EQ (getAudioExportFolder().getNumberOfChildFiles (juce::File::findFiles), 1);

    // A target whose parent folder does not exist is a failure as well.
    EXPECT_FALSE (renderSketchToWav (getAudioExportFolder().getChildFile ("nofolder").getChildFile ("x.wav"),
                                     [] (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}, {}, s));
}

// The order of the members matters: processor refers into rig, and commands is built from
// processor and ui, so it is destroyed before them. commands sits in a unique_ptr so that a test
// can destroy it in the middle of a render, as closing the editor does.
struct RenderCommandsFixture : RenderFixture
{
    vt::test::ProcessorRig rig { 256, 48000.0 };
    VeltrancioAudioProcessor& processor = *rig.processor;
    FakeFileCommandUi ui;
    std::unique_ptr<AudioRenderCommands> commands = std::make_unique<AudioRenderCommands> (processor, ui);
    std::vector<juce::File> results;

    RenderCommandsFixture()
    {
        commands->onRenderSucceeded = [this] (const juce::File& f, const RenderSettings&) { results.push_back (f); };
    }

    // The end of a render is handled in work posted to the UI, so the queue is run while waiting.
    // Tests assert the result, since a false means that the render was still going on.
    bool finish() { return ui.runPostedUntil ([this] { return ! commands->isRendering(); }); }

    // What must hold after a render, whether it succeeded, failed or was refused: the gate is
    // open, output is on again and the synthesiser is back at the rig's own rate.
    void expectLive()
    {
        EXPECT_FALSE (processor.offlineRenderActive.load());
        EXPECT_TRUE (processor.outputEnabled.load());
        EXPECT_FALSE (commands->renderInProgress);
        EXPECT_EQ (processor.builtInSynth.getSampleRate(), 48000.0);
    }
};

TEST_F (RenderCommandsFixture, RendersTheSketchThroughTheBuiltInSynthesiser)
{
    processor.sketchStore.addNote (60, 0.0, 2.0);
    processor.sketchStore.addNote (67, 4.0, 10.0); // ends at 14: 16 beats
    commands->renderTailSeconds = 0.0;
    // Two false flags select the built-in synthesiser; the first flag stands for the hosted
    // instrument and the second for the sampler.
    ASSERT_TRUE (commands->startAudioRender (false, false));
    EXPECT_TRUE (processor.offlineRenderActive.load());
    EXPECT_FALSE (processor.outputEnabled.load());
    EXPECT_TRUE (commands->renderInProgress);
    rig.run (256); // the audio thread is gated to silence meanwhile
    EXPECT_EQ (rig.peak(), 0.0f);
    EXPECT_EQ (rig.midi.getNumEvents(), 0);

    ASSERT_TRUE (finish());
    expectLive();
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].getFileName().startsWith ("Veltrancio_render_"));
    EXPECT_EQ (results[0].getParentDirectory(), getAudioExportFolder());
    const auto info = readWav (results[0]);
    EXPECT_EQ (info.frames, 352800);
    EXPECT_EQ (info.bits, 24);
    EXPECT_EQ (info.channels, 2);
    EXPECT_EQ (info.rate, 44100.0);
    EXPECT_GT (info.peak, 0.01f);
    EXPECT_TRUE (ui.alerts.empty());

    // A second render replaces the first; the default tail adds two seconds.
    commands->renderTailSeconds = 2.0;
    ASSERT_TRUE (commands->startAudioRender (false, false));
    ASSERT_TRUE (finish());
    ASSERT_EQ (results.size(), 2u);
    EXPECT_FALSE (results[0].exists());
    EXPECT_EQ (readWav (results[1]).frames, 441000);
    // Counts the folder as well as checking the first path, so nothing but the newest render may
    // remain.
    EXPECT_EQ (getAudioExportFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (RenderCommandsFixture, SecondRenderIsRefusedWhileOneRuns)
{
    // Starting a render also ends playback: local play is cleared and a stop is requested as soon
    // as the call returns, not when the render is done.
    processor.localPlayActive.store (true);
    ASSERT_TRUE (commands->startAudioRender (false, false));
    EXPECT_FALSE (processor.localPlayActive.load());
    EXPECT_TRUE (processor.stopRequested.load());
    // A refusal must not disturb the render that is running, so exactly one result arrives
    // afterwards.
    EXPECT_FALSE (commands->startAudioRender (false, false));
    ASSERT_TRUE (finish());
    EXPECT_EQ (results.size(), 1u);
    expectLive();
}

TEST_F (RenderCommandsFixture, HostPreparesMidRenderLeaveTheSourceAlone)
{
    processor.sketchStore.addNote (60, 0.0, 2.0);
    {
        // Work on other threads that needs the callback lock waits until the host's calls below
        // are through. JUCE's CriticalSection is re-entrant, so this thread can take it again
        // inside them.
        const juce::ScopedLock block (processor.getCallbackLock());
        ASSERT_TRUE (commands->startAudioRender (false, false));
        processor.prepareToPlay (96000.0, 128); // the host re-prepares mid-render
        EXPECT_EQ (processor.builtInSynth.getSampleRate(), 44100.0); // still the render's
        processor.releaseResources();
    }
    ASSERT_TRUE (finish());
    EXPECT_EQ (results.size(), 1u);
    // The rate to return to is the one the host asked for during the render, not the one from
    // before it, which is why expectLive() with its 48000 does not fit here.
    EXPECT_EQ (processor.builtInSynth.getSampleRate(), 96000.0); // the host's latest rate
    EXPECT_FALSE (processor.offlineRenderActive.load());
}

TEST_F (RenderCommandsFixture, AThreadThatCannotStartRestoresEveryFlag)
{
    // Starting with output off tells a true restore from one that just switches output on.
    processor.outputEnabled.store (false);
    // Stands in for the thread's creation and throws what std::thread throws when the system has
    // no thread to give.
    commands->startThread = [] (std::function<void()>) -> std::thread {
        throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
    };
    EXPECT_FALSE (commands->startAudioRender (false, false));
    EXPECT_FALSE (processor.offlineRenderActive.load());
    EXPECT_FALSE (processor.outputEnabled.load()); // as it was
    EXPECT_FALSE (commands->renderInProgress);
    EXPECT_FALSE (commands->isRendering());
    ASSERT_EQ (ui.alerts.size(), 1u);
    EXPECT_EQ (ui.alerts[0].title, "Export Audio");
}

TEST_F (RenderCommandsFixture, ClosingTheEditorMidRenderStopsTheWorkerAndRestores)
{
    processor.sketchStore.addNote (60, 0.0, 2.0);
    processor.loopEndManual = true;
    processor.loopEndBeat = 100000.0; // a long render, cancelled long before its end
    ASSERT_TRUE (commands->startAudioRender (false, false));
    // Destroying the commands has to stop the worker and restore the processor by itself, as the
    // checks that follow come before any posted work is run.
    commands.reset();
    EXPECT_FALSE (processor.offlineRenderActive.load());
    EXPECT_TRUE (processor.outputEnabled.load());
    EXPECT_EQ (processor.builtInSynth.getSampleRate(), 48000.0);
    ui.runPostedUntil ([this] { return ui.numPosted() == 0; }); // a posted result finds nobody
    EXPECT_TRUE (results.empty());
    // The cancelled render must not leave a partial file either.
    EXPECT_EQ (getAudioExportFolder().getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (RenderCommandsFixture, MenuOffersTailsAndSaysWhenNoSourceIsLoaded)
{
    // Scripted answers: 4 picks a tail, after which the menu opens again, and 0 dismisses it, so
    // no render starts.
    ui.menuAnswers = { 4, 0 };
    commands->showExportAudioMenu();
    ASSERT_EQ (ui.menus.size(), 2u);
    EXPECT_EQ (commands->renderTailSeconds, 4.0);
    // The reopened menu has to show the new choice, with the tick on the 4-second entry and not on
    // its neighbour.
    const auto& second = ui.menus[1];
    ASSERT_EQ (second.size(), 9u);
    EXPECT_TRUE (second[0].isSectionHeader);
    EXPECT_EQ (second[4].text, "4 seconds");
    EXPECT_TRUE (second[4].ticked);
    EXPECT_FALSE (second[3].ticked);
    EXPECT_EQ (second[8].id, 10);
    EXPECT_FALSE (commands->isRendering());

    // Without any source the menu is not opened at all, so the count of menus stays at two and an
    // alert comes instead.
    processor.useBuiltInSynth.store (false);
    commands->showExportAudioMenu();
    EXPECT_EQ (ui.menus.size(), 2u);
    ASSERT_EQ (ui.alerts.size(), 1u);
    EXPECT_EQ (ui.alerts[0].message, "No synth loaded. Load a synth, built-in synth, or sampler first to render audio.");
}

TEST_F (RenderCommandsFixture, TheSamplerWithoutASampleSaysTheRenderWouldBeSilent)
{
    processor.sketchStore.addNote (60, 0.0, 2.0);
    processor.useSamplerMode.store (true);
    commands->renderTailSeconds = 0.0;
    // The missing sample is noticed at the start: the call returns false, the processor is still
    // live and there is nothing to wait for.
    EXPECT_FALSE (commands->startAudioRender (false, true));
    EXPECT_FALSE (commands->isRendering());
    expectLive();
    EXPECT_TRUE (results.empty()) << "no result window for seconds of silence";
    ASSERT_EQ (ui.alerts.size(), 1u);
    EXPECT_EQ (ui.alerts[0].title, "Export Audio");
    EXPECT_EQ (ui.alerts[0].message, "No sample loaded. The sampler has nothing to play, so the render would be silent: "
                                     "load a sample in the Sampler view first.");

    // With a sample the same render sounds and reports success.
    processor.builtInSampler.publishSample (vt::test::sampler::makeSample ({ vt::test::sampler::sine (441.0, 44100.0, 44100) }, 44100.0, 69));
    ASSERT_TRUE (commands->startAudioRender (false, true));
    ASSERT_TRUE (finish());
    expectLive();
    ASSERT_EQ (results.size(), 1u);
    EXPECT_GT (readWav (results[0]).peak, 0.05f);
    // The one alert is still that of the refused attempt; the successful render adds none.
    EXPECT_EQ (ui.alerts.size(), 1u);
}

TEST_F (RenderCommandsFixture, RendersTheHostedInstrumentAndPreparesItBackAtTheLiveRate)
{
    auto& instrument = rig.hostInstrument();
    processor.sketchStore.addNote (60, 0.0, 1.0);
    commands->renderTailSeconds = 0.0;
    ASSERT_TRUE (commands->startAudioRender (true, false));
    ASSERT_TRUE (finish());
    ASSERT_EQ (results.size(), 1u);
    const auto info = readWav (results[0]);
    EXPECT_EQ (info.frames, 88200); // 4 beats at 120 BPM
    EXPECT_NEAR (info.peak, 0.25f, 1e-4f);
    // 88200 / 512 = 172.3, so the render alone needs 173 blocks.
    EXPECT_GE (instrument.blocks, 173);
    // Rate and block size both have to return to the rig's values, or the live callback would
    // drive an instrument that is still set up for the render.
    EXPECT_EQ (processor.pluginHost.getSampleRate(), 48000.0);
    EXPECT_EQ (processor.pluginHost.getBlockSize(), 256);
}

// The project's VST3 test instrument rendered right after its load: set up on the message
// thread only (as VST3 requires), and sounding from the render's first block although the
// load's start-up mute is still running.
TEST_F (RenderCommandsFixture, AHostedVst3RenderedRightAfterItsLoadIsPreparedOnTheMessageThreadAndSoundsAtOnce)
{
    const auto load = vt::test::loadAndWait (processor.pluginHost, vt::test::plainBundle());
    ASSERT_TRUE (load.ok) << load.error;
    auto* instrument = processor.pluginHost.getInstrument();
    ASSERT_NE (instrument, nullptr);
    // The pause from 0.5 to 1.75 s is a stretch that has to be silent, and the second note shows
    // that sound returns after it.
    processor.sketchStore.addNote (69, 0.0, 1.0); // 0 to 0.5 s at 120 BPM
    processor.sketchStore.addNote (72, 3.5, 0.5); // 1.75 to 2 s
    commands->renderTailSeconds = 0.0;
    ASSERT_TRUE (commands->startAudioRender (true, false));
    // The framework's message loop runs meanwhile, as in the application.
    ASSERT_TRUE (vt::test::pumpUntil ([&] {
        // Two queues have to move here: the fake UI's posted work inside the condition, and JUCE's
        // own messages through pumpUntil around it.
        ui.runPostedUntil ([&] { return ui.numPosted() == 0; });
        return ! commands->isRendering();
    }));
    ASSERT_EQ (results.size(), 1u);

    const auto audio = readSamples (results[0]);
    ASSERT_EQ (audio.getNumSamples(), 88200);
    // Takes its limits in seconds and looks at the left channel only.
    const auto levelBetween = [&audio] (double from, double to) {
        return audio.getMagnitude (0, (int) (from * 44100), (int) ((to - from) * 44100));
    };
    EXPECT_GT (levelBetween (0.0, 0.1), 0.01f) << "the first note from the first block";
    EXPECT_GT (levelBetween (1.8, 1.95), 0.01f) << "the note at 1.75 s";
    // The window keeps 0.05 s away from both notes, so exact silence can be asked for.
    EXPECT_EQ (levelBetween (0.55, 1.7), 0.0f);

    const auto message = vt::test::currentThreadHex();
    const auto prepared = vt::test::preparations (*instrument);
    // A lower bound, since only the kinds of preparation matter: one at the render's rate among
    // them, and the last one at the live rate.
    ASSERT_GE (prepared.size(), 3u); // live, render, live again
    EXPECT_TRUE (std::any_of (prepared.begin(), prepared.end(), [] (const auto& p) { return p.rate == 44100.0; }));
    EXPECT_EQ (prepared.back().rate, 48000.0);
    for (const auto& p : prepared)
        EXPECT_EQ (p.thread, message) << "prepared at " << p.rate << " on another thread";
}

TEST_F (RenderCommandsFixture, HostedInstrumentGoneAtStartIsAFailure)
{
    // No instrument is hosted here, yet the start succeeds. The gap comes to light during the
    // render and is reported as an alert, and the processor has to go back to live all the same.
    ASSERT_TRUE (commands->startAudioRender (true, false));
    ASSERT_TRUE (finish());
    EXPECT_TRUE (results.empty());
    ASSERT_EQ (ui.alerts.size(), 1u);
    EXPECT_EQ (ui.alerts[0].message, "Failed to render audio. Make sure a synth is loaded and try again.");
    expectLive();
}
} // namespace

// Notes sound on their own frames at any tempo: an instrument that is a gate (0.5 while a note
// is held) shows where each note starts and ends in the written file.
TEST_F (RenderFixture, NotesSoundAtTheirTimesAtEveryTempo)
{
    // 120 BPM gives 22050 frames a beat and 90 BPM gives 29400, both whole; 137 BPM gives about
    // 19313.87, so notes there start between frames.
    for (const double bpm : { 120.0, 90.0, 137.0 })
    {
        SCOPED_TRACE (testing::Message() << bpm << " BPM");
        RenderSettings s;
        s.tempoBpm = bpm;
        s.endBeat = 8.0;
        s.tailSeconds = 0.0;
        // Lives outside the callback because a note can be held across many blocks.
        int held = 0;
        const auto gate = [&held] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) {
            auto next = m.cbegin();
            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                // Events up to and including frame i are applied before that frame is written, so
                // a note-on at position 5 makes sample 5 the first at 0.5.
                for (; next != m.cend() && (*next).samplePosition <= i; ++next)
                {
                    const auto message = (*next).getMessage();
                    held += message.isNoteOn() ? 1 : message.isNoteOff() ? -1 : 0;
                }
                for (int c = 0; c < b.getNumChannels(); ++c)
                    b.setSample (c, i, held > 0 ? 0.5f : 0.0f);
            }
        };
        std::vector<NoteData> notes { note (60, 0.5, 1.0), note (62, 3.0, 0.25), note (64, 5.5, 2.0) };
        // note() leaves the id at its default, so the notes get different ones here.
        for (size_t k = 0; k < notes.size(); ++k)
            notes[k].id = (int) k + 1;
        const auto out = getAudioExportFolder().getChildFile ("gate.wav");
        ASSERT_TRUE (renderSketchToWav (out, gate, notes, s));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (out.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        juce::AudioBuffer<float> all (2, (int) reader->lengthInSamples);
        reader->read (&all, 0, all.getNumSamples(), 0, true, true);
        std::vector<std::pair<int, int>> sounding; // [first, end) frames of each run of sound
        // Joins frames above half the gate's level into runs. A run's end equals i when frame i -
        // 1 was loud, so frame 11 extends [10, 11) to [10, 12), while after a gap a new run
        // begins.
        for (int i = 0; i < all.getNumSamples(); ++i)
            if (all.getSample (0, i) > 0.25f && (sounding.empty() || sounding.back().second != i))
                sounding.push_back ({ i, i + 1 });
            else if (all.getSample (0, i) > 0.25f)
                sounding.back().second = i + 1;
        // A gap inside a note, a lost note or two notes run together would change the number of
        // runs.
        ASSERT_EQ (sounding.size(), notes.size());
        const double framesPerBeat = 44100.0 * 60.0 / bpm;
        for (size_t k = 0; k < notes.size(); ++k)
        {
            // One frame of tolerance covers starts that are not whole frames: beat 0.5 at 137 BPM
            // is frame 9656.93.
            EXPECT_NEAR (sounding[k].first, notes[k].start * framesPerBeat, 1.0) << "onset of note " << k;
            EXPECT_NEAR (sounding[k].second, notes[k].getEnd() * framesPerBeat, 1.0) << "end of note " << k;
        }
    }
}

// A sketch note ends with pressure 0 and a note-off in one sample. Rendered through either
// built-in instrument at its default settings, no note's end puts a larger sample-to-sample
// jump into the file than the held note has (a step in the gain there is a click).
TEST_F (RenderFixture, NoteEndsRenderWithoutAStepThroughTheBuiltInInstruments)
{
    constexpr double rate = 44100.0;
    RenderSettings s;
    s.sampleRate = rate;
    s.endBeat = 16.0;
    s.tailSeconds = 0.5;
    // One note at a time, of lengths that end at different phases of the 220 Hz tone.
    std::vector<NoteData> notes;
    // Notes start every 2 beats and grow from 1 to 1.91 beats, so they do not overlap. After the
    // seventh, 1.78 beats long, 0.22 beats or 4851 frames remain before the next start, more than
    // the 3158 frames searched behind a note's end, so no attack is mistaken for a click.
    for (int k = 0; k < 8; ++k)
    {
        notes.push_back (note (57, 2.0 * k, 1.0 + 0.13 * k));
        notes.back().id = k + 1;
    }

    BuiltInSynth synth;
    synth.setSampleRate (rate);
    BuiltInSampler sampler;
    sampler.setSampleRate (rate);
    // Three seconds of tone outlast the longest note, 1.91 beats or 0.955 s, so the sample cannot
    // run out within a note and add a jump of its own. Key 57 is 220 Hz, the tone given here.
    sampler.publishSample (vt::test::sampler::makeSample ({ vt::test::sampler::sine (220.0, rate, static_cast<int> (rate * 3)) }, rate, 57));

    const std::pair<const char*, RenderCallback> instruments[] = {
        { "synth", [&synth] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { synth.renderNextBlock (b, m); } },
        { "sampler", [&sampler] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { sampler.renderNextBlock (b, m); } },
    };
    for (const auto& [name, instrument] : instruments)
    {
        SCOPED_TRACE (name);
        const auto out = getAudioExportFolder().getChildFile (juce::String (name) + ".wav");
        ASSERT_TRUE (renderSketchToWav (out, instrument, notes, s));
        const auto audio = readSamples (out);
        ASSERT_EQ (audio.getNumSamples(), renderLengthInFrames (s));
        // The largest difference between neighbouring samples of the left channel from one frame
        // up to, but not including, the other. It begins at frame 1 at the earliest, as frame 0
        // has nothing before it, and stops at the end of the file.
        const auto largestJump = [&audio] (double from, double to) {
            float jump = 0.0f;
            for (int i = std::max (1, static_cast<int> (from)); i < static_cast<int> (to) && i < audio.getNumSamples(); ++i)
                jump = std::max (jump, std::abs (audio.getSample (0, i) - audio.getSample (0, i - 1)));
            return jump;
        };
        // The settings keep their default of 120 BPM, so a beat lasts half a second.
        const double framesPerBeat = rate / 2.0;
        for (const auto& n : notes)
        {
            // Held: from half a beat in to the end beat; the note is released in the first block at
            // or after it, and its release is over 60 ms after that block.
            const double end = n.getEnd() * framesPerBeat;
            // Leaving out the first half beat keeps the attack from raising the reference, which
            // could hide a click at the end.
            const float held = largestJump ((n.start + 0.5) * framesPerBeat, end);
            // A silent file would satisfy the comparison below as 0 against 0, so the held part
            // has to sound.
            ASSERT_GT (held, 0.0f);
            EXPECT_LE (largestJump (end, end + s.blockSize + 0.06 * rate), 1.05f * held) << "note at beat " << n.start;
        }
    }
}

// The render ends on the end beat's own frame at every block size: what sounds there is
// released on that frame, a note starting there never starts, and through the synthesiser the
// file is the same, sample for sample, with or without that note.
TEST_F (RenderFixture, TheRenderEndsOnTheEndBeatsOwnFrame)
{
    constexpr double rate = 44100.0;
    constexpr double endBeat = 3.3;
    const auto endFrame = std::llround (endBeat * rate / 2.0); // 72765, a whole frame
    // 72765 is not a multiple of any of these sizes, so the end falls inside a block each time:
    // with 512 it is frame 61 of the block that starts at 72704.
    for (const int blockSize : { 64, 128, 256, 512, 1024, 2048, 100, 333 })
    {
        SCOPED_TRACE (testing::Message() << "block " << blockSize);
        RenderSettings s;
        s.sampleRate = rate;
        s.blockSize = blockSize;
        s.endBeat = endBeat;
        s.tailSeconds = 0.5;
        // One note is over long before the end, one would sound half a beat past it, and one
        // starts right on it.
        std::vector<NoteData> notes { note (60, 0.0, 1.0), note (64, endBeat - 0.5, 1.0), note (67, endBeat, 1.0) };
        for (size_t k = 0; k < notes.size(); ++k)
            notes[k].id = (int) k + 1;

        // Counts the frames of the blocks already handed over, so adding an event's position
        // within its block gives its frame in the whole render. It may grow only after the block's
        // events are stored.
        std::int64_t frame = 0;
        std::vector<std::pair<std::int64_t, juce::MidiMessage>> events;
        const auto out = getAudioExportFolder().getChildFile ("end.wav");
        ASSERT_TRUE (renderSketchToWav (out, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) {
            for (const auto meta : m)
                events.push_back ({ frame + meta.samplePosition, meta.getMessage() });
            frame += b.getNumSamples();
        }, notes, s));
        const auto at = [&events] (int key, bool on) {
            std::vector<std::int64_t> frames;
            for (const auto& [f, message] : events)
                if ((on ? message.isNoteOn() : message.isNoteOff()) && message.getNoteNumber() == key)
                    frames.push_back (f);
            return frames;
        };
        EXPECT_TRUE (at (67, true).empty());
        ASSERT_EQ (at (64, true).size(), 1u);
        ASSERT_FALSE (at (64, false).empty());
        // Only the first note-off has to fall on the end frame; more for the same key may follow
        // it.
        EXPECT_EQ (at (64, false).front(), endFrame);

        // Each file gets a new synthesiser, so nothing left over from one render can make the next
        // one differ.
        const auto renderThroughSynth = [&s] (const juce::File& file, const std::vector<NoteData>& sketch) {
            BuiltInSynth synth;
            synth.setSampleRate (rate);
            return renderSketchToWav (file, [&synth] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) {
                synth.renderNextBlock (b, m);
            }, sketch, s);
        };
        const auto with = getAudioExportFolder().getChildFile ("with.wav");
        const auto without = getAudioExportFolder().getChildFile ("without.wav");
        ASSERT_TRUE (renderThroughSynth (with, notes));
        // Leaves out only the note that starts on the end beat.
        ASSERT_TRUE (renderThroughSynth (without, { notes[0], notes[1] }));
        const auto a = readSamples (with), b = readSamples (without);
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        // Two silent files would be equal too, so the shorter sketch has to be audible.
        ASSERT_GT (b.getMagnitude (0, b.getNumSamples()), 0.01f);
        float difference = 0.0f;
        for (int i = 0; i < a.getNumSamples(); ++i)
            difference = std::max (difference, std::abs (a.getSample (0, i) - b.getSample (0, i)));
        // No tolerance here: if the extra note never reaches the synthesiser, both files come from
        // the same events and the same arithmetic.
        EXPECT_EQ (difference, 0.0f);
    }
}
