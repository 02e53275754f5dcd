#include "support/TempFolder.h"
#include "editor/EditorEnvironment.h"
#include "services/GlobalSettings.h"

#include <gtest/gtest.h>

// The file commands reach the window system through the editor's environment: the folder a
// chooser remembers is the settings' folder, so every chooser of the window starts there.
TEST (JuceEditorEnvironment, FileCommandsRememberTheChosenFilesFolder)
{
    const vt::test::TempFolder temp;
    const auto environment = makeJuceEditorEnvironment();
    FileCommandUi& ui = *environment;
    const auto folder = temp.get().getChildFile ("songs");
    ASSERT_TRUE (folder.createDirectory());
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    ui.setLastBrowseDirectory (folder.getChildFile ("song.vt"));
    EXPECT_EQ (ui.getLastBrowseDirectory(), folder);
    EXPECT_EQ (GlobalSettings::getInstance().getLastBrowseDirectory(), folder);
    ui.setLastBrowseDirectory (folder);
    EXPECT_EQ (ui.getLastBrowseDirectory(), folder);

    folder.deleteRecursively(); // the remembered folder is gone
    EXPECT_EQ (ui.getLastBrowseDirectory(), documents);
}
