/*
 * Checks that replaceFileWithCopy either gives the target the source's full contents or returns
 * false and leaves it as it was. One temporary folder serves the whole test, so the successful
 * copies run first and the failures then start from a known old target.
 */
#include "files/SafeFileWrite.h"

#include <gtest/gtest.h>

namespace
{
juce::String read (const juce::File& f) { return f.loadFileAsString(); }
} // namespace

TEST (SafeFileWrite, CopiesReplaceWholeOrLeaveTheTargetAsItWas)
{
    const juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto source = folder.getChildFile ("source.bin");
    source.replaceWithText ("new contents");
    const auto target = folder.getChildFile ("target.mid");

    EXPECT_TRUE (vt::files::replaceFileWithCopy (source, target));
    EXPECT_EQ (read (target), "new contents");
    target.replaceWithText ("old");
    EXPECT_TRUE (vt::files::replaceFileWithCopy (source, target));
    EXPECT_EQ (read (target), "new contents");
    EXPECT_EQ (read (source), "new contents") << "the source stays";

    // Failures keep the old target byte for byte and leave no temporary file beside it.
    target.replaceWithText ("old");
    EXPECT_FALSE (vt::files::replaceFileWithCopy (folder.getChildFile ("missing"), target));
    EXPECT_FALSE (vt::files::replaceFileWithCopy (folder, target)) << "a folder is no source";
    EXPECT_EQ (read (target), "old");
    const auto sub = folder.getChildFile ("sub.mid");
    ASSERT_TRUE (sub.createDirectory());
    // A folder in the target's place must neither be removed nor be filled with the copy.
    EXPECT_FALSE (vt::files::replaceFileWithCopy (source, sub));
    EXPECT_TRUE (sub.isDirectory());
    EXPECT_FALSE (vt::files::replaceFileWithCopy (source, folder.getChildFile ("no/such/place.mid")));
    // The three entries are source.bin, target.mid and the folder sub.mid. The second count
    // includes hidden files, where a temporary copy could otherwise go unnoticed.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 3);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 3) << "no hidden leftovers";
    folder.deleteRecursively();
}
