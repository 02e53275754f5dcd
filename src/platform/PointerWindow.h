#pragma once

/** Which native window the pointer is over, asked of the X server itself. The framework keeps
    one screen position for the parents of all its embedded windows, so two editors a host
    embeds in windows of its own look to it as if they lay on top of each other, and it may hand
    the pointer's events over one to the other; the server knows where each really is. */
namespace vt::platform
{
enum class PointerOver
{
    window,    ///< the pointer is over the window (or a window inside it), on top
    elsewhere, ///< over another window, or the window is covered there
    unknown    ///< no X display, or the server could not be asked
};

/** Where the pointer is with respect to an X window (a native window handle). */
PointerOver pointerOverWindow (unsigned long window);
} // namespace vt::platform
