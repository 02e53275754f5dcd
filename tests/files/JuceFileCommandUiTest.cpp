/*
 * Checks which folder JuceFileCommandUi offers: the one last set, the documents folder when none
 * is set or the set one is gone, and the stored one once the store and provider hooks are
 * assigned.
 */
#include "files/FileCommandUi.h"

#include <gtest/gtest.h>

namespace
{
TEST (JuceFileCommandUi, RemembersTheChosenFilesFolderAndFallsBackToDocuments)
{
    juce::TemporaryFile holder;
    // TemporaryFile only picks an unused path; the test makes a folder there.
    const auto folder = holder.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    JuceFileCommandUi ui;
    EXPECT_EQ (ui.getLastBrowseDirectory(), documents);
    ui.setLastBrowseDirectory (folder.getChildFile ("song.vt"));
    EXPECT_EQ (ui.getLastBrowseDirectory(), folder);
    ui.setLastBrowseDirectory (folder);
    EXPECT_EQ (ui.getLastBrowseDirectory(), folder);

    folder.deleteRecursively(); // the remembered folder is gone
    EXPECT_EQ (ui.getLastBrowseDirectory(), documents);

    juce::File stored;
    ui.lastBrowseFolderStore = [&stored] (const juce::File& f) { stored = f; };
    ui.lastBrowseFolderProvider = [&stored] { return stored; };
    // The store receives the folder, not the file, and x.mid need not exist for that.
    ui.setLastBrowseDirectory (documents.getChildFile ("x.mid"));
    EXPECT_EQ (stored, documents);
    EXPECT_EQ (ui.getLastBrowseDirectory(), documents);
}
} // namespace
