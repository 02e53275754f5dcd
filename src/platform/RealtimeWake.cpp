/*
 * Carries a wake-up from ring() to the handler through a kernel counter: writes add to it, and the
 * message loop's callback reads it back to zero before calling the handler.
 */
#include "platform/RealtimeWake.h"

#include <juce_events/juce_events.h>

#include <cstdint>

#if JUCE_LINUX || JUCE_BSD
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace vt::platform
{
RealtimeWake::RealtimeWake()
{
#if JUCE_LINUX || JUCE_BSD
    // Non-blocking matters to the reads too: setHandler() reads a counter that is usually zero,
    // which would otherwise hang.
    fd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
#endif
}

RealtimeWake::~RealtimeWake()
{
    // Unregisters the descriptor before it is closed, so the loop never polls a stale number.
    setHandler ({});
#if JUCE_LINUX || JUCE_BSD
    if (fd >= 0)
        ::close (fd);
#endif
}

void RealtimeWake::ring() const noexcept
{
#if JUCE_LINUX || JUCE_BSD
    if (fd < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write (fd, &one, sizeof (one));
#endif
}

bool RealtimeWake::isRinging() const noexcept
{
#if JUCE_LINUX || JUCE_BSD
    if (fd < 0)
        return false;
    pollfd p { fd, POLLIN, 0 };
    // Zero timeout: it returns at once, and polling leaves the count unread.
    return ::poll (&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
#else
    return false;
#endif
}

void RealtimeWake::setHandler (std::function<void()> handler)
{
    onRing = std::move (handler);
#if JUCE_LINUX || JUCE_BSD
    if (fd < 0)
        return;
    // Swapping one handler for another registers nothing, as the callback looks up onRing at each
    // call.
    if (onRing && ! listening)
    {
        // What rang while nobody listened is old news.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read (fd, &count, sizeof (count));
        juce::LinuxEventLoop::registerFdCallback (fd, [this] (int) {
            std::uint64_t rings = 0;
            if (::read (fd, &rings, sizeof (rings)) == static_cast<ssize_t> (sizeof (rings)) && rings > 0 && onRing)
                onRing();
        });
        listening = true;
    }
    else if (! onRing && listening)
    {
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        listening = false;
    }
#endif
}
} // namespace vt::platform
