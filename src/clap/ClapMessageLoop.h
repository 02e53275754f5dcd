#pragma once
#include "clap/ClapAbi.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vt::clap
{
/** Runs the framework's message loop from the host's main thread. The module
    has no thread of its own for that: messages, timers and window events are
    dispatched when the host calls back.

    - posix-fd-support: every file descriptor the framework watches (its message
      queue, the X connection) is registered with the host, kept in step as the
      framework adds and removes them; the host calls back when one is ready.
    - timer-support: a periodic timer catches up with anything else: at the editor's frame
      rate when it is the only way in, and slowly when the descriptors already bring
      everything (each tick wakes the host's main thread).
    - neither: while the editor is open a small thread of the module's own asks
      the host for a main-thread callback at the editor's frame rate (never
      from the callback itself, which would keep the host's main thread busy). */
class MessageLoopDriver final : private juce::LinuxEventLoopInternal::Listener
{
public:
    explicit MessageLoopDriver (const clap_host_t& host);
    ~MessageLoopDriver() override;

    /** Looks up the host's extensions and registers; call from the plug-in's init. */
    void attachToHost();

    /** The wrapper's own main-thread work (notices for the host), run after the framework's
        messages whenever the host calls in: by its timer, a ready descriptor or a main-thread
        callback. A host that never answers request_callback still runs it. */
    std::function<void()> mainThreadWork;

    void onTimer (clap_id timerId);
    void onFd (int fd);
    void onMainThread();
    /** Whether an editor is open (the fallback only polls then). */
    void setEditorOpen (bool isOpen);

    bool usesHostFds() const noexcept { return fdSupport != nullptr; }
    /** Interval of the fallback's callback requests. */
    static constexpr int fallbackPeriodMs = 16;
    bool usesHostTimer() const noexcept { return timerId != CLAP_INVALID_ID; }
    /** The period asked of the host's timer, with and without the host watching the
        framework's descriptors. */
    static constexpr int hostTimerPeriodMs (bool hostWatchesFds) noexcept { return hostWatchesFds ? 500 : 16; }

    /** Dispatches whatever the framework has ready, without blocking. Only on
        the message thread. */
    static void dispatchPending();

private:
    void fdCallbacksChanged() override;
    void runWork();
    void syncFds();
    /** Hands over what changed among the framework's descriptors off the message thread. */
    void syncFdsIfChanged();
    bool polling() const noexcept { return fdSupport == nullptr && timerId == CLAP_INVALID_ID; }
    void startPacer();
    void stopPacer();

    const clap_host_t& host;
    const clap_host_timer_support_t* timerSupport = nullptr;
    const clap_host_posix_fd_support_t* fdSupport = nullptr;
    clap_id timerId = CLAP_INVALID_ID;
    std::vector<int> registeredFds;
    std::atomic<bool> fdsChanged { false };
    bool editorOpen = false;
    bool listening = false;

    std::thread pacer;
    std::mutex pacerMutex;
    std::condition_variable pacerWake;
    bool pacerStopping = false;
};
}
