/*
 * Drives the roll's timer callback by hand against a fake clock, so holds, chord previews,
 * arpeggios, the count-in, fades and pitch bends are checked to the millisecond without waiting. A
 * test sets up the state, moves world->nowMs, calls timerCallback and then looks at the messages
 * or clicks that reached the sink, or at the roll's own flags. Moving the clock does nothing by
 * itself: the roll reacts at the next callback. In StampFixture, advance does both steps and take
 * empties the sink, so a later check sees just the new messages.
 */
#include "pianoroll/RollTestSupport.h"
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/commands/ChordPreview.h"

#include <gtest/gtest.h>

namespace
{
/** A fixture in Stamp mode with the mouse over the row of pitch 60. */
struct StampFixture : vt::test::RollFixture
{
    StampFixture()
    {
        roll.selectTool (RollTool::stamp);
        // pitchToY gives the top edge of the row; one pixel further down is clearly inside it.
        roll.stampMouseY = roll.pitchToY (60) + 1.0f;
        roll.stampMouseX = 300.0f;
    }

    // Makes a single callback however long the jump, so advance (500) is one late tick, not a
    // series of them.
    void advance (std::int64_t ms)
    {
        world->nowMs += ms;
        roll.timerCallback();
    }

    std::vector<juce::MidiMessage> take()
    {
        auto m = std::move (sink.messages);
        // A moved-from vector has no specified content, so it is cleared to be sure that the next
        // take starts empty.
        sink.messages.clear();
        return m;
    }
};

juce::String describe (const juce::MidiMessage& m)
{
    return m.getDescription();
}
} // namespace

TEST (RollTimer, SpaceReleasedBefore300MsSendsNothing)
{
    StampFixture f;
    f.world->spaceDown = true;
    f.roll.beginSpaceHold();
    f.advance (200);
    f.world->spaceDown = false;
    // By now 400 ms have passed since the hold began, more than the 300 needed, but with Space up;
    // elapsed time alone must not start the preview.
    f.advance (200);
    EXPECT_TRUE (f.sink.messages.empty());
    EXPECT_FALSE (f.roll.chordPreviewActive);
}

TEST (RollTimer, SpaceHeldPreviewsTheChordAndReleaseEndsEverything)
{
    StampFixture f;
    f.world->spaceDown = true;
    f.roll.beginSpaceHold();
    f.advance (100);
    EXPECT_TRUE (f.roll.isTimerRunning()) << "the pending hold keeps the timer running";
    EXPECT_TRUE (f.sink.messages.empty());
    // Brings the hold to 350 ms, past the 300 ms limit.
    f.advance (250);
    ASSERT_TRUE (f.roll.chordPreviewActive);

    const auto on = f.take();
    // Three chord notes with five messages apiece.
    ASSERT_EQ (on.size(), 15u);
    const int pitches[] = { 60, 64, 67 };
    for (int i = 0; i < 3; ++i)
    {
        // Channels are handed out downwards, so the notes 60, 64 and 67 get 15, 14 and 13.
        const int ch = 15 - i;
        // Points at the five messages of one note. Bend, CC10, CC74 and pressure come before the
        // note-on, so the note starts with its channel already set; 8192 is a centred bend.
        const auto* m = &on[static_cast<size_t> (i * 5)];
        EXPECT_TRUE (m[0].isPitchWheel() && m[0].getPitchWheelValue() == 8192 && m[0].getChannel() == ch) << describe (m[0]);
        EXPECT_TRUE (m[1].isControllerOfType (10) && m[1].getChannel() == ch) << describe (m[1]);
        EXPECT_TRUE (m[2].isControllerOfType (74) && m[2].getChannel() == ch) << describe (m[2]);
        EXPECT_TRUE (m[3].isChannelPressure() && m[3].getChannel() == ch) << describe (m[3]);
        EXPECT_TRUE (m[4].isNoteOn() && m[4].getNoteNumber() == pitches[i] && m[4].getVelocity() == 100 && m[4].getChannel() == ch)
            << describe (m[4]);
    }

    // Held: nothing more. Released: note-offs, then all-notes-off and a centred bend on 2..15.
    f.advance (500);
    EXPECT_TRUE (f.take().empty());
    f.world->spaceDown = false;
    f.advance (33);
    const auto off = f.take();
    int noteOffs = 0, allOffs = 0;
    for (const auto& m : off)
    {
        noteOffs += m.isNoteOff() ? 1 : 0;
        allOffs += m.isControllerOfType (123) ? 1 : 0;
    }
    EXPECT_EQ (noteOffs, 3);
    EXPECT_EQ (allOffs, 14);
    EXPECT_FALSE (f.roll.chordPreviewActive);
}

TEST (RollTimer, ReleasesRefusedByAFullQueueAreRetriedNotDropped)
{
    StampFixture f;
    f.world->spaceDown = true;
    f.roll.beginSpaceHold();
    f.advance (350);
    // Throws the note-ons away, so the counts below cover the release alone.
    f.take();

    f.sink.refuseAll = true; // the queue is full when Space comes up
    f.world->spaceDown = false;
    f.advance (33);
    EXPECT_TRUE (f.roll.getPreviewOutbox().hasPending());
    EXPECT_TRUE (f.roll.isTimerRunning()) << "waiting releases keep the timer running";

    f.sink.refuseAll = false;
    f.advance (33);
    const auto off = f.take();
    int noteOffs = 0, allOffs = 0;
    for (const auto& m : off)
    {
        noteOffs += m.isNoteOff() ? 1 : 0;
        allOffs += m.isControllerOfType (123) ? 1 : 0;
    }
    // The same totals as for a release that was not refused: nothing was lost and nothing was sent
    // twice.
    EXPECT_EQ (noteOffs, 3);
    EXPECT_EQ (allOffs, 14);
    EXPECT_FALSE (f.roll.getPreviewOutbox().hasPending());
}

TEST (RollTimer, BassSoundsAtTheRowAndTheChordAnOctaveUp)
{
    StampFixture f;
    f.roll.stampBassOn = true;
    f.world->spaceDown = true;
    f.roll.beginSpaceHold();
    f.advance (350);
    std::vector<std::pair<int, int>> ons;
    for (const auto& m : f.take())
        if (m.isNoteOn())
            ons.emplace_back (m.getNoteNumber(), m.getChannel());
    // The row's pitch 60 goes to the bass, and the chord moves up by 12 to 72, 76 and 79. The bass
    // comes last and sits on channel 11, leaving 12 unused.
    const std::vector<std::pair<int, int>> want { { 72, 15 }, { 76, 14 }, { 79, 13 }, { 60, 11 } };
    EXPECT_EQ (ons, want);
}

TEST (RollTimer, ArpeggioStepsAtTheRateAndTempo)
{
    // At 120 BPM a beat lasts 500 ms, so rate 3 is half a beat. Passing 1 as the second argument
    // makes the step half as long again, 375 ms.
    EXPECT_DOUBLE_EQ (vt::roll::arpStepIntervalMs (3, 0, 120.0), 250.0);
    EXPECT_DOUBLE_EQ (vt::roll::arpStepIntervalMs (3, 1, 120.0), 375.0);
    EXPECT_DOUBLE_EQ (vt::roll::arpStepIntervalMs (3, 0, 10.0), 250.0) << "below 20 BPM counts as 120";
    // Rate indexes off either end still give a usable length instead of reading outside the table
    // of rates.
    EXPECT_DOUBLE_EQ (vt::roll::arpRateBeats (-1), 4.0);
    EXPECT_DOUBLE_EQ (vt::roll::arpRateBeats (9), 0.0625);

    StampFixture f;
    f.roll.stampArpOn = true;
    f.world->spaceDown = true;
    f.roll.beginSpaceHold();
    f.advance (350);
    // Drains the sink on each call, so a result holds just the notes since the call before.
    const auto noteOns = [&f] {
        std::vector<int> pitches;
        for (const auto& m : f.take())
            if (m.isNoteOn())
                pitches.push_back (m.getNoteNumber());
        return pitches;
    };
    EXPECT_EQ (noteOns(), std::vector<int> { 60 });
    // The step counts from the callback that sounded the first note, at 350 ms, not from the 300
    // ms limit; otherwise the second note would already be due here, at 599 ms.
    f.advance (249);
    EXPECT_TRUE (noteOns().empty());
    f.advance (1);
    EXPECT_EQ (noteOns(), std::vector<int> { 64 });
    f.advance (250);
    EXPECT_EQ (noteOns(), std::vector<int> { 67 });
    // After the third chord note the pattern wraps round to the first.
    f.advance (250);
    EXPECT_EQ (noteOns(), std::vector<int> { 60 });
}

TEST (RollTimer, LeavingStampSilencesThePreview)
{
    StampFixture f;
    f.world->spaceDown = true;
    f.roll.beginSpaceHold();
    f.advance (350);
    f.take();
    // Space is still down in the fake world, so it is the change of tool that ends the preview.
    f.roll.selectTool (RollTool::pencil);
    f.advance (33);
    int noteOffs = 0;
    for (const auto& m : f.take())
        noteOffs += m.isNoteOff() ? 1 : 0;
    EXPECT_EQ (noteOffs, 3);
}

TEST (RollTimer, CountInClicksFourTimesThenStartsPlayback)
{
    vt::test::RollFixture f;
    double started = -1.0;
    f.roll.onTransportRequest = [&started] (double beat) { started = beat; };
    f.roll.startCountIn (4, 8.0, false);
    const double interval = f.roll.countInIntervalMs;
    ASSERT_GT (interval, 0.0);
    // The limit of 20 passes makes a count-in that does not end fail the checks instead of hanging
    // the test.
    for (int i = 0; i < 20 && f.roll.countInActive; ++i)
    {
        f.roll.timerCallback();
        // Half an interval per pass means about two callbacks for one click, so a count-in that
        // clicked on each callback would give more than 4.
        f.world->nowMs += static_cast<std::int64_t> (interval / 2);
    }
    EXPECT_EQ (f.sink.clicks, 4);
    EXPECT_EQ (started, 8.0);

    // The last argument makes the end forward Space instead of calling onTransportRequest. The
    // beat given is 0.0, so started staying at 8.0 proves that the callback did not run.
    f.roll.startCountIn (1, 0.0, true);
    for (int i = 0; i < 10 && f.roll.countInActive; ++i)
    {
        f.roll.timerCallback();
        f.world->nowMs += static_cast<std::int64_t> (interval);
    }
    EXPECT_EQ (f.world->spaceForwards, 1);
    EXPECT_EQ (started, 8.0) << "a forwarded Space starts nothing itself";
}

TEST (RollTimer, StopsItselfWhenIdle)
{
    vt::test::RollFixture f;
    f.roll.startTimer (PianoRollEditor::timerIntervalMs);
    f.roll.timerCallback();
    EXPECT_FALSE (f.roll.isTimerRunning());

    f.roll.startTimer (PianoRollEditor::timerIntervalMs);
    // Small enough to fade out within two callbacks: the timer survives the first and stops itself
    // at the second, once the value is exactly 0.
    f.roll.linkStatusAlpha = 0.05f;
    f.roll.timerCallback();
    EXPECT_TRUE (f.roll.isTimerRunning()) << "a fade in progress keeps it";
    f.roll.timerCallback();
    EXPECT_EQ (f.roll.linkStatusAlpha, 0.0f);
    EXPECT_FALSE (f.roll.isTimerRunning());
}

TEST (RollTimer, SegmentHoldFiresAfter250MsOnTheMonotonicClock)
{
    vt::test::RollFixture f;
    const int id = f.store.addNote (60, 0.0, 2.0);
    f.store.insertPitchPoint (id, 0.5, 1.0);
    // The note was added straight to the store, so the roll has to take it in before the hold
    // refers to its id.
    f.roll.syncFromStore();
    f.roll.segmentHoldPending = true;
    f.roll.holdNoteId = id;
    f.roll.holdPressTime = f.world->nowMs;
    // One millisecond short of the limit; the hold must fire at exactly 250, not just beyond it.
    f.world->nowMs += 249;
    f.roll.timerCallback();
    EXPECT_TRUE (f.roll.segmentHoldPending);
    f.world->nowMs += 1;
    f.roll.timerCallback();
    EXPECT_FALSE (f.roll.segmentHoldPending);
    EXPECT_TRUE (f.roll.noteBoxMode);
    // Compared with the note's own point count, so the test does not depend on how many points the
    // insertion made.
    EXPECT_EQ (f.roll.selectedPoints.size(), f.roll.notes.front().PP.size());
}

TEST (RollTimer, PerformBendUsesTheBendRange)
{
    vt::test::RollFixture f;
    f.roll.selectTool (RollTool::perform);
    f.roll.performRecording = true;
    f.roll.performBasePitch = 60;
    f.roll.isPlaying = true;
    f.roll.playheadBeat = 1.0;
    // The mouse on the centre of the row two semitones up.
    f.world->mouse = { 300.0f, f.roll.pitchToY (62) + f.roll.getRowHeight() * 0.5f };
    f.roll.startTimer (PianoRollEditor::timerIntervalMs);
    f.roll.timerCallback();
    ASSERT_FALSE (f.sink.messages.empty());
    const auto& bend = f.sink.messages.front();
    ASSERT_TRUE (bend.isPitchWheel());
    EXPECT_EQ (bend.getChannel(), 16);
    // The mouse is 2 semitones above the base pitch, and integer division gives 16384 / 48 = 341,
    // so the wheel stands at 8533.
    EXPECT_EQ (bend.getPitchWheelValue(), 8192 + 2 * 8192 / 48) << "no processor: the default range of 48";
    EXPECT_TRUE (f.roll.isTimerRunning()) << "a take in progress keeps the timer running";
}

TEST (RollTimer, PerformBendFollowsTheProcessorsBendRange)
{
    // Declared before the fixture, so it outlives the roll that is attached to it.
    VeltrancioAudioProcessor processor;
    processor.mpePitchBendRange = 24;
    vt::test::RollFixture f;
    f.roll.attachProcessor (processor);
    f.roll.selectTool (RollTool::perform);
    f.roll.performRecording = true;
    f.roll.performBasePitch = 60;
    f.roll.isPlaying = true;
    f.world->mouse = { 300.0f, f.roll.pitchToY (62) + f.roll.getRowHeight() * 0.5f };
    f.roll.timerCallback();
    ASSERT_FALSE (f.sink.messages.empty());
    // Half the range needs twice the wheel travel for the same 2 semitones: 16384 / 24 = 682,
    // which gives 8874.
    EXPECT_EQ (f.sink.messages.front().getPitchWheelValue(), 8192 + 2 * 8192 / 24);
}
