#include "platform/WindowManagerAtoms.h"

#if defined(__linux__)
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#endif

namespace vt::platform
{
#if defined(__linux__)
namespace
{
/** Every atom the framework's window code looks up only if it exists. */
constexpr const char* windowManagerAtoms[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "_MOTIF_WM_HINTS",
    "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE",
    "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ICON",
    "_NET_WM_NAME", "_NET_SUPPORTING_WM_CHECK",
};

/** Our own connection, closed when the module or program unloads: the atoms must outlive
    every window the framework makes, and nothing of the connection may leak past unloading. */
struct KeptConnection
{
    void* lib = nullptr;
    void* display = nullptr;
    int (*close) (void*) = nullptr;

    ~KeptConnection()
    {
        if (display != nullptr && close != nullptr)
            close (display);
        if (lib != nullptr)
            ::dlclose (lib);
    }
};

KeptConnection& keptConnection()
{
    static KeptConnection kept;
    return kept;
}

bool internOnce()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return false;
    // Xlib is loaded at run time, as the framework loads it: nothing links against it.
    auto& kept = keptConnection();
    kept.lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* lib = kept.lib;
    if (lib == nullptr)
        return false;
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using Sync = int (*) (void*, int);
    auto open = reinterpret_cast<OpenDisplay> (::dlsym (lib, "XOpenDisplay"));
    auto intern = reinterpret_cast<InternAtom> (::dlsym (lib, "XInternAtom"));
    auto sync = reinterpret_cast<Sync> (::dlsym (lib, "XSync"));
    kept.close = reinterpret_cast<int (*) (void*)> (::dlsym (lib, "XCloseDisplay"));
    if (open == nullptr || intern == nullptr || sync == nullptr || kept.close == nullptr)
        return false;
    void* display = open (nullptr);
    if (display == nullptr)
        return false;
    kept.display = display;
    for (const auto* name : windowManagerAtoms)
        intern (display, name, 0); // only_if_exists = False: create it
    sync (display, 0);
    // The connection stays open until unloading: atoms live until the server resets, which it
    // does when its last client leaves.
    return true;
}
} // namespace

bool internWindowManagerAtoms()
{
    static std::once_flag once;
    static bool interned = false;
    std::call_once (once, [] { interned = internOnce(); });
    return interned;
}
#else
bool internWindowManagerAtoms() { return false; }
#endif
} // namespace vt::platform
