#pragma once
#include "platform/SpecialFolders.h"

#include <juce_core/juce_core.h>

namespace vt::test
{
/** A fresh folder that is deleted with its contents at the end of the test, with the
    application-data, desktop and temp folders redirected into it. */
class TempFolder
{
public:
    TempFolder() { root.getFile().createDirectory(); }
    ~TempFolder() { root.getFile().deleteRecursively(); }

    juce::File get() const { return root.getFile(); }
    juce::File appData() const { return root.getFile().getChildFile ("appdata"); }

private:
    juce::TemporaryFile root;
    vt::platform::ScopedFolderOverride folders { root.getFile() };
};
} // namespace vt::test
