// Feeds arbitrary bytes to the settings reader as "settings.json", shortcut and modifier
// bindings included. Whatever loads is inside the settings' ranges, and the file the
// settings then write loads to settings (and bindings) that write the very same file.
#include "fuzz/FuzzSupport.h"
#include "services/GlobalSettings.h"
#include "services/ShortcutRegistry.h"

using namespace vt::fuzz;

namespace
{
void checkRanges (const GlobalSettings& s)
{
    require (s.uiScale >= 100 && s.uiScale <= 200, "ui scale in range");
    require (s.sessionId.length() == 32 && s.sessionId.containsOnly ("0123456789abcdef"), "a well-formed session id");
    const int bend = s.pitchBendRange.load();
    require (bend == 12 || bend == 24 || bend == 48 || bend == 96, "bend range one of the four");
    require (isIn (s.followOffset, 0.0, 4.0) && isIn (s.trackpadScrollSpeed, 1.0, 5.0), "offsets and speeds in range");
    require (isIn (s.cameraFollowSmoothing, 0.0, 1.0) && isIn (s.cameraShakeAmount, 0.0, 1.0), "camera values in range");
    require (s.pluginHostingMode >= 0 && s.pluginHostingMode <= 2 && s.assignWidthSource >= 0 && s.assignWidthSource <= 3
                 && s.keyboardLayout.load() >= 0 && s.keyboardLayout.load() <= 2,
             "choices in range");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    const auto file = scratchFile ("settings.json", data, size);
    // A refused file is set aside beside it; each run starts from a folder with only the input.
    for (const auto& f : scratchFolder().findChildFiles (juce::File::findFiles, false, "settings.json?*"))
        f.deleteFile();

    ShortcutRegistry registry;
    juce::String written;
    {
        GlobalSettings settings (file, registry);
        checkRanges (settings);
        require (settings.save(), "the settings write their file");
        written = file.loadFileAsString();
    }
    ShortcutRegistry registryAgain;
    GlobalSettings again (file, registryAgain);
    checkRanges (again);
    require (again.save(), "the settings write their file again");
    require (file.loadFileAsString() == written, "settings read back from their own file unchanged");
    return 0;
}
