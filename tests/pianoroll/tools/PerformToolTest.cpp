#include "PointerTestSupport.h"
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
    f.world->mouse = { f.xAt (1.0), f.yAt (62) };
    f.roll.playheadBeat = 2.0;
    f.roll.timerCallback();
    f.roll.playheadBeat = 3.0;
    f.world->mouse = { f.xAt (1.0), f.yAt (60) };
    const auto depth = f.store.getUndoDepth();
    f.release (f.xAt (1.0), f.yAt (60));
    EXPECT_FALSE (f.roll.performRecording);
    ASSERT_EQ (f.store.getNumNotes(), 1u);
    const auto n = f.store.getNotes().front();
    EXPECT_DOUBLE_EQ (n.start, 1.0);
    EXPECT_DOUBLE_EQ (n.len, 2.0);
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

TEST (StampTool, AClickPlacesTheChordAndADragSetsItsLength)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::stamp);
    const auto depth = f.store.getUndoDepth();
    f.click (f.xAt (1.0), f.yAt (60));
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

    f.store.clearNotes();
    f.roll.syncFromStore();
    f.roll.stampBassOn = true;
    f.press (f.xAt (1.0), f.yAt (60));
    f.drag (f.xAt (3.0), f.yAt (60));
    f.release (f.xAt (3.0), f.yAt (60));
    EXPECT_EQ (pitches(), (std::multiset<int> { 60, 72, 76, 79 })) << "the bass below, the chord an octave up";
    for (const auto& n : f.store.getNotes())
        EXPECT_DOUBLE_EQ (n.len, 2.0);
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
    EXPECT_DOUBLE_EQ (f.stored (id).start, 2.0);
}
