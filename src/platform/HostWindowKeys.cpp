#include "platform/HostWindowKeys.h"

#if defined(__linux__)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#endif

namespace vt::platform
{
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
    Status (*getWindowAttributes) (Display*, Window, XWindowAttributes*) = nullptr;
    int (*queryKeymap) (Display*, char[32]) = nullptr;
    int (*getInputFocus) (Display*, Window*, int*) = nullptr;
    int (*setInputFocus) (Display*, Window, int, Time) = nullptr;
    char* (*getAtomName) (Display*, Atom) = nullptr;
    Window (*defaultRootWindow) (Display*) = nullptr;
    Bool (*queryExtension) (Display*, const char*, int*, int*, int*) = nullptr;
    int (*pending) (Display*) = nullptr;
    int (*nextEvent) (Display*, XEvent*) = nullptr;
    Bool (*getEventData) (Display*, XGenericEventCookie*) = nullptr;
    void (*freeEventData) (Display*, XGenericEventCookie*) = nullptr;
    // For the server's resource-id mask only; a system without them gets no creation order.
    void* x11Xcb = nullptr;
    void* xcb = nullptr;
    xcb_connection_t* (*xcbConnectionOf) (Display*) = nullptr;
    const xcb_setup_t* (*xcbSetup) (xcb_connection_t*) = nullptr;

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
                         && sym (sendEvent, "XSendEvent") && sym (sync, "XSync")
                         && sym (getWindowAttributes, "XGetWindowAttributes") && sym (getInputFocus, "XGetInputFocus")
                         && sym (setInputFocus, "XSetInputFocus") && sym (queryKeymap, "XQueryKeymap")
                         && sym (getAtomName, "XGetAtomName") && sym (defaultRootWindow, "XDefaultRootWindow")
                         && sym (queryExtension, "XQueryExtension") && sym (pending, "XPending") && sym (nextEvent, "XNextEvent")
                         && sym (getEventData, "XGetEventData") && sym (freeEventData, "XFreeEventData");
        if (! all)
            openDisplay = nullptr;
        x11Xcb = ::dlopen ("libX11-xcb.so.1", RTLD_NOW | RTLD_LOCAL);
        xcb = ::dlopen ("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (x11Xcb != nullptr && xcb != nullptr)
        {
            xcbConnectionOf = reinterpret_cast<decltype (xcbConnectionOf)> (::dlsym (x11Xcb, "XGetXCBConnection"));
            xcbSetup = reinterpret_cast<decltype (xcbSetup)> (::dlsym (xcb, "xcb_get_setup"));
        }
    }

    ~Xlib()
    {
        for (void* handle : { x11Xcb, xcb, lib })
            if (handle != nullptr)
                ::dlclose (handle);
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

    /** The top-level window above `own`: the one hostTopLevelAmong names, or `own` itself. */
    Window topLevelOf (Window own) const
    {
        Window root = 0;
        const auto chain = ancestors (own, root);
        const auto holder = hostTopLevelAmong (chain);
        return holder != 0 ? static_cast<Window> (holder) : own;
    }

    /** Every program's top-level window: the window manager's list of them when one runs,
        else the root's children. `holder` holds the plug-in's window (creationOrderOf). */
    std::vector<TopLevelWindow> topLevels (Window root, Window holder, const std::vector<Window>& pluginTops) const
    {
        // A window manager keeps its clients in this list in the order they were first mapped.
        const Atom clientList = x.internAtom (display, "_NET_CLIENT_LIST", True);
        auto ids = clientList != None ? longs (root, clientList, XA_WINDOW) : std::vector<unsigned long> {};
        const bool listed = ! ids.empty();
        if (! listed)
        {
            Window rootBack = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (x.queryTree (display, root, &rootBack, &parent, &children, &count) != 0 && children != nullptr)
                ids.assign (children, children + count);
            if (children != nullptr)
                x.free (children);
        }
        const Atom pidAtom = x.internAtom (display, "_NET_WM_PID", True);
        const Atom typeAtom = x.internAtom (display, "_NET_WM_WINDOW_TYPE", True);
        const auto mask = resourceMask();
        std::vector<TopLevelWindow> windows;
        windows.reserve (ids.size());
        for (std::size_t index = 0; index < ids.size(); ++index)
        {
            const Window id = ids[index];
            XWindowAttributes attributes {};
            if (x.getWindowAttributes (display, id, &attributes) == 0)
                continue; // gone meanwhile
            TopLevelWindow w;
            w.id = id;
            w.mapped = attributes.map_state == IsViewable && attributes.override_redirect == False;
            w.width = attributes.width;
            w.height = attributes.height;
            w.pid = pidAtom != None ? static_cast<long> (firstLong (id, pidAtom, XA_CARDINAL, 0)) : 0;
            w.transientFor = firstLong (id, XA_WM_TRANSIENT_FOR, XA_WINDOW, 0);
            constexpr long windowGroupFlag = 1L << 6; // WindowGroupHint
            constexpr long windowGroupField = 8;      // the ninth of WM_HINTS' fields
            if ((firstLong (id, XA_WM_HINTS, XA_WM_HINTS, 0) & windowGroupFlag) != 0)
                w.groupLeader = firstLong (id, XA_WM_HINTS, XA_WM_HINTS, windowGroupField);
            w.holdsPlugin = std::find (pluginTops.begin(), pluginTops.end(), id) != pluginTops.end();
            w.clientListIndex = listed ? static_cast<int> (index) : -1;
            w.creationOrder = creationOrderOf (id, holder, mask);
            w.type = typeAtom != None ? windowTypeNamed (atomNames (longs (id, typeAtom, XA_ATOM))) : WindowType::unset;
            windows.push_back (w);
        }
        return windows;
    }

    /** Space down and up, addressed to the program that made `target`. A toolkit that hands
        every key to the window it thinks focused sees a key for another of its windows only
        while that one has the focus: with `lendFocus` the focus moves to `target` for the key
        and comes back at once (before the plug-in's own window handles its focus leaving, so
        the plug-in keeps the keyboard). */
    bool sendSpace (Window target, Window root, bool lendFocus) const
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
        Window focus = None;
        int revertTo = RevertToParent;
        XWindowAttributes attributes {};
        // Only a shown window may take the focus (anything else is an error the host may die of).
        const bool lend = lendFocus && x.getWindowAttributes (display, target, &attributes) != 0 && attributes.map_state == IsViewable
                          && x.getInputFocus (display, &focus, &revertTo) != 0 && focus != target;
        if (lend)
            x.setInputFocus (display, target, RevertToParent, CurrentTime);
        bool sent = true;
        for (const int type : { KeyPress, KeyRelease })
        {
            key.type = type;
            // An empty event mask delivers to the window's creator: the host, whatever it listens to.
            sent = x.sendEvent (display, target, False, NoEventMask, &event) != 0 && sent;
        }
        if (lend)
            x.setInputFocus (display, focus, revertTo, CurrentTime);
        x.sync (display, False);
        return sent;
    }

private:
    /** The 32-bit item `index` of a property of `type`; 0 when it is missing or shorter. */
    unsigned long firstLong (Window w, Atom property, Atom type, long index) const
    {
        Atom actual = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        unsigned long value = 0;
        if (x.getWindowProperty (display, w, property, index, 1, False, type, &actual, &format, &items, &after, &data) == Success
            && actual == type && format == 32 && items >= 1 && data != nullptr)
            value = reinterpret_cast<const unsigned long*> (data)[0]; // Xlib hands 32-bit items as longs
        if (data != nullptr)
            x.free (data);
        return value;
    }

    /** A property holding a list of 32-bit items of `type` (windows, atoms); empty when it is missing. */
    std::vector<unsigned long> longs (Window w, Atom property, Atom type) const
    {
        std::vector<unsigned long> list;
        Atom actual = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (x.getWindowProperty (display, w, property, 0, 4096, False, type, &actual, &format, &items, &after, &data) == Success
            && actual == type && format == 32 && data != nullptr)
        {
            const auto* values = reinterpret_cast<const unsigned long*> (data);
            list.assign (values, values + items);
        }
        if (data != nullptr)
            x.free (data);
        return list;
    }

    std::vector<std::string> atomNames (const std::vector<unsigned long>& atoms) const
    {
        std::vector<std::string> names;
        for (const auto atom : atoms)
            if (char* name = x.getAtomName (display, static_cast<Atom> (atom)))
            {
                names.emplace_back (name);
                x.free (name);
            }
        return names;
    }

    /** The bits of a resource id that its connection chooses, as the server told us when we
        connected; the rest name the connection. 0 when it cannot be read. */
    unsigned long resourceMask() const
    {
        if (x.xcbConnectionOf == nullptr || x.xcbSetup == nullptr)
            return 0;
        auto* connection = x.xcbConnectionOf (display);
        const auto* setup = connection != nullptr ? x.xcbSetup (connection) : nullptr;
        return setup != nullptr ? setup->resource_id_mask : 0;
    }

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

namespace
{
/** A connection kept open while the module is loaded, for the keyboard's Space: asked at every
    key event and timer tick while Space is held, too often to open one each time. */
class KeyboardConnection
{
public:
    static KeyboardConnection& instance()
    {
        static KeyboardConnection connection;
        return connection;
    }

    ~KeyboardConnection()
    {
        if (display != nullptr)
            x.closeDisplay (display);
        if (xi != nullptr)
            ::dlclose (xi);
    }
    KeyboardConnection (const KeyboardConnection&) = delete;
    KeyboardConnection& operator= (const KeyboardConnection&) = delete;

    std::optional<bool> spaceHeld() const { return keycodeHeld (space); }

    std::optional<bool> keyHeld (unsigned long keysym) const
    {
        if (display == nullptr)
            return std::nullopt;
        return keycodeHeld (x.keysymToKeycode (display, static_cast<KeySym> (keysym)));
    }

    /** The input extension's raw key presses are the keyboard's own: a key repeating while
        held sends none. Counted from the first call on, for as long as stopCounting is not
        called; each call first takes in every press the server has seen so far. */
    std::optional<std::uint64_t> spacePresses()
    {
        if (display == nullptr || space == 0 || xiOpcode < 0)
            return std::nullopt;
        if (! counting)
            counting = selectRawKeyPresses (true);
        if (! counting)
            return std::nullopt;
        x.sync (display, False); // every press so far is in our queue now
        takeInPresses();
        return presses;
    }

    void stopCounting()
    {
        if (! counting)
            return;
        // Unread presses would pile up on the server for as long as the module stays loaded.
        selectRawKeyPresses (false);
        x.sync (display, False);
        takeInPresses();
        counting = false;
    }

private:
    std::optional<bool> keycodeHeld (KeyCode key) const
    {
        if (display == nullptr || key == 0)
            return std::nullopt;
        char keys[32] {};
        x.queryKeymap (display, keys);
        return ((static_cast<unsigned char> (keys[key / 8]) >> (key % 8)) & 1) != 0;
    }

    KeyboardConnection()
    {
        if (display == nullptr || space == 0)
            return;
        xi = ::dlopen ("libXi.so.6", RTLD_NOW | RTLD_LOCAL);
        if (xi == nullptr)
            return;
        xiQueryVersion = reinterpret_cast<decltype (xiQueryVersion)> (::dlsym (xi, "XIQueryVersion"));
        xiSelectEvents = reinterpret_cast<decltype (xiSelectEvents)> (::dlsym (xi, "XISelectEvents"));
        int opcode = 0, firstEvent = 0, firstError = 0;
        int major = 2, minor = 2; // the version these declarations come from; the server may offer less
        if (xiQueryVersion != nullptr && xiSelectEvents != nullptr
            && x.queryExtension (display, "XInputExtension", &opcode, &firstEvent, &firstError) != 0
            && xiQueryVersion (display, &major, &minor) == Success && major >= 2)
            xiOpcode = opcode;
    }

    bool selectRawKeyPresses (bool on) const
    {
        unsigned char bits[XIMaskLen (XI_RawKeyPress)] {};
        if (on)
            XISetMask (bits, XI_RawKeyPress);
        XIEventMask mask { XIAllMasterDevices, static_cast<int> (sizeof (bits)), bits };
        return xiSelectEvents (display, x.defaultRootWindow (display), &mask, 1) == Success;
    }

    void takeInPresses()
    {
        while (x.pending (display) > 0)
        {
            XEvent event {};
            x.nextEvent (display, &event);
            auto& cookie = event.xcookie;
            if (cookie.type != GenericEvent || cookie.extension != xiOpcode || cookie.evtype != XI_RawKeyPress
                || x.getEventData (display, &cookie) == 0)
                continue;
            if (static_cast<const XIRawEvent*> (cookie.data)->detail == space)
                ++presses;
            x.freeEventData (display, &cookie);
        }
    }

    const Xlib& x = loadedXlib();
    Display* display = x.openDisplay != nullptr && std::getenv ("DISPLAY") != nullptr ? x.openDisplay (nullptr) : nullptr;
    KeyCode space = display != nullptr ? x.keysymToKeycode (display, XK_space) : 0;
    void* xi = nullptr;
    Status (*xiQueryVersion) (Display*, int*, int*) = nullptr;
    int (*xiSelectEvents) (Display*, Window, XIEventMask*, int) = nullptr;
    int xiOpcode = -1; ///< the input extension's major opcode; -1 without version 2 of it
    bool counting = false;
    std::uint64_t presses = 0;
};
} // namespace

std::optional<bool> isSpaceHeldOnServer() { return KeyboardConnection::instance().spaceHeld(); }

std::optional<bool> isKeyHeldOnServer (unsigned long keysym) { return KeyboardConnection::instance().keyHeld (keysym); }

std::optional<std::uint64_t> spacePressesOnServer() { return KeyboardConnection::instance().spacePresses(); }

void stopCountingSpacePresses() { KeyboardConnection::instance().stopCounting(); }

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

bool postSpaceToHostWindow (void* ownWindow, const std::vector<void*>& pluginWindows)
{
    if (ownWindow == nullptr)
        return false;
    const Connection connection;
    if (! connection)
        return false;
    const auto own = static_cast<Window> (reinterpret_cast<std::uintptr_t> (ownWindow));
    Window root = 0;
    const auto holder = hostTopLevelAmong (connection.ancestors (own, root));
    if (holder == 0)
        return false;
    // The windows holding the plug-in's, ours among them, are never the host's main window.
    std::vector<Window> pluginTops { static_cast<Window> (holder) };
    for (void* window : pluginWindows)
        if (window != nullptr)
            pluginTops.push_back (connection.topLevelOf (static_cast<Window> (reinterpret_cast<std::uintptr_t> (window))));
    const auto target = hostKeyTarget (holder, connection.topLevels (root, static_cast<Window> (holder), pluginTops),
                                       static_cast<long> (::getpid()));
    // The holder is the window the host's toolkit takes as focused; another one needs the focus lent.
    return target != 0 && connection.sendSpace (static_cast<Window> (target), root, target != holder);
}
#else
std::optional<bool> isSpaceHeldOnServer() { return std::nullopt; }
std::optional<bool> isKeyHeldOnServer (unsigned long) { return std::nullopt; }
std::optional<std::uint64_t> spacePressesOnServer() { return std::nullopt; }
void stopCountingSpacePresses() {}
unsigned long hostTopLevelWindow (void*) { return 0; }
bool postSpaceToHostWindow (void*, const std::vector<void*>&) { return false; }
#endif
} // namespace vt::platform
