#include "pianoroll/RollTestSupport.h"

#include <gtest/gtest.h>

// A conversion that found nothing leaves the history alone; one that found notes is one undo
// step and leaves exactly the new notes selected.
TEST (ScanConvert, ScannedNotesAreOneUndoStepAndTheSelection)
{
    vt::test::RollFixture f;
    const int existing = f.store.addNote (40, 0.0, 1.0);
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { existing };
    f.roll.activeNoteId = existing;
    const auto depth = f.store.getUndoDepth();
    f.roll.onScanNotesReady ({});
    EXPECT_EQ (f.store.getUndoDepth(), depth);
    EXPECT_EQ (f.roll.selectedNoteIds, std::set<int> { existing });

    std::vector<NoteData> scanned (2);
    scanned[0].nn = 60;
    scanned[0].start = 1.0;
    scanned[1].nn = 67;
    scanned[1].start = 2.0;
    f.roll.onScanNotesReady (scanned);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    EXPECT_EQ (f.store.getNumNotes(), 3u);
    ASSERT_EQ (f.roll.selectedNoteIds.size(), 2u);
    EXPECT_EQ (f.roll.selectedNoteIds.count (existing), 0u);
    EXPECT_EQ (f.roll.activeNoteId, existing) << "the active note stays";
    f.store.undo();
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "one undo removes the whole conversion";
}
