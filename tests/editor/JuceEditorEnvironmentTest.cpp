#include "support/ScopedHome.h"
#include "support/TempFolder.h"
#include "editor/EditorEnvironment.h"
#include "editor/FileChoosers.h"
#include "platform/SpecialFolders.h"
#include "services/GlobalSettings.h"
#include "support/DesktopWindows.h"
#include "support/SharedSettingsGuards.h"
#include "support/ChooserFolders.h"
#include "support/ShownFileChooser.h"

#include "support/PumpUntil.h"

#include <gtest/gtest.h>

namespace juce_editor_environment_test
{
constexpr vt::test::PumpUntil pumpUntil { 2000 };
}

// The file commands reach the window system through the editor's environment: the folder a
// chooser remembers is the settings' folder, so every chooser of the window starts there. With
// the remembered folder gone it falls back to the Documents folder (the one the program's folders
// name, here a folder of the test's own), or to the home folder on a machine that has none (a
// fresh account).
TEST (JuceEditorEnvironment, FileCommandsRememberTheChosenFilesFolder)
{
    for (const bool withDocuments : { false, true })
    {
        SCOPED_TRACE (withDocuments ? "home with a Documents folder" : "home without a Documents folder");
        const vt::test::TempFolder temp;
        const auto home = temp.get().getChildFile ("home");
        const vt::test::ScopedHome scopedHome (home);
        const auto documents = vt::platform::documentsFolder();
        ASSERT_TRUE (documents.isAChildOf (temp.get())) << "the test's own Documents folder";
        if (withDocuments)
            ASSERT_TRUE (documents.createDirectory());

        const auto environment = makeJuceEditorEnvironment();
        FileCommandUi& ui = *environment;
        const auto folder = temp.get().getChildFile ("songs");
        ASSERT_TRUE (folder.createDirectory());

        ui.setLastBrowseDirectory (folder.getChildFile ("song.vt"));
        EXPECT_EQ (ui.getLastBrowseDirectory(), folder);
        EXPECT_EQ (GlobalSettings::getInstance().getLastBrowseDirectory(), folder);
        ui.setLastBrowseDirectory (folder);
        EXPECT_EQ (ui.getLastBrowseDirectory(), folder);

        folder.deleteRecursively(); // the remembered folder is gone
        EXPECT_EQ (ui.getLastBrowseDirectory(), withDocuments ? documents : home);
        EXPECT_EQ (documents.isDirectory(), withDocuments) << "the fallback must not create a Documents folder";
    }
}

// Every chooser of the window opens at the interface's scale, in the folder its command asks
// for (a proposed file in its folder), else where the musician browsed last, else in the
// Documents folder: never in the program's working folder.
TEST (JuceEditorEnvironment, ChoosersOpenWhereAskedAtTheInterfaceScale)
{
    VT_SKIP_WITHOUT_DESKTOP()
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own chooser would open, at the system's scale";
    const vt::test::ChooserFolders folders ("songs");
    const auto& documents = folders.documents;
    const auto& songs = folders.browsed;
    const auto& temp = folders.temp;

    using vt::editor::ChooserKind;
    struct Case
    {
        const char* name;
        ChooserKind kind;
        juce::File start, remembered, folder;
        juce::String fileName;
        int percent;
    };
    const Case cases[] {
        { "Open Sketch in the folder browsed last", ChooserKind::openSketch, {}, songs, songs, {}, 150 },
        { "Open Sketch, nothing remembered", ChooserKind::openSketch, {}, {}, documents, {}, 125 },
        { "Import MIDI, the remembered folder gone", ChooserKind::importMidi, {}, temp.get().getChildFile ("gone"), documents, {}, 150 },
        { "Save Sketch with a proposed name", ChooserKind::saveSketch, songs.getChildFile ("dawn.vt"), {}, songs, "dawn.vt", 150 },
        { "Export MIDI at 100 %", ChooserKind::exportMidi, songs.getChildFile ("dawn.mid"), {}, songs, "dawn.mid", 100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& settings = GlobalSettings::getInstance();
        settings.setUiScale (c.percent);
        settings.lastBrowseDirectory = c.remembered.getFullPathName();
        const auto environment = makeJuceEditorEnvironment();
        juce::File answered ("/never");
        environment->chooseFile (vt::editor::chooserRequest (c.kind, c.start), [&answered] (const juce::File& f) { answered = f; });
        const auto shown = vt::test::shownFileChooser();
        ASSERT_TRUE (shown) << "the framework's chooser shows";
        EXPECT_EQ (shown.folder(), c.folder);
        EXPECT_FLOAT_EQ (shown.scale(), (float) c.percent / 100.0f);
        if (c.fileName.isNotEmpty())
            EXPECT_EQ (shown.browser->getSelectedFile (0), c.folder.getChildFile (c.fileName)) << "the proposed name is offered";
        shown.window->exitModalState (0);
        juce_editor_environment_test::pumpUntil ([&answered] { return answered == juce::File(); });
        EXPECT_EQ (answered, juce::File()) << "cancelled: nothing chosen";
        EXPECT_FALSE (shown.window->isVisible()) << "the chooser goes once it has answered";
    }
}
