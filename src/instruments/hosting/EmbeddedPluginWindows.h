#pragma once
#include <cstdint>
#include <memory>
#include <set>

/** The process-wide set of native windows that hold embedded plug-in editors, and the input
    hooks that run while the set is not empty.

    Some platforms do not deliver keys and the mouse wheel to the child windows of an
    embedded plug-in editor, so hooks forward them there. Installing and removing the hooks
    is behind an installer the platform supplies; on X11 the framework's embedding already
    delivers both, so the default installer does nothing. Message thread only. */
namespace vt::hosting
{
using NativeWindowHandle = std::uintptr_t;

class InputHookInstaller
{
public:
    virtual ~InputHookInstaller() = default;
    virtual void install() = 0;
    virtual void remove() = 0;
};

class EmbeddedPluginWindows
{
public:
    static EmbeddedPluginWindows& instance();

    /** Null restores the default (no-op) installer. The installer must outlive its use. */
    void setHookInstaller (InputHookInstaller*) noexcept;

    /** A null handle is ignored; the first window in the set installs the hooks. */
    void registerWindow (NativeWindowHandle);
    /** The last window out of the set removes the hooks. */
    void unregisterWindow (NativeWindowHandle);

    bool contains (NativeWindowHandle h) const { return windows.count (h) != 0; }
    bool empty() const noexcept { return windows.empty(); }
    bool hooksInstalled() const noexcept { return installed; }

private:
    std::set<NativeWindowHandle> windows;
    InputHookInstaller* installer = nullptr;
    bool installed = false;
};
} // namespace vt::hosting
