#pragma once
#include <juce_events/juce_events.h>

namespace vt::platform
{
/** The framework reads its X connection only when the connection's socket has news. A round
    trip that the message thread makes outside that reading (a pointer or focus query while
    painting, the framework's own wait for a finished paint) takes whatever input arrived
    meanwhile into Xlib's queue, and there it waits until something else comes over the socket:
    on a window left alone, the next movement of the pointer. A press made then does nothing
    until the pointer moves, and then acts late, at its own (by then earlier) place.

    While one of these lives, it looks at Xlib's queue every few milliseconds and, when anything
    waits there, sends the framework's connection an empty message of its own, which makes the
    socket readable: the framework then handles everything queued, in order. Without an X
    display it does nothing. Message thread only. */
class StrandedInputWake : private juce::Timer
{
public:
    StrandedInputWake();
    ~StrandedInputWake() override;

    /** How often the queue is looked at, in milliseconds. */
    static constexpr int intervalMs = 8;

private:
    void timerCallback() override;
    /** Sends the empty message when events wait in Xlib's queue; true when it did. */
    static bool wakeIfInputWaits();
};
} // namespace vt::platform
