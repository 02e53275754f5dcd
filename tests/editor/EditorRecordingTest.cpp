// With the window open, what the processor collects of a recording shows in the roll at once, in
// the roll's current note design and in the collection's one undo step; closed, the window has
// no say in the notes that keep coming.
#include "OpenEditor.h"
#include "support/PumpUntil.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (EditorRecording, CollectedNotesShowInTheCurrentDesignWhileTheWindowIsOpen)
{
    const vt::test::TempFolder temp;
    constexpr vt::test::PumpUntil pumpUntil { 10000 };
    VeltrancioAudioProcessor p;
    auto& store = p.sketchStore;
    NoteData played;
    played.nn = 62;
    played.start = 1.0;
    played.len = 0.5;
    {
        vt::test::OpenEditor w (p);
        auto& roll = w.roll();
        roll.currentNoteDesign.active = true;
        roll.currentNoteDesign.colourA = 0xff112233u;
        roll.currentNoteDesign.colourB = 0xff445566u;

        ASSERT_TRUE (p.pushRecordedNote (played));
        ASSERT_TRUE (pumpUntil ([&] { return roll.notes.size() == 1; })) << "the roll never showed the note";
        const auto note = store.getNotes().at (0);
        EXPECT_EQ (note.colA, 0xff112233u);
        EXPECT_EQ (note.colB, 0xff445566u);
        EXPECT_TRUE (note.desDef);
        store.undo();
        EXPECT_TRUE (store.getNotes().empty()) << "the note and its design are one step";
        EXPECT_FALSE (store.canUndo());
    }

    ASSERT_TRUE (p.pushRecordedNote (played));
    ASSERT_TRUE (pumpUntil ([&] { return store.getNotes().size() == 1; })) << "a closed window stops nothing";
    EXPECT_FALSE (store.getNotes().at (0).customColours) << "the closed window's design is not applied";
}
