#pragma once
#include "platform/HostWindowChoice.h"

#include <cstdint>
#include <optional>
#include <vector>

/** Space for the host's transport where the plug-in interface offers no request for it: a
    key press and release sent to the host's own top-level window, as if the musician had
    pressed Space there. X11 only; elsewhere, or without a display, nothing is sent. */
namespace vt::platform
{
/** Whether the display's keyboard has Space down now, as the X server sees it (a key
    repeating while held is down throughout, whatever release events the repeat sends);
    nothing without a display or X11. */
std::optional<bool> isSpaceHeldOnServer();

/** The same for the key that types the X key symbol `keysym` (a Latin-1 character's symbol is
    its code): true while it is held, however its repeats come; nothing without a display, X11
    or a key for the symbol. */
std::optional<bool> isKeyHeldOnServer (unsigned long keysym);

/** How many times Space has gone down on the display's keyboards from the first call up to
    this one (a key repeating while held goes down once); nullopt without a display, X11 or
    version 2 of the input extension. */
std::optional<std::uint64_t> spacePressesOnServer();

/** Ends the count spacePressesOnServer began (the server stops telling us of key presses);
    the next call begins a new one. */
void stopCountingSpacePresses();

/** The foreign top-level window that holds the X11 window `ownWindow`; 0 when there is none
    (our window is a top-level of its own), no display or no X11. */
unsigned long hostTopLevelWindow (void* ownWindow);

/** Sends one Space press and then its release to the host's window for `ownWindow`: the
    top-level window that holds it, or, when that is a plug-in window of the host's standing
    apart from its main window, the main window (hostKeyTarget). `pluginWindows` are all of
    the plug-in's own windows, which are never the host's. False, and nothing sent, when no
    foreign window holds `ownWindow`. */
bool postSpaceToHostWindow (void* ownWindow, const std::vector<void*>& pluginWindows);
} // namespace vt::platform
