#pragma once
#include <vector>

/** Space for the host's transport where the plug-in interface offers no request for it: a
    key press and release sent to the host's own top-level window, as if the musician had
    pressed Space there. X11 only; elsewhere, or without a display, nothing is sent. */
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

/** The foreign top-level window that holds the X11 window `ownWindow`; 0 when there is none
    (our window is a top-level of its own), no display or no X11. */
unsigned long hostTopLevelWindow (void* ownWindow);

/** Sends one Space press and then its release to the top-level window that holds
    `ownWindow`. False, and nothing sent, when no foreign window holds it. */
bool postSpaceToHostWindow (void* ownWindow);
} // namespace vt::platform
