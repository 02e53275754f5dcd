#pragma once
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
};

/** Where Space goes when `holder` (from hostTopLevelAmong) holds the plug-in's window:
    - a holder that is transient for another window (a host's plug-in dialog): that window,
      following the hint on to the window it ends at;
    - a holder of this process (`processId`) that stands alone, without the hint, while the
      process shows other top-level windows of its own: the host's main window among those
      (mapped, not transient for another, not the plug-in's), the group leader first, else
      the largest;
    - otherwise the holder itself (it is the host's main window, or all we know of the host).
    0 when `holder` is 0. */
unsigned long hostKeyTarget (unsigned long holder, const std::vector<TopLevelWindow>& windows, long processId);
} // namespace vt::platform
