#pragma once
#include <string>
#include <vector>

/** Which host window a Space for the host's transport goes to, worked out from a plain
    description of the windows so that it needs no display. HostWindowKeys asks the X server
    for the description and sends the key. */
namespace vt::platform
{
/** One window on the way from ours up to the root: its id and whether a window manager
    marks it as some program's top-level window (it carries WM_STATE). */
struct AncestorWindow
{
    unsigned long id = 0;
    bool managed = false;
};

/** The top-level window that holds ours, given the chain from our window (first) up to the
    root's child (last): the highest window a window manager marks as a top-level, or the
    root's child when none is marked (no window manager runs). 0 when that is our own
    window (nothing foreign holds us) or the chain is empty. */
unsigned long hostTopLevelAmong (const std::vector<AncestorWindow>& chain);

/** What a window's _NET_WM_WINDOW_TYPE says of it. */
enum class WindowType
{
    unset,  ///< no type we know: a normal window unless it is transient for another
    normal, ///< _NET_WM_WINDOW_TYPE_NORMAL
    other,  ///< a dialog, utility, toolbar, menu, splash, dock, ...: never a main window
};

/** The type a window's _NET_WM_WINDOW_TYPE names (atom names, most preferred first): the
    first of the standard _NET_WM_WINDOW_TYPE_* names decides; others (a desktop's own
    names) are passed over. */
WindowType windowTypeNamed (const std::vector<std::string>& typeNames);

/** Where `window` stands in the order the X connection that made `holder` made its windows:
    1 + the part of its id that connection chose, or 0 (not known) when another connection
    made it or `resourceMask` (the server's mask of that part) is unknown (0). A connection
    hands out ids from its own range counting upwards, so of two windows it made the lower
    id was made first; ids only come back out of order after the connection has used up its
    whole range, millions of resources on. */
unsigned long creationOrderOf (unsigned long window, unsigned long holder, unsigned long resourceMask);

/** What the X server says about one program's top-level window. */
struct TopLevelWindow
{
    unsigned long id = 0;
    long pid = 0;                   ///< its _NET_WM_PID; 0 when it names none
    unsigned long transientFor = 0; ///< its WM_TRANSIENT_FOR; 0 when it has none
    unsigned long groupLeader = 0;  ///< the window group of its WM_HINTS; 0 when it names none
    bool mapped = false;            ///< shown as a program's window (mapped, not a popup)
    int width = 0, height = 0;
    bool holdsPlugin = false;       ///< one of the plug-in's own windows, or a window holding one
    int clientListIndex = -1;       ///< its place in the window manager's _NET_CLIENT_LIST (the order windows
                                    ///< were first mapped in); -1 when no window manager lists it
    unsigned long creationOrder = 0; ///< creationOrderOf; 0 when not known
    WindowType type = WindowType::unset;
};

/** Where Space goes when `holder` (from hostTopLevelAmong) holds the plug-in's window:
    - a holder that is transient for another window (a host's plug-in dialog): that window,
      following the hint on to the window it ends at;
    - a holder of this process (`processId`) that stands alone, without the hint, while the
      process shows other top-level windows of its own: the host's main window among those
      (mapped, a normal window not transient for another, not the plug-in's). That is the
      first one mapped as the window manager lists them; without such a list, a window that
      leads a window group, else the first one made; size only decides between windows
      these say nothing about (the largest);
    - otherwise the holder itself (it is the host's main window, or all we know of the host).
    0 when `holder` is 0. */
unsigned long hostKeyTarget (unsigned long holder, const std::vector<TopLevelWindow>& windows, long processId);
} // namespace vt::platform
