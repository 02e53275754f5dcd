#pragma once

/** On an X server without a window manager, the window-manager atoms do not exist until some
    client interns them, and the framework looks most of them up without creating them: it
    then sends requests naming atom 0, which fail with BadAtom (a host that keeps Xlib's
    default error handler exits on the first). Interning them first, on a connection of our
    own that stays open so that they live as long as the process, gives every later lookup a
    real atom. Call before the framework opens its display; on other platforms, or without a
    display, it does nothing. Safe to call more than once. */
namespace vt::platform
{
/** True when the atoms are interned (now or by an earlier call). */
bool internWindowManagerAtoms();
} // namespace vt::platform
