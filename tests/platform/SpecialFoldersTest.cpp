/*
 * Folder lookups are checked for their order of precedence: an override set in code, then an
 * environment variable, then the default. Overrides and variables outlive a single call, so the
 * tests take theirs away again before they end.
 */
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

using vt::platform::Folder;

TEST (SpecialFolders, ScopedOverrideRedirectsEveryFolderAndRestores)
{
    const auto before = vt::platform::appDataFolder();
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vt-folders-test");
    {
        vt::platform::ScopedFolderOverride o (root);
        EXPECT_EQ (vt::platform::appDataFolder(), root.getChildFile ("appdata"));
        EXPECT_EQ (vt::platform::desktopFolder(), root.getChildFile ("desktop"));
        EXPECT_EQ (vt::platform::tempFolder(), root.getChildFile ("temp"));
        EXPECT_EQ (vt::platform::documentsFolder(), root.getChildFile ("documents"));
    }
    EXPECT_EQ (vt::platform::appDataFolder(), before);
}

TEST (SpecialFolders, EnvironmentVariableWinsOverDefaultButNotOverCodeOverride)
{
    ::setenv ("VELTRANCIO_DESKTOP_DIR", "/tmp/vt-env-desktop", 1);
    EXPECT_EQ (vt::platform::desktopFolder(), juce::File ("/tmp/vt-env-desktop"));
    vt::platform::setFolderOverride (Folder::desktop, juce::File ("/tmp/vt-code-desktop"));
    EXPECT_EQ (vt::platform::desktopFolder(), juce::File ("/tmp/vt-code-desktop"));
    // An empty file lifts the override. Left in place, it would win over the variable, and the
    // relative path check below would pass without testing anything.
    vt::platform::setFolderOverride (Folder::desktop, {});
    ::setenv ("VELTRANCIO_DESKTOP_DIR", "relative/path", 1); // ignored: not absolute
    EXPECT_FALSE (vt::platform::desktopFolder().getFullPathName().endsWith ("relative/path"));
    ::unsetenv ("VELTRANCIO_DESKTOP_DIR");
}
