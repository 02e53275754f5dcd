#include "FullChordRecording.h"
#include "ProcessorTestRig.h"

#include "core/RecordingDropWarning.h"
#include "platform/MidiDebugLog.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using vt::test::ProcessorRig;

namespace
{
/** A processor playing at 120 BPM, 48 kHz, blocks of 480 samples (0.02 beat each). */
struct RecordingRig : ProcessorRig
{
    explicit RecordingRig (bool mpe) : ProcessorRig (480)
    {
        processor->recordingState.mpeMode.store (mpe);
        processor->recordingState.armed.store (true);
        head.playing = true;
    }

    /** One block at `beat` with the given events at their samples. */
    void block (double beat, std::vector<std::pair<int, juce::MidiMessage>> events = {})
    {
        head.ppq = beat;
        midi.clear();
        for (const auto& [sample, m] : events)
            midi.addEvent (m, sample);
        render (480);
    }

    std::vector<NoteData> takeNotes()
    {
        std::vector<NoteData> notes;
        NoteData n;
        while (processor->popRecordedNote (n))
            notes.push_back (n);
        return notes;
    }
};

juce::MidiMessage on (int ch, int note, int vel = 100) { return juce::MidiMessage::noteOn (ch, note, (juce::uint8) vel); }
juce::MidiMessage off (int ch, int note, int vel = 0) { return juce::MidiMessage::noteOff (ch, note, (juce::uint8) vel); }
juce::MidiMessage bend (int ch, int value) { return juce::MidiMessage::pitchWheel (ch, value); }
} // namespace

// Plain mode: a note-on half-way through a block at beat 8 starts at 8.01; released at 8.02 it
// is shorter than the minimum and gets 0.0625 beat.
TEST (Recording, PlainNotesStartAtTheirSampleAndKeepTheMinimumLength)
{
    RecordingRig rig (false);
    rig.block (8.0, { { 240, on (1, 64, 90) } });
    rig.block (8.02, { { 0, off (1, 64) } });
    const auto notes = rig.takeNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].nn, 64);
    EXPECT_EQ (notes[0].vel, 90);
    EXPECT_NEAR (notes[0].start, 8.01, 1e-9);
    EXPECT_DOUBLE_EQ (notes[0].len, 0.0625);
    EXPECT_TRUE (notes[0].PP.empty());
}

// MPE: a member channel's bend goes to its voice, the master channel's bend to every voice,
// both as absolute semitones of the bend range.
TEST (Recording, MemberAndMasterBendsBecomeThePitchCurve)
{
    RecordingRig rig (true);
    rig.block (0.0, { { 0, on (3, 60) }, { 0, on (4, 67) } });
    rig.block (0.5, { { 0, bend (3, 12288) } });
    rig.block (1.0, { { 0, bend (1, 4096) } });
    rig.block (2.0, { { 0, off (3, 60) }, { 0, off (4, 67, 30) } });
    auto notes = rig.takeNotes();
    ASSERT_EQ (notes.size(), 2u);
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.nn < b.nn; });
    const auto maxOf = [] (const NoteData& n) {
        double m = 0.0;
        for (const auto& p : n.PP)
            m = std::max (m, std::abs (p.value));
        return m;
    };
    EXPECT_NEAR (maxOf (notes[0]), 24.0, 1e-9) << "+24 semitones at bend range 48";
    EXPECT_NEAR (notes[0].PP.back().value, -24.0, 1e-9) << "the master's bend follows last";
    EXPECT_NEAR (notes[1].PP.back().value, -24.0, 1e-9) << "the master's bend reaches every voice";
    EXPECT_EQ (notes[1].relVel, 30);
    EXPECT_DOUBLE_EQ (notes[0].len, 2.0);
}

// A played MPE note with a bend sweep, pressure, slide and pan becomes one note whose curves
// stay within the simplification tolerances of what was played: each curve read at the played
// times, in its own units (semitones; 0..1 for the others).
TEST (Recording, PlayedExpressionSurvivesSimplificationWithinTolerance)
{
    RecordingRig rig (true);
    auto& rs = rig.processor->recordingState;
    rs.recordPressure.store (true);
    rs.recordSlide.store (true);
    rs.recordPan.store (true);
    rig.block (0.0, { { 0, on (2, 62) } });
    struct Played
    {
        double beat, semitones, pressure, slide, pan;
    };
    std::vector<Played> played;
    const auto cc = [] (double v) { return (int) std::lround (v); };
    for (int i = 1; i < 200; ++i)
    {
        const double beat = i * 0.02;
        const double semis = 2.0 * std::sin (beat * 2.0);
        const int wheel = juce::jlimit (0, 16383, 8192 + (int) std::lround (semis / 48.0 * 8192.0));
        const int pressure = cc (60.0 + 50.0 * std::sin (beat * 0.8 + 1.0));
        const int slide = cc (64.0 + 40.0 * std::sin (beat));
        const int pan = cc (64.0 - 40.0 * std::sin (beat * 1.2));
        played.push_back ({ beat, (wheel - 8192) / 8192.0 * 48.0, pressure / 127.0, slide / 127.0, pan / 127.0 });
        rig.block (beat, { { 0, bend (2, wheel) },
                           { 0, juce::MidiMessage::channelPressureChange (2, pressure) },
                           { 0, juce::MidiMessage::controllerEvent (2, 74, slide) },
                           { 0, juce::MidiMessage::controllerEvent (2, 10, pan) } });
    }
    rig.block (4.0, { { 0, off (2, 62) } });
    const auto notes = rig.takeNotes();
    ASSERT_EQ (notes.size(), 1u);
    const auto& n = notes[0];
    EXPECT_TRUE (n.prEd);
    EXPECT_TRUE (n.slEd);
    EXPECT_TRUE (n.paEd);
    ASSERT_GE (n.PP.size(), 3u);
    EXPECT_LT (n.PP.size(), 200u) << "thinned and simplified";
    // The simplification keeps every point within 0.01 (pitch) or 0.012 (the others) of the
    // kept polyline, measured across it over the note's 0..1 time; read straight down, that
    // grows with the slope: the steepest here is 2 * 2 * 4 = 16 semitones per note length
    // (pitch) and 50/127 * 0.8 * 4 = 1.6, 40/127 * 4 = 1.3 and 40/127 * 1.2 * 4 = 1.5 per
    // note length. One step of the wheel or of a controller is added for the rounding.
    const double pitchBound = 0.01 * std::sqrt (1.0 + 16.0 * 16.0) + 48.0 / 8192.0;
    const auto bound = [] (double slope) { return 0.012 * std::sqrt (1.0 + slope * slope) + 1.0 / 127.0; };
    for (const auto& p : played)
    {
        SCOPED_TRACE (testing::Message() << "at beat " << p.beat);
        EXPECT_NEAR (n.pitchOffsetAt (p.beat), p.semitones, pitchBound);
        EXPECT_NEAR (n.pressureAt (p.beat), p.pressure, bound (1.6));
        EXPECT_NEAR (n.slideAt (p.beat), p.slide, bound (1.3));
        EXPECT_NEAR (n.panAt (p.beat), p.pan, bound (1.5));
    }
}

// A note whose bend never moved gets no pitch curve; low pressure keeps no pressure curve.
TEST (Recording, StillExpressionMakesNoCurves)
{
    RecordingRig rig (true);
    rig.processor->recordingState.recordPressure.store (true);
    rig.block (0.0, { { 0, on (2, 60) } });
    rig.block (0.5, { { 0, bend (2, 8192) }, { 0, juce::MidiMessage::channelPressureChange (2, 1) } });
    rig.block (1.0, { { 0, off (2, 60) } });
    const auto notes = rig.takeNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_TRUE (notes[0].PP.empty());
    EXPECT_FALSE (notes[0].prEd);
}

// The transport jumping back splits the open note at the loop end and continues it.
TEST (Recording, LoopJumpSplitsOpenNotes)
{
    RecordingRig rig (true);
    auto& p = *rig.processor;
    p.inRollLoopEnabled.store (true);
    p.inRollLoopStart.store (0.0);
    p.inRollLoopEnd.store (16.0);
    rig.block (14.0, { { 0, on (2, 60) } });
    rig.block (15.98);
    rig.block (0.0);
    auto notes = rig.takeNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_DOUBLE_EQ (notes[0].start, 14.0);
    EXPECT_DOUBLE_EQ (notes[0].len, 2.0);
    rig.block (1.0, { { 0, off (2, 60) } });
    notes = rig.takeNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_DOUBLE_EQ (notes[0].start, 0.0);
}

// Disarming drops what is open; a stopped plain recorder starts its own clock on the first key
// and stops it after 50 idle blocks.
TEST (Recording, DisarmDropsAndTheFreeRunClockStartsAndStops)
{
    RecordingRig rig (false);
    rig.block (0.0, { { 0, on (1, 60) } });
    rig.processor->recordingState.armed.store (false);
    rig.block (0.5, { { 0, off (1, 60) } });
    EXPECT_TRUE (rig.takeNotes().empty());

    auto& rs = rig.processor->recordingState;
    rs.armed.store (true);
    rig.head.playing = false;
    rig.block (0.0, { { 240, on (1, 62) } });
    EXPECT_TRUE (rs.freeRunActive.load());
    rig.block (0.0);
    rig.block (0.0, { { 0, off (1, 62) } });
    auto notes = rig.takeNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_NEAR (notes[0].start, 0.0, 1e-9) << "the first key is at the clock's beat 0";
    EXPECT_DOUBLE_EQ (notes[0].len, 0.0625);
    for (int i = 0; i < 50; ++i)
        rig.block (0.0);
    EXPECT_TRUE (rs.freeRunActive.load());
    rig.block (0.0);
    EXPECT_FALSE (rs.freeRunActive.load()) << "the 51st idle block stops the clock";
}

// Armed lanes take their controller on their channel; every controller is counted for learning, the first kept.
TEST (Recording, LanePointsLandInTheirLane)
{
    RecordingRig rig (false);
    auto& p = *rig.processor;
    {
        const std::lock_guard lock (p.armedLaneMutex);
        p.armedLaneTargets = { { 7, 2, 1 }, { -1, 2, 2 } };
    }
    const auto before = p.controllerLearn.arm();
    rig.block (4.0, { { 0, juce::MidiMessage::controllerEvent (2, 7, 127) },
                      { 240, juce::MidiMessage::controllerEvent (3, 7, 64) },
                      { 240, bend (2, 16383) } });
    EXPECT_EQ (p.controllerLearn.count(), before + 3);
    const auto learned = p.controllerLearn.take();
    ASSERT_TRUE (learned.has_value());
    EXPECT_EQ (learned->key, 7) << "the first message after the learn began";
    EXPECT_EQ (learned->channel, 2);
    std::vector<LanePointRecord> points;
    for (int r = p.lanePointReadIndex.load(); r != p.lanePointWriteIndex.load(); r = (r + 1) % RecordingRings::lanePointRingSize)
        points.push_back (p.lanePointRing[(size_t) r]);
    ASSERT_EQ (points.size(), 2u) << "channel 3 has no armed lane";
    EXPECT_EQ (points[0].controllerKey, 7);
    EXPECT_EQ (points[0].channel, 2);
    EXPECT_DOUBLE_EQ (points[0].beat, 4.0);
    EXPECT_DOUBLE_EQ (points[0].value, 1.0);
    EXPECT_EQ (points[1].controllerKey, -1);
    EXPECT_DOUBLE_EQ (points[1].beat, 4.01);
}

// 33 notes on the member channels: the oldest voice makes room, and the log says so.
TEST (Recording, AFullVoicePoolEvictsTheOldestAndLogsIt)
{
    juce::TemporaryFile root;
    root.getFile().createDirectory();
    const vt::platform::ScopedFolderOverride folders (root.getFile());
    vt::platform::desktopFolder().createDirectory();
    auto& log = MidiDebugLog::instance();
    log.open();

    RecordingRig rig (true);
    for (int i = 0; i < 33; ++i)
        rig.block (i * 0.02, { { 0, on (2 + i % 14, 40 + i) } });
    const auto notes = rig.takeNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].nn, 40);
    EXPECT_DOUBLE_EQ (notes[0].len, 0.64) << "ended where the 33rd note starts";

    log.stop();
    const auto text = MidiDebugLog::logFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("POOL_FULL: evicted oldest voice ch=2 note=40\r\n")) << text.substring (0, 400);
    EXPECT_TRUE (text.contains ("ms  MIDI NOTE_ON  ch=2 note=40 vel=100 beat=0.0000 recBeat=0.0000 freeRun=0 recActive=1 effPlaying=1\r\n"));
    EXPECT_TRUE (text.contains ("ms  VOICE_ON: ch=3 note=41 vel=100 startBeat=0.0200\r\n"));
    EXPECT_TRUE (text.endsWith ("=== STOPPED ===\r\n"));
}

// The roll draws the notes being recorded from the published view (refreshed every eighth
// block): a held note shows there with its bend, and it leaves the view once released or when
// recording is disarmed.
TEST (Recording, HeldNotesArePublishedToTheLiveViewAndLeaveIt)
{
    RecordingRig rig (true);
    auto& view = rig.processor->liveRecordingView;
    double beat = 0.0;
    const auto activeNotes = [&] {
        std::vector<int> notes;
        LiveRecordingView::Slot slot;
        for (std::size_t i = 0; i < view.slots.size(); ++i)
            if (view.read (i, slot) && slot.active)
                notes.push_back (slot.note);
        return notes;
    };
    const auto blocks = [&] (std::vector<std::pair<int, juce::MidiMessage>> first) {
        rig.block (beat, std::move (first));
        for (int i = 0; i < 8; ++i)
            rig.block (beat += 0.02);
        beat += 0.02;
    };
    blocks ({ { 0, on (3, 60) }, { 10, bend (3, 12288) } });
    EXPECT_EQ (activeNotes(), std::vector<int> { 60 });
    LiveRecordingView::Slot slot;
    ASSERT_TRUE (view.read (0, slot));
    EXPECT_GT (slot.pitchCount, 0) << "the bend is in the published slot";
    EXPECT_GT (slot.currentBeat, slot.startBeat);

    blocks ({ { 0, off (3, 60) } });
    EXPECT_TRUE (activeNotes().empty()) << "a released note leaves the view";

    blocks ({ { 0, on (4, 62) } });
    EXPECT_EQ (activeNotes(), std::vector<int> { 62 });
    rig.processor->recordingState.armed.store (false);
    blocks ({});
    EXPECT_TRUE (activeNotes().empty()) << "disarming clears the view";
}

// Fifteen voices whose four lists are full, released in one block, all arrive, each with its
// own last values.
TEST (Recording, AChordOfFullListsReleasedInOneBlockArrivesWhole)
{
    ProcessorRig rig (480);
    vt::test::FullChordRecording chord (rig);
    chord.start();
    for (int i = 1; i <= chord.expressionBlocks; ++i)
        chord.express (i);
    int full = 0;
    for (const auto& v : rig.processor->recordingState.voices)
        if (v.active && v.pitch.size() == 2048 && v.pressure.size() == 2048 && v.slide.size() == 2048 && v.pan.size() == 2048)
            ++full;
    ASSERT_EQ (full, chord.voices) << "every list is full before the release";
    chord.release();

    auto notes = std::vector<NoteData>();
    NoteData n;
    while (rig.processor->popRecordedNote (n))
        notes.push_back (n);
    ASSERT_EQ (notes.size(), (size_t) chord.voices);
    EXPECT_EQ (rig.processor->recordedTakes.droppedTakes(), 0u);
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.nn < b.nn; });
    for (int ch = 1; ch <= chord.voices; ++ch)
    {
        SCOPED_TRACE (testing::Message() << "channel " << ch);
        const auto& note = notes[(size_t) ch - 1];
        const auto& last = chord.last[(size_t) ch];
        EXPECT_EQ (note.nn, 40 + ch);
        EXPECT_DOUBLE_EQ (note.start, 0.0);
        EXPECT_NEAR (note.len, (chord.expressionBlocks + 1) * 0.02, 1e-9);
        ASSERT_FALSE (note.PP.empty());
        ASSERT_FALSE (note.PressP.empty());
        ASSERT_FALSE (note.SlideP.empty());
        ASSERT_FALSE (note.PanP.empty());
        EXPECT_NEAR (note.PP.back().value, last.semitones, 1e-9);
        EXPECT_NEAR (note.PressP.back().value, last.pressure, 1e-9);
        EXPECT_NEAR (note.SlideP.back().value, last.slide, 1e-9);
        EXPECT_NEAR (note.PanP.back().value, last.pan, 1e-9);
    }
}

// An editor that stops reading: 255 finished notes wait, the rest are dropped, counted and
// logged; once read, new notes arrive again.
TEST (Recording, AReaderThatStopsGetsTheFirst255NotesAndTheDropsAreCounted)
{
    juce::TemporaryFile root;
    root.getFile().createDirectory();
    const vt::platform::ScopedFolderOverride folders (root.getFile());
    vt::platform::desktopFolder().createDirectory();
    auto& log = MidiDebugLog::instance();
    log.open();

    RecordingRig rig (false);
    for (int i = 0; i < 300; ++i)
        rig.block (i * 0.02, { { 0, on (1, i % 128) }, { 240, off (1, i % 128) } });
    auto& takes = rig.processor->recordedTakes;
    EXPECT_EQ (takes.waiting(), 255);
    EXPECT_EQ (takes.droppedTakes(), 45u);
    // What the editor shows once, at its next drain.
    EXPECT_EQ (vt::core::takeRecordingDropWarning (*rig.processor), "45 recorded notes were lost");
    EXPECT_EQ (vt::core::takeRecordingDropWarning (*rig.processor), juce::String());
    const auto notes = rig.takeNotes();
    ASSERT_EQ (notes.size(), 255u);
    for (size_t i = 0; i < notes.size(); ++i)
        ASSERT_NEAR (notes[i].start, (double) i * 0.02, 1e-9) << "the first 255, in order";

    rig.block (6.0, { { 0, on (1, 70) }, { 240, off (1, 70) } });
    EXPECT_EQ (rig.takeNotes().size(), 1u);
    EXPECT_EQ (takes.droppedTakes(), 45u);

    log.stop();
    const auto text = MidiDebugLog::logFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("TAKE_DROPPED: note=" + juce::String (255 % 128) + " start=5.1000 waiting=255 dropped=1\r\n"))
        << text.substring (0, 400);
    EXPECT_TRUE (text.contains ("dropped=45\r\n"));
}
