#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::platform
{
/** The framework reads its X connection only when the connection's socket has news. A round
    trip that the message thread makes outside that reading (a pointer or focus query while
    painting, the framework's own check for a finished paint) takes whatever input arrived
    meanwhile into Xlib's queue, and there it waits until something else comes over the socket:
    on a window left alone, the next movement of the pointer. A press made then does nothing
    until the pointer moves, and then acts late, at its own (by then earlier) place.

    Each window that wants its input handled at once holds one of these. They share one watch
    for the whole process: after every paint of the process's repaint pump, and on every frame
    of a window's own frame clock (both run anyway, so the watch adds no wake-up of its own), it
    asks Xlib whether events already sit in its queue, which reads nothing from the socket. When
    some do, the message loop is asked to run the framework's own handler of the display
    connection, which handles everything queued, in order. Most round trips that strand input are
    made while painting, so what a paint strands is found right after it; work that makes them
    outside a paint (the editor's timer) asks the watch itself when it is done. Without an X
    display it does nothing. Message thread only. */
class StrandedInputWake
{
public:
    /** The window's top component (or any component in it); it must outlive this. */
    explicit StrandedInputWake (juce::Component& window);
    ~StrandedInputWake();

    /** How many watches the process has: one while any window holds a wake, else none. */
    static int watchCount() noexcept;
    /** How many windows the watch serves. */
    static int windowCount() noexcept;

    /** Looks at Xlib's queue once; when input waits there, asks the message loop to hand it to
        the framework's handler of the display connection. True when it asked. What a frame of
        the watch does; tests call it directly. */
    static bool wakeIfInputWaits();

private:
    juce::Component& window;
    JUCE_DECLARE_NON_COPYABLE (StrandedInputWake)
};
} // namespace vt::platform
