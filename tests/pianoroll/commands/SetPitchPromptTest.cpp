/*
 * Checks the prompt that sets selected notes to a typed pitch: the text it opens with, what an
 * answer does to plain and curved notes, and what happens when the answer comes after the roll is
 * gone. The prompt is captured instead of shown, so openSetPitchPrompt leaves a title, a starting
 * text and a callback, and answering runs that callback. Other steps call onSetPitchPromptResult
 * with text and note ids directly. The last test uses the same selection menu handler for copy,
 * paste and saving a pattern. Results are mostly read back from the store, so edits made there
 * need syncFromStore before the roll acts on them.
 */
#include "../tools/StampTestSupport.h"

using namespace vt::test;

TEST (SetPitchPrompt, StartsAtTheFirstSelectedNotesPitch)
{
    struct Case
    {
        const char* what;
        std::vector<PitchPoint> points;
        const char* want;
    };
    // Pitch 60 is written C5. The first curve point is added to it in semitones, so 0.4 shows as
    // 40 cents up, and 2.0 gives 62, which is D5. The escaped bytes are the cent sign in UTF-8.
    const Case cases[] = {
        { "plain", {}, "C5" },
        { "curved up", { { 0.0, 0.4 }, { 1.0, 0.0 } }, "C5 +40\xc2\xa2" },
        { "curved down", { { 0.0, -0.12 }, { 1.0, 0.0 } }, "C5 -12\xc2\xa2" },
        { "curved a tone up", { { 0.0, 2.0 } }, "D5" },
    };
    for (const auto& c : cases)
    {
        StampFixture f;
        const int id = f.addNote (60, 0.0, 1.0);
        auto n = f.stored (id);
        n.PP = c.points;
        f.store.replaceNote (id, n);
        f.addNote (70, 1.0, 1.0);
        f.roll.syncFromStore();
        // Relies on the store numbering notes in sequence. The second note has pitch 70, so a
        // prompt that started from it would show a different text.
        f.roll.selectedNoteIds = { id, id + 1 };
        f.roll.openSetPitchPrompt();
        EXPECT_EQ (f.promptTitle, "Set Pitch") << c.what;
        // The text holds a non-ASCII character, so it must be marked as UTF-8 for the comparison
        // to work.
        EXPECT_EQ (f.promptInitial, juce::String (juce::CharPointer_UTF8 (c.want))) << c.what;
    }
}

TEST (SetPitchPrompt, TypedPitchesMovePlainNotesAndFlattenCurvedOnes)
{
    StampFixture f;
    const int plain = f.addNote (60, 0.0, 1.0);
    const int curved = f.addNote (50, 1.0, 1.0);
    auto n = f.stored (curved);
    n.PP = { { 0.0, 0.0 }, { 0.5, 3.0 }, { 1.0, -1.0 } };
    f.store.replaceNote (curved, n);
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { plain, curved };
    f.roll.openSetPitchPrompt();
    // C4 is 48, and the spaces around the text are ignored. The curved note keeps its pitch 50 and
    // has its points set to 48.4 - 50 = -1.6.
    f.answer ("  C4 +40 ");
    EXPECT_EQ (f.stored (plain).nn, 48) << "the cents are dropped for a note without a curve";
    const auto c = f.stored (curved);
    EXPECT_EQ (c.nn, 50);
    for (const auto& p : c.PP)
        EXPECT_NEAR (p.value, -1.6, 1e-9);
    // Both notes change in one step, and the notes added in the setup left no steps of their own.
    EXPECT_EQ (f.store.getUndoDepth(), 1u);
    f.store.undo();
    EXPECT_EQ (f.stored (plain).nn, 60) << "one undo restores every note";

    // G#5 is 68, so the curve becomes 68 - 50 = 18 throughout. The id 999 belongs to no note.
    f.roll.onSetPitchPromptResult ("G#5", { plain, curved, 999 });
    EXPECT_EQ (f.stored (plain).nn, 68);
    EXPECT_NEAR (f.stored (curved).PP[1].value, 18.0, 1e-9);
    EXPECT_EQ (f.store.getUndoDepth(), 1u) << "a missing note is skipped";

    f.roll.onSetPitchPromptResult ("no pitch", { plain });
    // Counting down from C5 at 60, C-3 would be -36, so it is refused like text that names no
    // pitch.
    f.roll.onSetPitchPromptResult ("C-3", { plain });
    EXPECT_EQ (f.store.getUndoDepth(), 1u) << "unreadable or negative text adds no undo step";
    // C20 is 240, far above the highest note number, which separates the two rules: a plain note
    // stops at 127, while the curve takes the full distance.
    f.roll.onSetPitchPromptResult ("C20", { plain, curved });
    EXPECT_EQ (f.stored (plain).nn, 127) << "clamped for a note without a curve";
    EXPECT_NEAR (f.stored (curved).PP[0].value, 240.0 - 50.0, 1e-9) << "a curved note takes the full offset";
}

TEST (SetPitchPrompt, TheSelectionMenuItemOpensIt)
{
    StampFixture f;
    f.roll.selectTool (RollTool::select);
    const int a = f.addNote (60, 0.0, 1.0);
    f.addNote (64, 0.0, 1.0);
    f.roll.selectedNoteIds = { a, a + 1 };
    f.roll.onSelectionContextMenuResult (9, a);
    EXPECT_EQ (f.promptTitle, "Set Pitch");
    EXPECT_FALSE (f.roll.setPitchEditorOpen);
    f.answer ("E5");
    EXPECT_EQ (f.stored (a).nn, 64);
}

// The prompt outlives a closed roll: its OK then changes nothing and reaches no freed roll.
TEST (SetPitchPrompt, AnAnswerAfterTheRollIsGoneChangesNothing)
{
    // The store sits outside the block, so it can still be inspected once the roll is destroyed.
    SketchStore store;
    const int id = store.addNote (60, 0.0, 1.0);
    std::function<void (const juce::String&)> done;
    {
        PianoRollEditor roll { store };
        roll.setEnvironment (std::make_unique<FakeRollEnvironment> (std::make_shared<FakeRollEnvironment::Shared>()));
        roll.stopTimer();
        roll.textPrompter = [&done] (const juce::String&, const juce::String&, const juce::String&, std::function<void (const juce::String&)> d) {
            // Moves the callback out of the roll's scope, as a prompt still open on screen would
            // hold it.
            done = std::move (d);
        };
        roll.syncFromStore();
        roll.selectedNoteIds = { id };
        roll.openSetPitchPrompt();
    }
    ASSERT_TRUE (done != nullptr);
    done ("G#5");
    EXPECT_EQ (store.findNote (id)->nn, 60);
    // The answer would have set 68; besides the unchanged pitch, the history must show no attempt
    // at an edit.
    EXPECT_FALSE (store.canUndo());
}

TEST (SelectionMenu, PasteLeavesTuningSnapAloneAndSaveAsPatternOpensThePanel)
{
    StampFixture f;
    f.roll.selectTool (RollTool::select);
    const int a = f.addNote (60, 0.0, 1.0);
    f.addNote (64, 1.0, 1.0);
    f.roll.selectedNoteIds = { a, a + 1 };
    f.roll.onSelectionContextMenuResult (14, a); // Copy
    ASSERT_EQ (f.roll.noteClipboard.size(), 2u);
    f.roll.tuningSnapOn = true;
    f.roll.tuningLoaded = true;
    // Shifts the twelve pitch classes by 30 cents, so a retuned note needs a curve. The copied
    // notes have none, which makes the number of curved notes tell whether a paste retuned them.
    f.roll.currentTuning.centOffsets = std::vector<double> (12, 30.0);
    f.roll.playStartBeat = 8.0;
    const auto curved = [&f] {
        int count = 0;
        for (const auto& n : f.store.getNotes())
            count += n.PP.empty() ? 0 : 1;
        return count;
    };
    ASSERT_TRUE (f.roll.commandTable.run (vt::roll::CommandId::paste, f.roll));
    ASSERT_GT (curved(), 0) << "Ctrl+V retunes what it pastes";
    // Returns to the two original notes, so that the count of 4 below comes from the menu's paste
    // alone.
    f.store.undo();
    f.roll.syncFromStore();
    f.roll.onSelectionContextMenuResult (16, a); // Paste
    const auto notes = f.store.getNotes();
    ASSERT_EQ (notes.size(), 4u);
    // The pasted notes follow the two originals, and the first of them lands on the play start
    // beat.
    EXPECT_DOUBLE_EQ (notes[2].start, 8.0);
    EXPECT_EQ (curved(), 0) << "the menu's Paste does not";
    EXPECT_EQ (f.roll.selectedNoteIds.size(), 2u);

    f.roll.onSelectionContextMenuResult (25, a);
    EXPECT_TRUE (f.roll.savePatternPanelOpen);
    // The paste left its two new notes selected, and those are what the panel takes up.
    EXPECT_EQ (f.roll.pendingPattern.noteCount, 2);
}
