#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vt::web
{
/** A cancellation flag that network threads wait on: waits end early once it is cancelled,
    and socket waits include wakeFd(), which becomes readable at the same moment. */
class CancelToken
{
public:
    CancelToken();
    ~CancelToken();
    CancelToken (const CancelToken&) = delete;
    CancelToken& operator= (const CancelToken&) = delete;

    void cancel() noexcept;
    bool isCancelled() const noexcept { return cancelled.load(); }

    /** Waits up to ms milliseconds; true when cancelled before or during the wait. */
    bool waitFor (int ms) const;

    /** A descriptor that becomes readable when cancelled; -1 when none could be made (socket
        waits then poll the flag in short slices). */
    int wakeFd() const noexcept { return fds[0]; }

private:
    std::atomic<bool> cancelled { false };
    mutable std::mutex mutex;
    mutable std::condition_variable condition;
    int fds[2] { -1, -1 };
};
} // namespace vt::web
