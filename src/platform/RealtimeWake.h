#pragma once
#include <functional>

namespace vt::platform
{
/** Lets the audio thread wake the message thread at once, for news that must not wait for a
    slow timer (playback began or ended). ring() is one non-blocking write to an event counter
    of the kernel's (an eventfd): no allocation, no lock of ours, no waiting, so the audio thread
    may call it; posting a message to the framework's queue would do all three. The message
    loop polls the counter's descriptor with the others it watches (a host's loop does it for a
    plug-in through the descriptors the plug-in hands it), and runs the handler on the message
    thread; several rings before the handler runs run it once. Without a handler nothing
    listens, and rings are dropped when one is set. */
class RealtimeWake
{
public:
    RealtimeWake();
    ~RealtimeWake();

    /** Any thread, real-time safe. */
    void ring() const noexcept;

    /** Message thread: `handler` runs on the message thread after each ring (none: stop
        listening). */
    void setHandler (std::function<void()> handler);

    /** Whether a ring waits for the handler (tests). */
    bool isRinging() const noexcept;

private:
    int fd = -1;
    bool listening = false;
    std::function<void()> onRing;
    RealtimeWake (const RealtimeWake&) = delete;
    RealtimeWake& operator= (const RealtimeWake&) = delete;
};
} // namespace vt::platform
