#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vt::platform
{
/** The framework paints a window only on that window's frame clock, a timer that runs at the
    display's refresh rate for as long as the window exists, whether anything changed or not:
    some 100 wake-ups a second per window, each costing the timer thread and the message thread
    several switches. While any window holds a pump, the process's windows get a slow frame clock
    instead, and the pump paints a window as soon as something in it asks for a repaint: the
    first request after a pause at once (as soon as the message loop is free), the ones that
    follow on a short timer that runs while paints are wanted and stops itself when none are.
    What the X server alone asks to be drawn (a window just mapped, a part uncovered) is heard
    as Xlib reads it and drawn at once too.

    It sees the requests through a hook on each window's top component (the one the window
    system's window belongs to), which it places on every window of the process as it finds
    them (whenever it paints, when the focus moves, and as soon as the process makes a window): the windows of the editor, and the
    menus, dialogs, choosers and tips the framework opens. A component that already keeps its own cached image is left alone (its window paints
    on the slow clock). After painting it runs the process's watch of the X queue, as a frame
    would. Message thread only. */
class RepaintPump
{
public:
    /** `window` is the window's top component (or any component in it); it must outlive this.
        `onRepaint` runs whenever something in that window asks for a repaint, and whenever the
        X server asks for part of that window to be drawn (it was mapped again, or uncovered). */
    RepaintPump (juce::Component& window, std::function<void()> onRepaint);
    ~RepaintPump();

    /** The frame rate the process's windows get while a pump exists. */
    static constexpr int slowFrameHz = 4;
    /** How often the pump paints while repaints keep coming. */
    static constexpr int paintIntervalMs = 15;

    /** Paints at once whatever the process's windows asked to have painted, without waiting
        for the rest of a paint interval: for news that must reach the screen in the frame it
        happens in (playback that has just begun). Message thread; nothing without a pump. */
    static void paintNow();

    /** Sends what the windows have drawn, which the framework leaves in Xlib's output buffer
        for whatever writes or reads the connection next, to the X server now: for a frame drawn
        in the middle of a handler (a dialog's first frame before its preview runs) that would
        otherwise reach the screen only when the handler returns. Message thread. */
    static void sendDrawing();

    /** Whether the pump is running now (paints are wanted). */
    static bool isPumping() noexcept;
    /** How many pumps the process has: one while any window holds one, else none. */
    static int pumpCount() noexcept;

    /** Whether the window system would show the peer's window now: it and every window it sits
        in are on the screen. A plug-in's window inside a host's window that was hidden or
        minimised is not, though nothing tells the framework so. True where that cannot be asked.
        Message thread. */
    static bool isViewable (juce::ComponentPeer& peer);

private:
    juce::Component& window;
    JUCE_DECLARE_NON_COPYABLE (RepaintPump)
};
} // namespace vt::platform
