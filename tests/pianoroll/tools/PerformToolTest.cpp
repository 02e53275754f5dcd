/*
 * Runs the Perform and Stamp tools through whole gestures and checks the notes they leave. A
 * Perform take starts with a press while playback runs, gathers a point of beat and pitch on timer
 * ticks, and becomes a single note on release, on a tool change or when the loop wraps. Time comes
 * from the playhead and pitch from the pointer's height, so both must be set before each tick or
 * release. Stamp places a chord on the press, and a drag then sets its length.
 */
#include "PointerTestSupport.h"
#include "support/SharedSettingsGuards.h"

#include "services/ShortcutRegistry.h"
#include "pianoroll/view/ChromeLayout.h"

#include <cmath>
#include <set>

using namespace vt::test;

TEST (PerformTool, APressWhilePlayingRecordsATakeThatTheReleaseTurnsIntoOneNote)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::perform);
    f.press (f.xAt (1.0), f.yAt (60));
    EXPECT_FALSE (f.roll.performRecording) << "stopped: nothing happens";
    f.release (f.xAt (1.0), f.yAt (60));
    EXPECT_EQ (f.store.getNumNotes(), 0u);

    f.roll.isPlaying = true;
    f.roll.playheadBeat = 1.0;
    f.roll.performTarget = 1;
    f.roll.performValue = 0.5;
    f.press (f.xAt (1.0), f.yAt (60));
    ASSERT_TRUE (f.roll.performRecording);
    EXPECT_EQ (f.wire().back(), "on 60 100");
    // The tick carries no pointer event, so the pitch comes from the mouse position in the
    // fixture's world. That is why it is moved before the timer is called.
    f.world->mouse = { f.xAt (1.0), f.yAt (62) };
    f.roll.playheadBeat = 2.0;
    f.roll.timerCallback();
    f.roll.playheadBeat = 3.0;
    f.world->mouse = { f.xAt (1.0), f.yAt (60) };
    // Read while the take is still running: the undo step must come from the release that stores
    // the note.
    const auto depth = f.store.getUndoDepth();
    f.release (f.xAt (1.0), f.yAt (60));
    EXPECT_FALSE (f.roll.performRecording);
    ASSERT_EQ (f.store.getNumNotes(), 1u);
    const auto n = f.store.getNotes().front();
    EXPECT_DOUBLE_EQ (n.start, 1.0);
    EXPECT_DOUBLE_EQ (n.len, 2.0);
    // 182 / 3 is 60.67, which rounds to 61. The performed pitches around it are kept as curve
    // offsets.
    EXPECT_EQ (n.nn, 61) << "the mean of 60, 62 and 60, rounded";
    EXPECT_FALSE (n.PP.empty());
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { n.id }));
    bool performedPressure = false;
    for (const auto& p : n.PressP)
        performedPressure = performedPressure || std::abs (p.value - 0.5) < 1e-9;
    EXPECT_TRUE (performedPressure);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    const auto wire = f.wire();
    EXPECT_EQ (std::vector<juce::String> (wire.end() - 3, wire.end()), (std::vector<juce::String> { "off 60", "cc 120", "cc 123" }));
}

namespace
{
/** A Perform take driven by hand: the playhead, the pointer and the roll's timer ticks. */
struct PerformFixture : PointerFixture
{
    // Playback is on from the start because a press with the transport stopped records nothing.
    // The playhead does not move by itself here; each helper sets it.
    PerformFixture()
    {
        roll.selectTool (RollTool::perform);
        roll.isPlaying = true;
    }

    void startAt (double beat, float y)
    {
        roll.playheadBeat = beat;
        world->mouse = { xAt (beat), y };
        press (xAt (beat), y);
    }
    // The pointer keeps the x it had at the start while the playhead moves on, so only its height
    // changes the recording.
    void tickAt (double beat, float y)
    {
        roll.playheadBeat = beat;
        world->mouse = { world->mouse.x, y };
        roll.timerCallback();
    }
    // The playhead and mouse are set first because the release takes the closing point of the take
    // from them.
    void releaseAt (double beat, float y)
    {
        roll.playheadBeat = beat;
        world->mouse = { world->mouse.x, y };
        release (world->mouse.x, y);
    }
};
} // namespace

TEST (PerformTool, ATakeOfAtMostAFewHundredthsMakesNoNote)
{
    // The two spans lie on either side of the shortest take that is kept. No tick runs, so the
    // start and the release are the only points.
    for (const double span : { 0.04, 0.06 })
    {
        PerformFixture f;
        f.startAt (2.0, f.yAt (60));
        f.releaseAt (2.0 + span, f.yAt (60));
        if (span < 0.05)
            EXPECT_EQ (f.store.getNumNotes(), 0u);
        else
        {
            ASSERT_EQ (f.store.getNumNotes(), 1u);
            EXPECT_NEAR (f.store.getNotes().front().len, span, 1e-9);
        }
    }
}

TEST (PerformTool, APerformedSlideIsSentEveryTickAndBecomesTheNotesSlideCurve)
{
    PerformFixture f;
    f.roll.performTarget = 2;
    f.roll.performValue = 0.8;
    f.startAt (1.0, f.yAt (60));
    // Drops what the press sent, so that the count below covers the ticks alone.
    f.sink.messages.clear();
    for (int k = 1; k <= 5; ++k)
        f.tickAt (1.0 + 0.1 * k, f.yAt (60));
    int slides = 0;
    for (const auto& m : f.sink.messages)
        if (m.isController() && m.getControllerNumber() == 74)
        {
            // 0.8 x 127 is 101.6, so a value rounded up to 102 would fail here.
            EXPECT_EQ (m.getControllerValue(), 101);
            EXPECT_EQ (m.getChannel(), 16);
            ++slides;
        }
    EXPECT_EQ (slides, 5) << "one per recorded tick";
    const auto before = f.store.getChangeCounter();
    f.releaseAt (1.6, f.yAt (60));
    EXPECT_EQ (f.store.getChangeCounter(), before + 1) << "the take goes in whole, in one change";
    ASSERT_EQ (f.store.getNumNotes(), 1u);
    const auto n = f.store.getNotes().front();
    EXPECT_EQ (n.vel, 100);
    ASSERT_FALSE (n.SlideP.empty());
    for (const auto& p : n.SlideP)
        EXPECT_NEAR (p.value, 0.8, 1e-9) << "t " << p.t;
    EXPECT_DOUBLE_EQ (n.SlideP.back().t, 1.0);
    EXPECT_TRUE (n.slEd);
    EXPECT_EQ (n.PressP, defaultPressureCurve()) << "the other curves keep their defaults";
}

TEST (PerformTool, ALongTakeKeepsEveryThirdPointAndTheEnd)
{
    PerformFixture f;
    f.startAt (0.0, f.yAt (60));
    // The start, 198 ticks and the release make 200 points. The height alternates by 5 px so that
    // neighbouring points differ in pitch.
    for (int k = 1; k < 199; ++k)
        f.tickAt (0.02 * k, f.yAt (60) - (k % 2 == 0 ? 0.0f : 5.0f));
    f.releaseAt (0.02 * 199, f.yAt (60)); // the 200th point
    ASSERT_EQ (f.store.getNumNotes(), 1u);
    const auto n = f.store.getNotes().front();
    // Indices 0 to 198 in steps of three are 67 points. Index 199, the release, is not one of them
    // and is kept as the 68th, so the curve still reaches the note's end.
    ASSERT_EQ (n.PP.size(), 68u) << "points 0, 3, .. 198 and the end";
    // Kept points are 3 x 0.02 = 0.06 beats apart, and the take lasts 199 x 0.02 = 3.98 beats. The
    // curve stores time as a fraction of that length.
    for (size_t i = 0; i + 1 < n.PP.size(); ++i)
        EXPECT_NEAR (n.PP[i].t, (0.06 * static_cast<double> (i)) / 3.98, 1e-9);
    EXPECT_DOUBLE_EQ (n.PP.back().t, 1.0);
}

TEST (PerformTool, ChangingTheToolMidTakeKeepsTheTakeAndEndsTheAudition)
{
    // The shortcut registry is shared by the whole process. The guard has to exist before the
    // reset, so that the user's keys come back when the test ends.
    const vt::test::ScopedShortcuts restoreKeys;
    ShortcutRegistry::getInstance().resetToDefaults();
    struct Change
    {
        const char* how;
        std::function<void (PianoRollEditor&)> change;
    };
    const Change changes[] = {
        { "key", [] (PianoRollEditor& r) { r.keyPressed (juce::KeyPress ('E', {}, 'e')); } },
        { "tool cycle", [] (PianoRollEditor& r) { r.cycleTool (1); } },
        { "selectTool", [] (PianoRollEditor& r) { r.selectTool (RollTool::cut); } },
        { "toolbar button", [] (PianoRollEditor& r) {
             const auto rects = vt::roll::toolButtonRects (static_cast<float> (r.getWidth()), static_cast<float> (r.toolbarHeight),
                                                           r.globalOptions().uiScaleFactor());
             // The tool's enum value serves as the index of its button, which holds only while
             // both keep the same order.
             const auto select = rects[static_cast<size_t> (RollTool::select)];
             r.onPress (PointerFixture::event (select.getCentreX(), select.getCentreY()));
         } },
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.how);
        PerformFixture f;
        f.startAt (1.0, f.yAt (60));
        f.tickAt (1.5, f.yAt (62));
        f.tickAt (2.0, f.yAt (62));
        f.sink.messages.clear();
        c.change (f.roll);
        EXPECT_NE (f.roll.currentTool, RollTool::perform);
        EXPECT_FALSE (f.roll.performRecording);
        ASSERT_EQ (f.store.getNumNotes(), 1u) << "one note from the take";
        EXPECT_NEAR (f.store.getNotes().front().start, 1.0, 1e-9);
        // The note-off names 60 although the pointer is at 62: the take went on sounding its first
        // key and followed the pointer by bend, which is now centred again.
        EXPECT_EQ (f.wire(), (std::vector<juce::String> { "bend 8192", "off 60", "cc 120", "cc 123" }));
        EXPECT_TRUE (f.allOnChannel16());
        // The mouse button is still down as far as the gesture goes, so a late tick and the
        // release must not start or store another take.
        f.tickAt (2.5, f.yAt (62));
        f.releaseAt (3.0, f.yAt (62));
        EXPECT_EQ (f.store.getNumNotes(), 1u) << "the release afterwards adds nothing";
    }
}

TEST (PerformTool, CurveOffsetsStayWithinTheOutputBendRange)
{
    PerformFixture f;
    f.roll.zoomY = 0.5f; // every row on screen
    f.roll.scrollY = 0.0f;
    f.startAt (1.0, f.yAt (20));
    for (int k = 1; k <= 8; ++k)
        f.tickAt (1.0 + 0.1 * k, f.yAt (20));
    f.tickAt (2.0, f.yAt (80)); // 60 semitones above the take's base
    f.releaseAt (2.1, f.yAt (80));
    ASSERT_EQ (f.store.getNumNotes(), 1u);
    const auto n = f.store.getNotes().front();
    // Nine points at 20 and two at 80 average 340 / 11 = 30.9, so the base is 31. The jump to 80
    // is then 49 semitones, one more than the range. A base of 32 would need exactly 48 and the
    // limit would go untested.
    ASSERT_LT (n.nn, 32) << "the base is near where most of the take was";
    double highest = -1000.0;
    for (const auto& p : n.PP)
        highest = std::max (highest, p.value);
    EXPECT_DOUBLE_EQ (highest, 48.0) << "the range without a processor";
    EXPECT_EQ (f.roll.hoverHintText, "Max pitch bend range reached (+/-48st)");
}

TEST (PerformTool, ATakeNeverSoundsAbove127)
{
    PerformFixture f;
    f.roll.zoomY = 0.5f; // every row on screen, row 127 at the grid's top
    f.roll.scrollY = 0.0f;
    const float r = f.roll.getRowHeight();
    ASSERT_GT (static_cast<float> (f.roll.gridTop) / r, 8.0f) << "the toolbar is more than 8 rows tall";
    f.startAt (1.0, f.yAt (120));
    for (int k = 1; k <= 8; ++k)
        f.tickAt (1.0 + 0.1 * k, f.yAt (120));
    // Released with the pointer on the toolbar, more than 8 rows above pitch 127: within
    // the bend range of the take's base, but beyond what a note can sound.
    f.roll.playheadBeat = 2.0;
    f.world->mouse = { f.world->mouse.x, 1.0f };
    f.release (f.world->mouse.x, 1.0f);
    ASSERT_EQ (f.store.getNumNotes(), 1u);
    const auto n = f.store.getNotes().front();
    ASSERT_FALSE (n.PP.empty());
    // The limit applies to the sum of the note's pitch and its offset. The offset alone is far
    // below 48 here, so the bend range would not hold it back.
    for (const auto& p : n.PP)
        EXPECT_LE (n.nn + p.value, 127.0) << "t " << p.t;
    EXPECT_DOUBLE_EQ (n.nn + n.PP.back().value, 127.0) << "the end is held at the top pitch";
}

TEST (PerformTool, TheFirstPointAfterALoopWrapTakesTheScaleLock)
{
    PerformFixture f;
    f.roll.loopMarkerDisabled = false;
    f.roll.loopEndManual = true;
    f.roll.loopEndBeat = 4.0;
    // Confirms that the loop settings above take effect; otherwise the backward jump below would
    // not be a wrap at beat 4.
    ASSERT_DOUBLE_EQ (f.roll.getPlaybackEndBeat(), 4.0);
    f.roll.scaleHighlightOn = true;
    f.roll.scaleLock = true;
    f.roll.scaleRoot = 0;
    f.roll.scaleIndex = 0; // major
    ASSERT_FALSE (f.roll.isPitchInScale (61));
    const float y = f.yAt (61) - 0.25f * f.roll.getRowHeight(); // a quarter above C#
    f.startAt (2.0, y);
    f.tickAt (2.5, y);
    f.tickAt (3.5, y);
    // The playhead goes from 3.5 back to 0.5. The running take is closed at the loop end, half a
    // beat after its last tick, and a new one opens at once with this point.
    f.tickAt (0.5, y); // the loop wrapped
    ASSERT_EQ (f.store.getNumNotes(), 1u) << "the first take ends at the loop end";
    EXPECT_NEAR (f.store.getNotes().front().getEnd(), 4.0, 1e-9);
    ASSERT_FALSE (f.roll.performPoints.empty());
    const double first = f.roll.performPoints.front().pitch;
    // Unlocked, the pointer would give about 61.25. Either neighbour in C major is accepted; what
    // matters is that the very first point is already on the scale.
    EXPECT_TRUE (first == 60.0 || first == 62.0) << first;
}

TEST (StampTool, AClickPlacesTheChordAndADragSetsItsLength)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::stamp);
    const auto depth = f.store.getUndoDepth();
    f.click (f.xAt (1.0), f.yAt (60));
    // Reads the store afresh on each call. A multiset keeps repeated pitches, so a chord placed
    // twice would show up.
    auto pitches = [&] {
        std::multiset<int> out;
        for (const auto& n : f.store.getNotes())
            out.insert (n.nn);
        return out;
    };
    EXPECT_EQ (pitches(), (std::multiset<int> { 60, 64, 67 }));
    for (const auto& n : f.store.getNotes())
    {
        EXPECT_DOUBLE_EQ (n.start, 1.0);
        EXPECT_DOUBLE_EQ (n.len, 4.0) << "the default chord length";
    }
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    EXPECT_EQ (f.roll.selectedNoteIds.size(), 3u);

    // The second press is at the same spot, and on a leftover note it would move that note instead
    // of placing a chord.
    f.store.clearNotes();
    f.roll.syncFromStore();
    f.roll.stampBassOn = true;
    f.press (f.xAt (1.0), f.yAt (60));
    f.drag (f.xAt (3.0), f.yAt (60));
    f.release (f.xAt (3.0), f.yAt (60));
    EXPECT_EQ (pitches(), (std::multiset<int> { 60, 72, 76, 79 })) << "the bass below, the chord an octave up";
    for (const auto& n : f.store.getNotes())
        EXPECT_DOUBLE_EQ (n.len, 2.0);
    // The dragged length is kept for the next chord and also becomes the length of the next single
    // note.
    EXPECT_DOUBLE_EQ (f.roll.stampLengthBeats, 2.0);
    EXPECT_DOUBLE_EQ (f.roll.lastNoteLength, 2.0);
}

TEST (StampTool, APressOnANoteMovesItInsteadOfPlacingAChord)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 1.0);
    f.roll.selectTool (RollTool::stamp);
    f.press (f.xAt (1.5), f.yAt (60));
    f.drag (f.xAt (2.5), f.yAt (60));
    f.release (f.xAt (2.5), f.yAt (60));
    EXPECT_EQ (f.store.getNumNotes(), 1u);
    // The note moves by the pointer's travel, 2.5 - 1.5 = 1 beat, so where it was grabbed does not
    // matter.
    EXPECT_DOUBLE_EQ (f.stored (id).start, 2.0);
}
