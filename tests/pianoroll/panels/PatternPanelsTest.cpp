/*
 * Tests saving a selection as a pattern, browsing the saved patterns and using the menu on one of
 * them. Patterns go through the shared PatternLibrary, which lists them in the order saved and
 * writes them as files, so the checks compare the list, the files and the roll's
 * selectedPatternIndex. Panels are painted before they are clicked, because painting sets the
 * button bounds and the browser layout. Click positions that have no stored bounds are worked out
 * from the panel's own measurements and must change with them.
 */
#include "../tools/StampTestSupport.h"

#include "pianoroll/commands/patterns/PatternLibrary.h"

using namespace vt::test;

namespace
{
// Notes are added straight to the store, so the roll is synced first. The ids are added to the
// current selection, which is not cleared.
void selectAll (StampFixture& f)
{
    f.roll.syncFromStore();
    for (const auto& n : f.store.getNotes())
        f.roll.selectedNoteIds.insert (n.id);
}

// A failed ASSERT here leaves only this helper; the calling test goes on. Tests count on the order
// of calls: the first pattern saved in an empty library has index 0.
void savePattern (const juce::String& name, std::vector<juce::String> tags = {})
{
    Pattern p;
    p.name = name;
    p.tags = std::move (tags);
    p.notes = { patternNote (0, 0, 1) };
    ASSERT_TRUE (PatternLibrary::getInstance().savePattern (p));
}

/** The Patterns page painted, with the browser laid out. */
void showPatternsPage (StampFixture& f)
{
    f.roll.stampMode = 1;
    f.paint();
}
} // namespace

TEST (SaveAsPattern, TheCommandSavesTheSelectionUnderAFreeNameAndTheStampPlacesIt)
{
    StampFixture f;
    // None of these is called "Pattern" with a number, yet the default name below is "Pattern 4":
    // the number follows the count of stored patterns, three plus the new one.
    for (int i = 0; i < 3; ++i)
        savePattern ("Old " + juce::String (i));
    const int a = f.addNote (60, 2.0, 1.0);
    f.addNote (67, 3.0, 1.0);
    f.addNote (50, 9.0, 1.0);
    // Relies on the store giving consecutive ids. The note at 50 stays unselected, so the pattern
    // has two notes and spans 67 - 60 = 7.
    f.roll.selectedNoteIds = { a, a + 1 };
    ASSERT_TRUE (f.roll.commandTable.run (vt::roll::CommandId::saveAsPattern, f.roll));
    ASSERT_TRUE (f.roll.savePatternPanelOpen);
    ASSERT_NE (f.roll.patternNameEditor, nullptr);
    EXPECT_EQ (f.roll.pendingPattern.noteCount, 2);
    EXPECT_EQ (f.roll.pendingPattern.pitchSpan, 7);
    f.paint();

    // A press outside the panel would close it; Save keeps the empty name's default.
    f.roll.savePendingPattern();
    EXPECT_FALSE (f.roll.savePatternPanelOpen);
    EXPECT_EQ (f.roll.patternNameEditor, nullptr);
    auto& library = PatternLibrary::getInstance();
    ASSERT_EQ (library.size(), 4);
    EXPECT_EQ (library.patterns.back().name, "Pattern 4");
    // The space in the name becomes an underscore in the file name.
    EXPECT_TRUE (f.appData.stamps().getChildFile ("Pattern_4.vtkstamp").existsAsFile());
    EXPECT_EQ (f.roll.stampMode, 1) << "in the Stamp tool the Patterns page shows the new pattern";
    EXPECT_EQ (f.roll.selectedPatternIndex, 3);

    // With the store emptied, what is found after the click can only come from the stamp. Clicking
    // on row 60 puts the lower note there and the other 7 semitones above, at 67.
    f.store.clearNotes();
    f.roll.syncFromStore();
    f.click (f.xAt (1.0), f.yAt (60));
    EXPECT_EQ (f.pitches(), (std::multiset<int> { 60, 67 }));
}

TEST (SaveAsPattern, TagsArePickedAddedAndAPressOutsideCloses)
{
    StampFixture f;
    savePattern ("Tagged", { "bass" });
    f.roll.selectTool (RollTool::pencil);
    f.roll.selectedPatternIndex = 0;
    selectAll (f);
    f.addNote (60, 0.0, 1.0);
    selectAll (f);
    f.roll.openPatternNameEditor();
    f.paint();
    // The panel is 320 by 370 and centred, so its corner lies half of each, 160 and 185, before
    // the roll's middle.
    const float px = static_cast<float> (f.roll.getWidth() / 2 - 160), py = static_cast<float> (f.roll.getHeight() / 2 - 185);
    f.click (px + 24.0f, py + 185.0f); // the "bass" chip
    EXPECT_EQ (f.roll.pendingPatternTags, (std::vector<juce::String> { "bass" }));
    f.click (px + 24.0f, py + 185.0f);
    EXPECT_TRUE (f.roll.pendingPatternTags.empty()) << "a second press removes it";
    // 20 is the side margin and 280 the width left between the margins (320 - 2 * 20). Half of
    // that plus 72 lands in the right-hand button, 232 px from the panel's left edge.
    f.click (px + 20.0f + 280.0f / 2.0f + 72.0f, py + 339.0f); // Save
    EXPECT_FALSE (f.roll.savePatternPanelOpen);
    EXPECT_EQ (f.roll.selectedPatternIndex, 0) << "with another tool the browser's choice stays";
    EXPECT_EQ (PatternLibrary::getInstance().size(), 2);

    f.roll.openPatternNameEditor();
    f.paint();
    f.click (5.0f, 5.0f);
    EXPECT_FALSE (f.roll.savePatternPanelOpen);
    EXPECT_EQ (PatternLibrary::getInstance().size(), 2) << "closing saves nothing";
}

TEST (SaveAsPattern, AnUnwritableFolderWarnsAndListsNothing)
{
    StampFixture f;
    // A plain file now stands where the patterns folder should be, so nothing can be written into
    // it. The save must then give one warning and leave both the list and the selection empty.
    ASSERT_TRUE (f.appData.stamps().replaceWithText ("not a folder"));
    f.addNote (60, 0.0, 1.0);
    selectAll (f);
    f.roll.openPatternNameEditor();
    f.roll.savePendingPattern();
    EXPECT_EQ (f.world->warnings.size(), 1u);
    EXPECT_EQ (PatternLibrary::getInstance().size(), 0);
    EXPECT_EQ (f.roll.selectedPatternIndex, -1);
}

TEST (PatternBrowser, CardsSelectTagsFilterAndNoResultOffersNoButtons)
{
    StampFixture f;
    savePattern ("Low", { "bass" });
    savePattern ("High", { "lead" });
    savePattern ("Mid");
    showPatternsPage (f);
    EXPECT_FALSE (f.roll.rescanButtonBounds.isEmpty());
    EXPECT_NE (f.roll.patternSearchEditor, nullptr);

    // Cards: the third sits alone in the left column of the second row.
    const auto panel = f.roll.stampPanelLayout().browser;
    const float cardsTop = panel.getY() + 30.0f + 32.0f;
    // Two columns with an 8-px gap share 344 px, so a card is 168 px wide and the second column
    // starts 176 px in. Rows are 128 px apart.
    const float card = (344.0f - 8.0f) / 2.0f;
    f.click (panel.getX() + card + 8.0f + 20.0f, cardsTop + 40.0f);
    EXPECT_EQ (f.roll.selectedPatternIndex, 1);
    f.click (panel.getX() + 20.0f, cardsTop + 128.0f + 40.0f);
    EXPECT_EQ (f.roll.selectedPatternIndex, 2);

    // The text is set on the roll directly, so it takes a paint to apply the filter. With no match
    // the bounds of both buttons are emptied, which leaves nothing to press.
    f.roll.patternSearchText = "nothing like it";
    f.paint();
    EXPECT_TRUE (f.roll.rescanButtonBounds.isEmpty());
    EXPECT_TRUE (f.roll.openFolderButtonBounds.isEmpty());
    f.roll.patternSearchText.clear();
    f.paint();
    f.click (f.roll.openFolderButtonBounds.getCentreX(), f.roll.openFolderButtonBounds.getCentreY());
    ASSERT_EQ (f.world->revealedFolders.size(), 1u);
    EXPECT_EQ (f.world->revealedFolders[0], PatternLibrary::getUserFolder());
    f.click (f.roll.rescanButtonBounds.getCentreX(), f.roll.rescanButtonBounds.getCentreY());
    EXPECT_EQ (f.roll.selectedPatternIndex, -1);
    EXPECT_EQ (PatternLibrary::getInstance().size(), 3);
}

TEST (PatternMenu, TagsRenameAndDeleteFindTheirPatternByItsFile)
{
    StampFixture f;
    savePattern ("First");
    savePattern ("Second");
    f.roll.selectedPatternIndex = 1;
    // The first argument is the menu item (1 renames, 2 edits tags, 3 deletes), the second the
    // pattern's index in the library.
    f.roll.onPatternMenuResult (2, 1);
    EXPECT_EQ (f.promptTitle, "Edit Tags");
    // Tags are split at commas, trimmed and put in lower case, and the empty one between the
    // commas is dropped.
    f.answer (" Bass , LEAD, , pad");
    auto& library = PatternLibrary::getInstance();
    EXPECT_EQ (library.patterns[1].tags, (std::vector<juce::String> { "bass", "lead", "pad" }));
    EXPECT_EQ (vt::roll::readPatternFile (library.patterns[1].file, false).tags, library.patterns[1].tags) << "written at once";

    // Rename the second; a rescan moves it before the answer comes.
    f.roll.onPatternMenuResult (1, 1);
    EXPECT_EQ (f.promptInitial, "Second");
    const auto file = library.patterns[1].file;
    // The prompt was opened on index 1, but its pattern now has index 0. An answer applied by
    // index would rename "First" instead.
    std::swap (library.patterns[0], library.patterns[1]);
    f.answer ("  Renamed ");
    EXPECT_EQ (library.patterns[0].name, "Renamed") << "the pattern the prompt was opened on";
    EXPECT_EQ (library.patterns[1].name, "First");
    EXPECT_EQ (vt::roll::readPatternFile (file, false).name, "Renamed");
    f.roll.onPatternMenuResult (1, 0);
    f.answer ("   ");
    EXPECT_EQ (library.patterns[0].name, "Renamed") << "a blank name changes nothing";

    // Deleting removes the file as well as the entry. The file is still the one noted before the
    // rename, since renaming rewrites the name inside it and keeps its path.
    f.roll.onPatternMenuResult (3, 0);
    EXPECT_EQ (library.size(), 1);
    EXPECT_FALSE (file.existsAsFile());
    EXPECT_EQ (f.roll.selectedPatternIndex, -1);
}

TEST (PatternMenu, FactoryPatternsShowEveryItemDisabled)
{
    StampFixture f;
    savePattern ("Shipped");
    PatternLibrary::getInstance().patterns[0].isFactory = true;
    f.roll.showPatternMenu (0, { 10.0f, 10.0f });
    ASSERT_EQ (f.world->menusShown, 1);
    int enabled = 0, items = 0;
    // Separators carry the item id 0 and are not counted.
    for (juce::PopupMenu::MenuItemIterator it (f.world->lastMenu); it.next();)
        if (it.getItem().itemID != 0)
        {
            ++items;
            enabled += it.getItem().isEnabled ? 1 : 0;
        }
    EXPECT_EQ (items, 3);
    EXPECT_EQ (enabled, 0);
}
