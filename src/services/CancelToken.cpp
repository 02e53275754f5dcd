/*
 * Turns one cancel call into two wake-ups: a condition variable for threads in waitFor, and a pipe
 * byte for threads waiting on a descriptor.
 */
#include "services/CancelToken.h"

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace vt::web
{
CancelToken::CancelToken()
{
    if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
        fds[0] = fds[1] = -1;
}

CancelToken::~CancelToken()
{
    for (const int fd : fds)
        if (fd >= 0)
            ::close (fd);
}

void CancelToken::cancel() noexcept
{
    {
        // Setting the flag under the mutex keeps a waiter from missing the notification between
        // its test and its sleep.
        const std::lock_guard<std::mutex> lock (mutex);
        if (cancelled.exchange (true))
            return;
    }
    condition.notify_all();
    if (fds[1] >= 0)
    {
        // Left unread, one byte keeps the descriptor readable.
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (fds[1], &byte, 1);
    }
}

bool CancelToken::waitFor (int ms) const
{
    std::unique_lock<std::mutex> lock (mutex);
    return condition.wait_for (lock, std::chrono::milliseconds (ms > 0 ? ms : 0), [this] { return cancelled.load(); });
}
} // namespace vt::web
