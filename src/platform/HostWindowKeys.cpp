#include "platform/HostWindowKeys.h"

#if defined(__linux__)
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <type_traits>
#endif

namespace vt::platform
{
unsigned long hostTopLevelAmong (const std::vector<AncestorWindow>& chain)
{
    if (chain.empty())
        return 0;
    unsigned long top = chain.back().id;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (it->managed)
        {
            top = it->id; // the highest marked one: below it are that program's own windows
            break;
        }
    return top == chain.front().id ? 0 : top;
}

#if defined(__linux__)
namespace
{
/** The few Xlib calls we make, loaded at run time as the framework loads Xlib: nothing of
    ours links against it. */
struct Xlib
{
    void* lib = nullptr;
    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    Status (*queryTree) (Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    int (*free) (void*) = nullptr;
    Atom (*internAtom) (Display*, const char*, Bool) = nullptr;
    int (*getWindowProperty) (Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*, unsigned long*,
                              unsigned char**) = nullptr;
    KeyCode (*keysymToKeycode) (Display*, KeySym) = nullptr;
    Status (*sendEvent) (Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*sync) (Display*, Bool) = nullptr;

    Xlib()
    {
        lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr)
            return;
        const auto sym = [this] (auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype (fn)>> (::dlsym (lib, name));
            return fn != nullptr;
        };
        const bool all = sym (openDisplay, "XOpenDisplay") && sym (closeDisplay, "XCloseDisplay") && sym (queryTree, "XQueryTree")
                         && sym (free, "XFree") && sym (internAtom, "XInternAtom")
                         && sym (getWindowProperty, "XGetWindowProperty") && sym (keysymToKeycode, "XKeysymToKeycode")
                         && sym (sendEvent, "XSendEvent") && sym (sync, "XSync");
        if (! all)
            openDisplay = nullptr;
    }

    ~Xlib()
    {
        if (lib != nullptr)
            ::dlclose (lib);
    }

    Xlib (const Xlib&) = delete;
    Xlib& operator= (const Xlib&) = delete;
};

/** Loaded once, on first use. */
const Xlib& loadedXlib()
{
    static const Xlib x;
    return x;
}

/** A connection of our own for one question or one key, closed when done. */
class Connection
{
public:
    Connection() : display (x.openDisplay != nullptr && std::getenv ("DISPLAY") != nullptr ? x.openDisplay (nullptr) : nullptr) {}
    ~Connection()
    {
        if (display != nullptr)
            x.closeDisplay (display);
    }
    Connection (const Connection&) = delete;
    Connection& operator= (const Connection&) = delete;

    explicit operator bool() const noexcept { return display != nullptr; }

    /** The windows from `own` up to the root's child, each with whether it carries WM_STATE. */
    std::vector<AncestorWindow> ancestors (Window own, Window& root) const
    {
        std::vector<AncestorWindow> chain;
        const Atom wmState = x.internAtom (display, "WM_STATE", True); // None without a window manager
        Window current = own;
        for (int depth = 0; depth < 64 && current != 0; ++depth)
        {
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (x.queryTree (display, current, &root, &parent, &children, &count) == 0)
                return {};
            if (children != nullptr)
                x.free (children);
            chain.push_back ({ static_cast<unsigned long> (current), wmState != None && hasProperty (current, wmState) });
            if (parent == root || parent == 0)
                break;
            current = parent;
        }
        return chain;
    }

    /** Space down and up, addressed to the program that made `target`. */
    bool sendSpace (Window target, Window root) const
    {
        XEvent event {};
        auto& key = event.xkey;
        key.display = display;
        key.window = target;
        key.root = root;
        key.subwindow = None;
        key.time = CurrentTime;
        key.same_screen = True;
        key.keycode = x.keysymToKeycode (display, XK_space);
        if (key.keycode == 0)
            return false;
        bool sent = true;
        for (const int type : { KeyPress, KeyRelease })
        {
            key.type = type;
            // An empty event mask delivers to the window's creator: the host, whatever it listens to.
            sent = x.sendEvent (display, target, False, NoEventMask, &event) != 0 && sent;
        }
        x.sync (display, False);
        return sent;
    }

private:
    bool hasProperty (Window w, Atom property) const
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool read = x.getWindowProperty (display, w, property, 0, 0, False, AnyPropertyType, &type, &format, &items, &after, &data)
                          == Success;
        if (data != nullptr)
            x.free (data);
        return read && type != None;
    }

    const Xlib& x = loadedXlib();
    Display* display;
};
} // namespace

unsigned long hostTopLevelWindow (void* ownWindow)
{
    if (ownWindow == nullptr)
        return 0;
    const Connection connection;
    if (! connection)
        return 0;
    Window root = 0;
    return hostTopLevelAmong (connection.ancestors (static_cast<Window> (reinterpret_cast<std::uintptr_t> (ownWindow)), root));
}

bool postSpaceToHostWindow (void* ownWindow)
{
    if (ownWindow == nullptr)
        return false;
    const Connection connection;
    if (! connection)
        return false;
    Window root = 0;
    const auto host = hostTopLevelAmong (connection.ancestors (static_cast<Window> (reinterpret_cast<std::uintptr_t> (ownWindow)), root));
    return host != 0 && connection.sendSpace (static_cast<Window> (host), root);
}
#else
unsigned long hostTopLevelWindow (void*) { return 0; }
bool postSpaceToHostWindow (void*) { return false; }
#endif
} // namespace vt::platform
