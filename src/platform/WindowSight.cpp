// The framework's X classes are declared only with the X headers; those define macros (None,
// Bool, Status, ...) that clash with other files, so this file stays out of unity batches.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/PointerWindow.h"
#include "platform/WindowSight.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vt::platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    constexpr long iconicState = 3; // WM_STATE's IconicState
    constexpr std::size_t maxDepth = 64;

    /** While it lives, the server's errors on our connection are ignored (a window we watch
        may go at any time, between our questions); at its end, a round trip collects those our
        requests caused. Others go to the handler there was. */
    class IgnoredErrors
    {
    public:
        explicit IgnoredErrors (::Display* d)
        {
            if (depth++ > 0)
                return;
            ours = d;
            previous = juce::X11Symbols::getInstance()->xSetErrorHandler (&ignore);
        }
        ~IgnoredErrors()
        {
            if (--depth > 0)
                return;
            juce::X11Symbols::getInstance()->xSync (ours, False);
            juce::X11Symbols::getInstance()->xSetErrorHandler (previous);
            ours = nullptr;
        }
        IgnoredErrors (const IgnoredErrors&) = delete;
        IgnoredErrors& operator= (const IgnoredErrors&) = delete;

    private:
        static int ignore (::Display* d, XErrorEvent* e) { return d == ours || previous == nullptr ? 0 : previous (d, e); }
        static inline ::Display* ours = nullptr;
        static inline XErrorHandler previous = nullptr;
        static inline int depth = 0;
    };
} // namespace

struct WindowSightWatch::Connection final : private juce::AsyncUpdater
{
    ::Display* display = nullptr;
    ::Window root = 0;
    /** The watched window, then each window around it up to the one on the root. */
    std::vector<::Window> chain;
    Atom activeWindow = 0, wmState = 0, netWmState = 0, hidden = 0;

    Connection()
    {
        auto* x = juce::X11Symbols::getInstance();
        if (std::getenv ("DISPLAY") == nullptr || (display = x->xOpenDisplay (nullptr)) == nullptr)
            return;
        root = x->xDefaultRootWindow (display);
        activeWindow = x->xInternAtom (display, "_NET_ACTIVE_WINDOW", False);
        wmState = x->xInternAtom (display, "WM_STATE", False);
        netWmState = x->xInternAtom (display, "_NET_WM_STATE", False);
        hidden = x->xInternAtom (display, "_NET_WM_STATE_HIDDEN", False);
        juce::LinuxEventLoop::registerFdCallback (x->xConnectionNumber (display), [this] (int) { onReadable(); });
    }

    ~Connection() override
    {
        cancelPendingUpdate();
        if (display == nullptr)
            return;
        auto* x = juce::X11Symbols::getInstance();
        juce::LinuxEventLoop::unregisterFdCallback (x->xConnectionNumber (display));
        x->xCloseDisplay (display);
    }

    Connection (const Connection&) = delete;
    Connection& operator= (const Connection&) = delete;

    /** Who hears the sight after the server's news. */
    std::function<void()> onNews;

    ::Window own() const noexcept { return chain.empty() ? 0 : chain.front(); }

    /** The server tells us of `window`, the windows around it and the desktop's top windows. */
    void select (::Window window)
    {
        const IgnoredErrors ignored (display);
        deselect();
        if (window == 0)
            return;
        auto* x = juce::X11Symbols::getInstance();
        for (::Window at = window; at != 0 && at != root && chain.size() < maxDepth;)
        {
            chain.push_back (at);
            ::Window rootOf = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (x->xQueryTree (display, at, &rootOf, &parent, &children, &count) == 0)
                break;
            if (children != nullptr)
                x->xFree (children);
            at = parent;
        }
        for (const auto w : chain)
            x->xSelectInput (display, w, StructureNotifyMask | PropertyChangeMask | (w == window ? VisibilityChangeMask : 0));
        x->xSelectInput (display, root, SubstructureNotifyMask | PropertyChangeMask);
        x->xFlush (display);
    }

    void deselect()
    {
        if (chain.empty())
            return;
        const IgnoredErrors ignored (display);
        auto* x = juce::X11Symbols::getInstance();
        for (const auto w : chain)
            x->xSelectInput (display, w, NoEventMask);
        x->xSelectInput (display, root, NoEventMask);
        x->xFlush (display);
        chain.clear();
    }

    /** A window property of 32-bit items, read whole (up to `maxItems`). */
    std::vector<long> property (::Window w, Atom name, Atom type, long maxItems) const
    {
        const juce::XWindowSystemUtilities::GetXProperty prop (display, w, name, 0, maxItems, false, type);
        if (! prop.success || prop.actualType != type || prop.actualFormat != 32 || prop.data == nullptr)
            return {};
        std::vector<long> items (prop.numItems);
        std::memcpy (items.data(), prop.data, items.size() * sizeof (long));
        return items;
    }

    WindowSight sight() const
    {
        const IgnoredErrors ignored (display);
        WindowSight s;
        auto* x = juce::X11Symbols::getInstance();
        XWindowAttributes attributes {};
        s.viewable = x->xGetWindowAttributes (display, own(), &attributes) != 0 && attributes.map_state == IsViewable;
        for (const auto w : chain)
        {
            if (const auto state = property (w, wmState, wmState, 2); ! state.empty() && state.front() == iconicState)
                s.minimised = true;
            if (const auto states = property (w, netWmState, XA_ATOM, 64);
                std::find (states.begin(), states.end(), static_cast<long> (hidden)) != states.end())
                s.minimised = true;
        }
        s.pointerOnWindow = pointerOverWindow (own()) != PointerOver::elsewhere;
        if (const auto active = property (root, activeWindow, XA_WINDOW, 1); ! active.empty())
            s.activeWindow = static_cast<unsigned long> (active.front());
        s.activeHoldsWindow = s.activeWindow != 0 && std::find (chain.begin(), chain.end(), s.activeWindow) != chain.end();
        return s;
    }

    /** Whether an event may change what the musician sees of the watched window. */
    bool matters (const XEvent& e) const
    {
        if (e.type == PropertyNotify)
            return e.xproperty.window == root ? e.xproperty.atom == activeWindow
                                              : e.xproperty.atom == wmState || e.xproperty.atom == netWmState;
        return e.type == MapNotify || e.type == UnmapNotify || e.type == ConfigureNotify || e.type == ReparentNotify
               || e.type == DestroyNotify || e.type == CirculateNotify || e.type == VisibilityNotify;
    }

    /** A window around ours moved to another parent or went: the chain is followed again. */
    bool changesChain (const XEvent& e) const
    {
        const auto inChain = [this] (::Window w) { return std::find (chain.begin(), chain.end(), w) != chain.end(); };
        return (e.type == ReparentNotify && inChain (e.xreparent.window)) || (e.type == DestroyNotify && inChain (e.xdestroywindow.window));
    }

    /** Events a question took off the socket wait in Xlib's queue: they are read at once. */
    void readWhatWaits()
    {
        if (juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0)
            triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override { onReadable(); }

    void onReadable()
    {
        auto* x = juce::X11Symbols::getInstance();
        // What the sight's own questions take off the socket waits in Xlib's queue, where the
        // message loop's watch cannot see it: it is read here, until nothing is left.
        for (int round = 0; round < 16; ++round)
        {
            bool news = false, rechain = false;
            while (x->xPending (display) > 0)
            {
                XEvent e {};
                x->xNextEvent (display, &e);
                news = news || (! chain.empty() && matters (e));
                rechain = rechain || (! chain.empty() && changesChain (e));
            }
            if (! news)
                return;
            if (rechain)
                select (own());
            if (onNews)
                onNews();
        }
    }
};

WindowSightWatch::WindowSightWatch (std::function<void (const WindowSight&)> c) : changed (std::move (c)) {}

WindowSightWatch::~WindowSightWatch() = default;

std::optional<WindowSight> WindowSightWatch::watch (void* window)
{
    if (window == nullptr)
    {
        stop();
        return std::nullopt;
    }
    if (connection == nullptr)
    {
        connection = std::make_unique<Connection>();
        connection->onNews = [this]
        {
            if (connection->own() != 0 && changed)
                changed (connection->sight());
        };
    }
    if (connection->display == nullptr)
        return std::nullopt;
    connection->select (static_cast<::Window> (reinterpret_cast<std::uintptr_t> (window)));
    const auto now = connection->sight();
    connection->readWhatWaits();
    return now;
}

void WindowSightWatch::stop()
{
    if (connection != nullptr && connection->display != nullptr)
        connection->deselect();
}

void* WindowSightWatch::watched() const noexcept
{
    return connection != nullptr && connection->own() != 0 ? reinterpret_cast<void*> (static_cast<std::uintptr_t> (connection->own())) : nullptr;
}
#else
struct WindowSightWatch::Connection
{
};

WindowSightWatch::WindowSightWatch (std::function<void (const WindowSight&)> c) : changed (std::move (c)) {}
WindowSightWatch::~WindowSightWatch() = default;
std::optional<WindowSight> WindowSightWatch::watch (void*) { return std::nullopt; }
void WindowSightWatch::stop() {}
void* WindowSightWatch::watched() const noexcept { return nullptr; }
#endif
} // namespace vt::platform
