#pragma once
#include <functional>
#include <memory>
#include <optional>

namespace vt::platform
{
/** What the musician can see of one of our windows, as the X server tells it. */
struct WindowSight
{
    /** It and every window around it are mapped. */
    bool viewable = true;
    /** The top-level window around it is minimised: iconic (WM_STATE), or hidden by the
        window manager (_NET_WM_STATE_HIDDEN). */
    bool minimised = false;
    /** The pointer is over it, and no other window covers it there. */
    bool pointerOnWindow = true;
    /** The window the window manager holds active (_NET_ACTIVE_WINDOW); 0 for none, and
        always 0 without a window manager. */
    unsigned long activeWindow = 0;
    /** The active window is this one or one around it (a host's window that holds it). */
    bool activeHoldsWindow = false;
};

/** Hears from the X server what happens to one window of ours and the desktop around it, on a
    connection of its own: windows mapped, unmapped, moved, raised or lowered on the desktop; the
    window, or one around it, unmapped, minimised, restored or covered; another window made the
    active one. Nothing is asked or heard while it watches no window, and it runs no timer: the
    server's events come through the message loop's watch on the connection (the host's, for a
    plug-in), and the connection opens at the first watch. Without an X display it does nothing.
    Message thread only. */
class WindowSightWatch
{
public:
    /** `changed` hears the window's sight after each batch of the server's events that may
        alter it, while a window is watched. It may stop the watch or watch another window. */
    explicit WindowSightWatch (std::function<void (const WindowSight&)> changed);
    ~WindowSightWatch();

    /** Starts watching the native window `window` (a peer's handle; watching another stops
        watching the last), and returns its sight now; nothing without an X display. */
    std::optional<WindowSight> watch (void* window);
    /** The server tells of the window no more. */
    void stop();
    /** The native window watched; null while none is. */
    void* watched() const noexcept;

private:
    struct Connection;
    std::function<void (const WindowSight&)> changed;
    std::unique_ptr<Connection> connection;
};
} // namespace vt::platform
