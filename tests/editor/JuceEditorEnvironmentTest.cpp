#include "support/ScopedHome.h"
#include "support/TempFolder.h"
#include "editor/EditorEnvironment.h"
#include "services/GlobalSettings.h"

#include <gtest/gtest.h>

// The file commands reach the window system through the editor's environment: the folder a
// chooser remembers is the settings' folder, so every chooser of the window starts there. With
// the remembered folder gone it falls back to the Documents folder, or to the home folder on a
// machine that has none (a fresh account).
TEST (JuceEditorEnvironment, FileCommandsRememberTheChosenFilesFolder)
{
    for (const bool withDocuments : { false, true })
    {
        SCOPED_TRACE (withDocuments ? "home with a Documents folder" : "home without a Documents folder");
        const vt::test::TempFolder temp;
        const auto home = temp.get().getChildFile ("home");
        const vt::test::ScopedHome scopedHome (home);
        const auto documents = home.getChildFile ("Documents");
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
