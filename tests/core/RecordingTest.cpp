#include "ProcessorTestRig.h"

#include "platform/MidiDebugLog.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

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

// A played MPE note with a bend sweep, pressure and slide becomes one note whose curves stay
// within the simplification tolerances of what was played.
TEST (Recording, PlayedExpressionSurvivesSimplificationWithinTolerance)
{
    RecordingRig rig (true);
    auto& rs = rig.processor->recordingState;
    rs.recordPressure.store (true);
    rs.recordSlide.store (true);
    rig.block (0.0, { { 0, on (2, 62) } });
    std::vector<std::pair<double, double>> played;
    for (int i = 1; i < 200; ++i)
    {
        const double beat = i * 0.02;
        const double semis = 2.0 * std::sin (beat * 2.0);
        const int wheel = juce::jlimit (0, 16383, 8192 + (int) std::lround (semis / 48.0 * 8192.0));
        played.emplace_back (beat, (wheel - 8192) / 8192.0 * 48.0);
        rig.block (beat, { { 0, bend (2, wheel) },
                           { 0, juce::MidiMessage::channelPressureChange (2, (i * 3) % 128) },
                           { 0, juce::MidiMessage::controllerEvent (2, 74, 64 + i % 40) } });
    }
    rig.block (4.0, { { 0, off (2, 62) } });
    const auto notes = rig.takeNotes();
    ASSERT_EQ (notes.size(), 1u);
    const auto& n = notes[0];
    EXPECT_TRUE (n.prEd);
    EXPECT_TRUE (n.slEd);
    ASSERT_GE (n.PP.size(), 3u);
    EXPECT_LT (n.PP.size(), 200u) << "thinned and simplified";
    // Every played bend (at its note fraction t) lies within the pitch tolerance of the kept
    // polyline: thinning kept every point here, as each moved by more than 0.01 semitone.
    for (const auto& [beat, semis] : played)
    {
        const double t = beat / n.len;
        std::size_t k = 1;
        while (k + 1 < n.PP.size() && n.PP[k].t < t)
            ++k;
        const auto& a = n.PP[k - 1];
        const auto& b = n.PP[k];
        const double dx = b.t - a.t, dy = b.value - a.value;
        const double d = std::abs (dy * (t - a.t) - dx * (semis - a.value)) / std::hypot (dx, dy);
        EXPECT_LE (d, 0.01 + 1e-9) << "at beat " << beat;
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
