#pragma once
// GUI tests that open real windows: a test process gets no X error handler from the
// framework, and a bare virtual display without a window manager lacks atoms the framework
// only looks up (a missing one ends the process with BadAtom). This interns those atoms
// and installs a counting error handler, loading Xlib at run time.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace vt::test
{
inline int& xProtocolErrors()
{
    static int count = 0;
    return count;
}

/** Errors by X error code (5 is BadAtom, 3 BadWindow). */
inline int& xProtocolErrors (int code)
{
    static int counts[256] {};
    return counts[code & 0xff];
}

/** True when a display is open and prepared; call before the first window is created. */
inline bool prepareXServerForGuiTests()
{
    static const bool ready = []
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return false;
        void* lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr)
            return false;
        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using Flush = int (*) (void*);
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        auto open = reinterpret_cast<OpenDisplay> (::dlsym (lib, "XOpenDisplay"));
        auto intern = reinterpret_cast<InternAtom> (::dlsym (lib, "XInternAtom"));
        auto flush = reinterpret_cast<Flush> (::dlsym (lib, "XFlush"));
        auto setHandler = reinterpret_cast<SetHandler> (::dlsym (lib, "XSetErrorHandler"));
        if (open == nullptr || intern == nullptr || flush == nullptr || setHandler == nullptr)
            return false;
        void* display = open (nullptr);
        if (display == nullptr)
            return false;
        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_UTILITY",
                                  "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN",
                                  "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_MOTIF_WM_HINTS",
                                  "_NET_WM_ICON", "_NET_WM_NAME", "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS",
                                  "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE",
                                  "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE",
                                  "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_FULLSCREEN",
                                  "_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP" })
            intern (display, name, 0);
        flush (display);
        setHandler ([] (void*, void* event) -> int
        {
            // XErrorEvent: type, display, resource id, serial, then the error and request codes.
            struct ErrorEvent
            {
                int type;
                void* display;
                unsigned long resource, serial;
                unsigned char errorCode, requestCode, minorCode;
            };
            const auto* e = static_cast<const ErrorEvent*> (event);
            std::fprintf (stderr, "X error %d on request %d\n", (int) e->errorCode, (int) e->requestCode);
            ++xProtocolErrors();
            ++xProtocolErrors (e->errorCode);
            return 0;
        });
        return true; // the connection stays open so the atoms stay interned
    }();
    return ready;
}
} // namespace vt::test
