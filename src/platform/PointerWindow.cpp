#include "platform/PointerWindow.h"

#if defined(__linux__)
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <type_traits>
#endif

namespace vt::platform
{
#if defined(__linux__)
namespace
{
using XWindow = unsigned long;

/** A connection of our own (Xlib loaded at run time, as the framework loads it), kept until
    the module or program unloads. */
struct PointerConnection
{
    void* lib = nullptr;
    void* display = nullptr;
    int (*close) (void*) = nullptr;
    XWindow (*rootWindow) (void*) = nullptr;
    int (*queryPointer) (void*, XWindow, XWindow*, XWindow*, int*, int*, int*, int*, unsigned*) = nullptr;
    int (*queryTree) (void*, XWindow, XWindow*, XWindow*, XWindow**, unsigned*) = nullptr;
    int (*free) (void*) = nullptr;
    std::mutex lock;

    PointerConnection()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;
        lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr)
            return;
        const auto find = [this] (auto& fn, const char* name) { fn = reinterpret_cast<std::remove_reference_t<decltype (fn)>> (::dlsym (lib, name)); };
        void* (*open) (const char*) = nullptr;
        find (open, "XOpenDisplay");
        find (close, "XCloseDisplay");
        find (rootWindow, "XDefaultRootWindow");
        find (queryPointer, "XQueryPointer");
        find (queryTree, "XQueryTree");
        find (free, "XFree");
        if (open == nullptr || close == nullptr || rootWindow == nullptr || queryPointer == nullptr || queryTree == nullptr
            || free == nullptr)
            return;
        display = open (nullptr);
    }

    ~PointerConnection()
    {
        if (display != nullptr)
            close (display);
        if (lib != nullptr)
            ::dlclose (lib);
    }

    /** The parent of a window, 0 at the root or when the server does not say. */
    XWindow parentOf (XWindow w)
    {
        XWindow root = 0, parent = 0;
        XWindow* children = nullptr;
        unsigned count = 0;
        if (queryTree (display, w, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            free (children);
        return parent == root ? 0 : parent;
    }

    PointerOver over (XWindow window)
    {
        if (display == nullptr || window == 0)
            return PointerOver::unknown;
        const std::lock_guard guard (lock);
        // Down from the root through the window under the pointer at each level: the
        // deepest one is the window the server gives the pointer's events to.
        XWindow at = rootWindow (display);
        for (int depth = 0; depth < 64; ++depth)
        {
            XWindow root = 0, child = 0;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned mask = 0;
            if (queryPointer (display, at, &root, &child, &rootX, &rootY, &x, &y, &mask) == 0)
                return PointerOver::elsewhere; // on another screen
            if (child == 0)
                break;
            at = child;
        }
        for (int depth = 0; depth < 64 && at != 0; ++depth, at = parentOf (at))
            if (at == window)
                return PointerOver::window;
        return PointerOver::elsewhere;
    }
};

PointerConnection& connection()
{
    static PointerConnection kept;
    return kept;
}
} // namespace

PointerOver pointerOverWindow (unsigned long window)
{
    return connection().over (window);
}
#else
PointerOver pointerOverWindow (unsigned long) { return PointerOver::unknown; }
#endif
} // namespace vt::platform
