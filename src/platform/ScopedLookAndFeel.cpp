#include "platform/ScopedLookAndFeel.h"

namespace vt::platform
{
void releaseLookFromWindows (const juce::LookAndFeel& look)
{
    // Without a message loop (a process ending) there are no windows left to ask.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    // A window on the desktop has no parent, so the look it answers with is its own (or the
    // process's default one).
    auto& desktop = juce::Desktop::getInstance();
    bool anyMenu = false;
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); window != nullptr && &window->getLookAndFeel() == &look)
        {
            anyMenu = anyMenu || window->isCurrentlyModal (false);
            window->setLookAndFeel (nullptr);
        }
    // A menu's window is closed by the framework alone; it was drawing with this look.
    if (anyMenu)
        juce::PopupMenu::dismissAllActiveMenus();
}
} // namespace vt::platform
