/*
 * Tests opening and saving sketch files through SketchFileCommands, with a fake user interface
 * that supplies the chosen file and the answer to a question, and records alerts, questions and
 * chooser requests. The fixture joins one processor, one fake interface and a temporary folder.
 * The tests compare what reaches the processor (notes, undo depth, change counter), what reaches
 * the disk and which file is proposed next. The proposed name travels with the processor's state,
 * while its folder follows the interface's lastBrowse.
 */
#include "core/StateContainer.h"
#include "core/StateTestSketch.h"
#include "core/VeltrancioAudioProcessor.h"
#include "files/FakeFileCommandUi.h"
#include "files/SketchFile.h"
#include "files/SketchFileCommands.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
using vt::test::FakeFileCommandUi;

struct SketchFilesFixture : ::testing::Test
{
    juce::TemporaryFile folderHolder;
    juce::File folder;
    // commands is built from the processor and ui, so it has to be declared after both; members
    // are destroyed in reverse order.
    std::unique_ptr<VeltrancioAudioProcessor> processor = std::make_unique<VeltrancioAudioProcessor>();
    FakeFileCommandUi ui;
    SketchFileCommands commands { *processor, ui };

    SketchFilesFixture()
    {
        folder = folderHolder.getFile();
        folder.createDirectory();
    }
    ~SketchFilesFixture() override { folder.deleteRecursively(); }

    juce::MemoryBlock saveTo (VeltrancioAudioProcessor& p, const juce::File& file)
    {
        // A separate interface leaves the alerts and lastBrowse of the fixture's ui alone. The
        // processor is the caller's own, so a file name recorded there by the save stays.
        FakeFileCommandUi otherUi;
        SketchFileCommands other (p, otherUi);
        other.saveSketchFile (file);
        EXPECT_TRUE (otherUi.alerts.empty());
        juce::MemoryBlock bytes;
        EXPECT_TRUE (file.loadFileAsData (bytes));
        return bytes;
    }
};

TEST_F (SketchFilesFixture, SaveOpenSaveGivesTheSameBytes)
{
    vt::test::fillRichState (*processor, 5);
    const auto first = saveTo (*processor, folder.getChildFile ("a.vt"));

    VeltrancioAudioProcessor fresh;
    FakeFileCommandUi freshUi;
    SketchFileCommands freshCommands (fresh, freshUi);
    freshCommands.openSketchFile (folder.getChildFile ("a.vt"));
    ASSERT_TRUE (freshUi.alerts.empty());
    EXPECT_EQ (fresh.sketchStore.getNotes().size(), processor->sketchStore.getNotes().size());

    // The two files have different names, so equal bytes also show that a sketch file does not
    // carry its own name.
    const auto second = saveTo (fresh, folder.getChildFile ("b.vt"));
    EXPECT_EQ (first, second);
}

TEST_F (SketchFilesFixture, FileWrittenByTheStateDocumentOpensWithOneUndoStep)
{
    VeltrancioAudioProcessor source;
    vt::test::fillRichState (source, 3);
    const auto file = folder.getChildFile ("host-state.vt");
    const auto state = vt::test::saveState (source);
    ASSERT_TRUE (file.replaceWithData (state.getData(), state.getSize()));

    processor->sketchStore.addNote (72, 8.0, 1.0);
    const auto before = processor->sketchStore.getNotes();
    // Taken after the note is added, so the + 1 below counts just the opening.
    const auto undoDepth = processor->sketchStore.getUndoDepth();

    ui.chosenFile = file;
    commands.showOpenSketchChooser();
    ASSERT_EQ (ui.chooserRequests.size(), 1u);
    EXPECT_EQ (ui.chooserRequests[0].title, "Open Sketch");
    EXPECT_EQ (ui.chooserRequests[0].patterns, "*.vt");
    EXPECT_TRUE (ui.alerts.empty());
    EXPECT_EQ (ui.lastBrowse, folder);
    EXPECT_EQ (processor->sketchStore.getNumNotes(), source.sketchStore.getNumNotes());
    EXPECT_EQ (processor->sketchStore.getUndoDepth(), undoDepth + 1);

    processor->sketchStore.undo();
    const auto after = processor->sketchStore.getNotes();
    ASSERT_EQ (after.size(), before.size());
    EXPECT_EQ (after[0].nn, 72);
}

TEST_F (SketchFilesFixture, DamagedFilesChangeNothingAndSaySo)
{
    VeltrancioAudioProcessor source;
    vt::test::fillRichState (source, 3);
    const auto good = vt::test::saveState (source);
    const juce::String foreignText = "<?xml version=\"1.0\"?><Other/>";

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    std::vector<Case> cases;
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "truncated", juce::MemoryBlock (good.getData(), good.getSize() / 2) });
    cases.push_back ({ "header only", juce::MemoryBlock (good.getData(), 8) });
    cases.push_back ({ "text file", juce::MemoryBlock ("hello, world", 12) });
    juce::MemoryBlock foreign;
    // A well-formed container around another root element: it unpacks, and has to be refused for
    // what the document holds.
    vt::writeStateContainer (std::string_view (foreignText.toRawUTF8()), foreign);
    cases.push_back ({ "foreign root", foreign });

    processor->sketchStore.addNote (64, 0.0, 1.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name).replace (" ", "_") + ".vt");
        // Writing zero bytes with replaceWithData deletes the file, so the empty case needs the
        // create call below, which leaves existing files alone. Without it the case would open a
        // missing path, and that gives no alert.
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()) || c.bytes.isEmpty());
        file.create();
        ui.alerts.clear();
        const auto undo = processor->sketchStore.getUndoDepth();
        const auto changes = processor->sketchStore.getChangeCounter();

        commands.openSketchFile (file);

        ASSERT_EQ (ui.alerts.size(), 1u);
        EXPECT_EQ (ui.alerts[0].title, "Open Sketch");
        EXPECT_EQ (ui.alerts[0].message, "Failed to read file:\n" + file.getFullPathName());
        // The depth and the counter catch a sketch that was replaced and then put back, which the
        // note count alone would miss.
        EXPECT_EQ (processor->sketchStore.getUndoDepth(), undo);
        EXPECT_EQ (processor->sketchStore.getChangeCounter(), changes);
        EXPECT_EQ (processor->sketchStore.getNumNotes(), 1u);
        EXPECT_FALSE (processor->stateRestored.load());
    }
}

TEST_F (SketchFilesFixture, CancelledOrMissingChoicesDoNothing)
{
    // An empty File stands for a cancelled chooser. A folder or a missing path is dropped without
    // an alert too, unlike a damaged file.
    commands.openSketchFile ({});
    commands.openSketchFile (folder);
    commands.openSketchFile (folder.getChildFile ("missing.vt"));
    commands.saveSketchFile ({});
    EXPECT_TRUE (ui.alerts.empty());
    EXPECT_EQ (processor->sketchStore.getUndoDepth(), 0u);
    EXPECT_EQ (ui.lastBrowse, juce::File());
}

TEST_F (SketchFilesFixture, SavedNameGetsTheSketchExtension)
{
    // Just the last suffix is replaced, so a.b.c becomes a.b.vt. The extension is matched without
    // regard to case, so UPPER.VT keeps its spelling.
    struct Case
    {
        const char* chosen;
        const char* written;
    } cases[] = { { "plain", "plain.vt" }, { "UPPER.VT", "UPPER.VT" }, { "song.mid", "song.vt" }, { "a.b.c", "a.b.vt" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        EXPECT_EQ (vt::files::withSketchExtension (folder.getChildFile (c.chosen)), folder.getChildFile (c.written));
        ui.chosenFile = folder.getChildFile (c.chosen);
        commands.showSaveSketchChooser();
        EXPECT_TRUE (folder.getChildFile (c.written).existsAsFile());
    }
    EXPECT_TRUE (ui.chooserRequests.back().save);
    EXPECT_TRUE (ui.chooserRequests.back().warnAboutOverwriting);
    EXPECT_TRUE (ui.alerts.empty());
    // Only the sketches themselves: no temporary file is left beside them.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 4);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 4);
}

TEST_F (SketchFilesFixture, AddingTheExtensionAsksBeforeReplacingAnotherFile)
{
    const auto existing = folder.getChildFile ("song.vt");
    ASSERT_TRUE (existing.replaceWithText ("keep me"));
    processor->sketchStore.addNote (60, 0.0, 1.0);

    // A chooser can warn about the name as typed, "song", but not about song.vt, which the added
    // extension makes the real target. The save command therefore has to ask by itself.
    ui.confirmAnswer = false;
    commands.saveSketchFile (folder.getChildFile ("song"));
    ASSERT_EQ (ui.questions.size(), 1u);
    EXPECT_TRUE (ui.questions[0].contains ("song.vt"));
    EXPECT_EQ (existing.loadFileAsString(), "keep me");

    ui.confirmAnswer = true;
    commands.saveSketchFile (folder.getChildFile ("song"));
    EXPECT_EQ (ui.questions.size(), 2u);
    juce::MemoryBlock written;
    ASSERT_TRUE (existing.loadFileAsData (written));
    EXPECT_TRUE (vt::files::isSketchState (written.getData(), written.getSize()));

    // The user confirmed this very name in the chooser: no second question.
    commands.saveSketchFile (existing);
    EXPECT_EQ (ui.questions.size(), 2u);
}

TEST_F (SketchFilesFixture, FailedSaveReportsAndKeepsTheOldFile)
{
    const auto blocked = folder.getChildFile ("blocked.vt");
    // A folder of that name makes the write fail whatever rights the user running the test has.
    ASSERT_TRUE (blocked.createDirectory()); // a folder where the file should go
    commands.saveSketchFile (blocked);
    ASSERT_EQ (ui.alerts.size(), 1u);
    EXPECT_EQ (ui.alerts[0].title, "Save Sketch");
    EXPECT_EQ (ui.alerts[0].message, "Failed to save sketch to:\n" + blocked.getFullPathName());
    EXPECT_TRUE (blocked.isDirectory());

    const auto nowhere = folder.getChildFile ("no-such-folder").getChildFile ("x");
    commands.saveSketchFile (nowhere);
    ASSERT_EQ (ui.alerts.size(), 2u);
    // The alert names the path that was tried, with .vt already added, not the name that was
    // chosen.
    EXPECT_EQ (ui.alerts[1].message, "Failed to save sketch to:\n" + nowhere.getFullPathName() + ".vt");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (SketchFilesFixture, OpeningWhileAudioRendersIsRefused)
{
    const auto file = folder.getChildFile ("a.vt");
    // Saved before the note is added, so the file holds no notes: opening it would bring the count
    // to 0, and the 1 below proves the refusal.
    saveTo (*processor, file);
    processor->sketchStore.addNote (60, 0.0, 1.0);
    processor->offlineRenderActive.store (true);
    commands.openSketchFile (file);
    // Reset before the first ASSERT, which could otherwise leave the test with the flag still set.
    processor->offlineRenderActive.store (false);
    ASSERT_EQ (ui.alerts.size(), 1u);
    EXPECT_EQ (processor->sketchStore.getNumNotes(), 1u);
    // addNote takes no undo step by itself, so a depth of 0 means that the refused opening added
    // none.
    EXPECT_EQ (processor->sketchStore.getUndoDepth(), 0u);
}
} // namespace

TEST_F (SketchFilesFixture, SaveChooserProposesAFileNamedAfterTheSketchInARealFolder)
{
    const auto proposed = [this] {
        ui.chosenFile = juce::File(); // cancelled: only the request is looked at
        commands.showSaveSketchChooser();
        // Despite its name, startFolder holds the whole proposed path, file name included.
        return ui.chooserRequests.back().startFolder;
    };
    ui.lastBrowse = folder;
    EXPECT_EQ (proposed(), folder.getChildFile ("Untitled.vt"));

    ui.lastBrowse = folder.getChildFile ("gone");
    EXPECT_EQ (proposed(), juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Untitled.vt"))
        << "a folder that does not exist is never offered as a file name";

    // Saving also moves lastBrowse, which pointed to "gone" until now; otherwise the proposal
    // would still lie in the home folder.
    commands.saveSketchFile (folder.getChildFile ("song"));
    ASSERT_TRUE (ui.alerts.empty());
    EXPECT_EQ (proposed(), folder.getChildFile ("song.vt")) << "the name the sketch was saved under, with its extension";

    const auto other = folder.getChildFile ("sub").getChildFile ("tune.vt");
    other.getParentDirectory().createDirectory();
    // saveTo uses its own interface, so it is the opening below that moves this ui's lastBrowse to
    // sub.
    saveTo (*processor, other);
    commands.openSketchFile (other);
    EXPECT_EQ (proposed(), other) << "an opened sketch is saved back under its own name by default";

    const auto blocked = folder.getChildFile ("blocked.vt");
    ASSERT_TRUE (blocked.createDirectory());
    commands.saveSketchFile (blocked);
    EXPECT_EQ (ui.alerts.size(), 1u);
    EXPECT_EQ (proposed().getFileName(), "tune.vt") << "a failed save does not rename the sketch";
}

// The name of the sketch's file is kept with the instance's state (the standalone's settings, a
// host's project): after a restart that restores the sketch, Save and the exports propose it
// again. A document from before, or one with a name no file may have, proposes no path out of
// the folder.
TEST_F (SketchFilesFixture, RestoredStateProposesTheNameOfItsSketchsFile)
{
    ui.lastBrowse = folder;
    processor->sketchStore.addNote (60, 0.0, 1.0);
    commands.saveSketchFile (folder.getChildFile ("song.vt"));
    ASSERT_TRUE (ui.alerts.empty());

    // Stands for a restart: a new processor takes the state as a host would hand it over. The pair
    // holds the Save proposal and the one for an export with another extension.
    const auto proposedAfterRestoring = [this] (const juce::MemoryBlock& state) {
        VeltrancioAudioProcessor restarted;
        restarted.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        FakeFileCommandUi restartedUi;
        restartedUi.lastBrowse = folder;
        SketchFileCommands restartedCommands (restarted, restartedUi);
        restartedCommands.showSaveSketchChooser();
        return std::pair { restartedUi.chooserRequests.back().startFolder, restartedCommands.proposedFile (".wav") };
    };
    const auto restored = proposedAfterRestoring (vt::test::saveState (*processor));
    EXPECT_EQ (restored.first.getFullPathName(), folder.getChildFile ("song.vt").getFullPathName());
    EXPECT_EQ (restored.second.getFullPathName(), folder.getChildFile ("song.wav").getFullPathName());

    juce::MemoryBlock fileBytes;
    ASSERT_TRUE (folder.getChildFile ("song.vt").loadFileAsData (fileBytes));
    // The length is passed along because the bytes may hold zeros, at which a plain C string would
    // end.
    EXPECT_EQ (std::string_view (static_cast<const char*> (fileBytes.getData()), fileBytes.getSize()).find ("song.vt"),
               std::string_view::npos)
        << "a sketch file goes by its own name wherever it is moved";

    struct Case
    {
        const char* attribute;
        const char* proposed;
    };
    // Slashes and control characters are dropped, so ../../up/tune.vt turns into ....uptune.vt, an
    // odd name but no longer a path. A name of nothing but dots and blanks gives Untitled. The
    // line break and tab are written as character references, since an XML parser turns literal
    // ones in an attribute into spaces.
    const Case cases[] { { "", "Untitled.vt" },
                         { R"( sketchFile="tune.vt")", "tune.vt" },
                         { R"( sketchFile="../../up/tune.vt")", "....uptune.vt" },
                         { R"( sketchFile="/abs/tune.vt")", "abstune.vt" },
                         { R"( sketchFile="..")", "Untitled.vt" },
                         { R"( sketchFile=" . ")", "Untitled.vt" },
                         { R"( sketchFile="a&#10;b&#9;c.vt")", "abc.vt" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attribute);
        // Each attribute text starts with a space so that it can follow the version directly; the
        // empty one makes a document without the attribute.
        const std::string text = std::string (R"(<?xml version="1.0" encoding="UTF-8"?><Veltrancio version="0.9.9.1")")
                                 + c.attribute + R"(><Notes><Note nn="60" start="0" len="1" vel="90"/></Notes></Veltrancio>)";
        juce::MemoryBlock state;
        vt::writeStateContainer (text, state);
        EXPECT_EQ (proposedAfterRestoring (state).first.getFullPathName(), folder.getChildFile (c.proposed).getFullPathName());
    }
}

// A sketch that was never saved is proposed under its instance's name (the one Link shows), made
// fit for a file name; one opened or saved keeps the name of its file.
TEST_F (SketchFilesFixture, SaveChooserProposesTheInstancesNameForASketchNeverSaved)
{
    const auto proposed = [this] {
        // An empty choice cancels the save. A real one would give the sketch a file name, which
        // would win over the instance's name in the cases that follow.
        ui.chosenFile = juce::File();
        commands.showSaveSketchChooser();
        return ui.chooserRequests.back().startFolder;
    };
    ui.lastBrowse = folder;
    struct Case
    {
        const char* instanceName;
        const char* proposedName;
    };
    // Unfit characters are dropped, not replaced: "Lead: take/2" loses its colon and slash. Blanks
    // or dots alone leave no usable name and give Untitled.
    const Case cases[] { { "Night Bells", "Night Bells.vt" }, { "Lead: take/2", "Lead take2.vt" }, { "  ", "Untitled.vt" }, { "..", "Untitled.vt" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.instanceName);
        // The name changes on a living processor, so it has to be read anew at each request.
        processor->instanceName = c.instanceName;
        EXPECT_EQ (proposed(), folder.getChildFile (c.proposedName));
    }

    processor->instanceName = "Night Bells";
    commands.saveSketchFile (folder.getChildFile ("dawn.vt"));
    ASSERT_TRUE (ui.alerts.empty());
    EXPECT_EQ (proposed(), folder.getChildFile ("dawn.vt")) << "the file's own name wins over the instance's";
    // Only the extension differs from the Save proposal, so an export is offered beside the sketch
    // under the same name.
    EXPECT_EQ (commands.proposedFile (".mid"), folder.getChildFile ("dawn.mid"));
}
