#pragma once

#include "platform/SpecialFolders.h"

#include <juce_core/juce_core.h>

namespace vt::test
{
/** A fresh folder tree the plug-in's app-data, desktop and temp folders point
    into while the object lives; removed afterwards. */
class TempAppData
{
public:
    TempAppData()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("vt_generators_" + juce::Uuid().toString())),
          redirect ((root.createDirectory(), root))
    {
    }
    ~TempAppData() { root.deleteRecursively(); }

    juce::File appData() const { return vt::platform::appDataFolder(); }

    const juce::File root;

private:
    vt::platform::ScopedFolderOverride redirect;
};
} // namespace vt::test
