/*
 * Tracks the open editor windows in one set and calls the installer when the first arrives and the
 * last leaves.
 */
#include "instruments/hosting/EmbeddedPluginWindows.h"

namespace vt::hosting
{
EmbeddedPluginWindows& EmbeddedPluginWindows::instance()
{
    static EmbeddedPluginWindows windows;
    return windows;
}

void EmbeddedPluginWindows::setHookInstaller (InputHookInstaller* newInstaller) noexcept
{
    installer = newInstaller;
}

void EmbeddedPluginWindows::registerWindow (NativeWindowHandle handle)
{
    if (handle == 0)
        return;
    // Read before the insert. A handle registered twice is held once, so a single unregisterWindow
    // takes it out.
    const bool wasEmpty = windows.empty();
    windows.insert (handle);
    if (wasEmpty && ! installed)
    {
        if (installer != nullptr)
            installer->install();
        installed = true;
    }
}

void EmbeddedPluginWindows::unregisterWindow (NativeWindowHandle handle)
{
    // Erasing an unknown handle changes nothing.
    windows.erase (handle);
    if (windows.empty() && installed)
    {
        if (installer != nullptr)
            installer->remove();
        installed = false;
    }
}
} // namespace vt::hosting
