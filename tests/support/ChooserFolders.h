#pragma once
#include "platform/SpecialFolders.h"
#include "support/SharedSettingsGuards.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace vt::test
{
/** The folders a chooser test needs: a temporary folder with one the musician browses to, the
    Documents folder a chooser falls back to, and a working folder set as the program's current
    one until the test ends (a chooser must never open there). The shared settings come back
    as they were. */
struct ChooserFolders
{
    explicit ChooserFolders (const char* browsedName)
        : documents (vt::platform::documentsFolder()), browsed (temp.get().getChildFile (browsedName)),
          working (temp.get().getChildFile ("working"))
    {
        EXPECT_TRUE (documents.createDirectory());
        EXPECT_TRUE (browsed.createDirectory());
        EXPECT_TRUE (working.createDirectory());
        working.setAsCurrentWorkingDirectory();
    }
    ~ChooserFolders() { wasWorking.setAsCurrentWorkingDirectory(); }
    ChooserFolders (const ChooserFolders&) = delete;
    ChooserFolders& operator= (const ChooserFolders&) = delete;

    const TempFolder temp;
    const ScopedGlobalSettings keepSettings;
    const juce::File wasWorking = juce::File::getCurrentWorkingDirectory();
    const juce::File documents, browsed, working;
};
} // namespace vt::test
