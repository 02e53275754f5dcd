#include "clap/ClapMessageLoop.h"

#include <algorithm>
#include <chrono>

namespace juce
{
// The framework's own non-blocking step of the Linux message loop (defined in
// juce_events; its plug-in wrappers declare it the same way).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vt::clap
{
namespace
{
    constexpr int maxDispatchesPerCall = 256; // a flood of messages must not stall the host
}

MessageLoopDriver::MessageLoopDriver (const clap_host_t& h) : host (h) {}

MessageLoopDriver::~MessageLoopDriver()
{
    stopPacer();
    if (listening)
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
    if (fdSupport != nullptr && fdSupport->unregister_fd != nullptr)
        for (const int fd : registeredFds)
            fdSupport->unregister_fd (&host, fd);
    if (timerSupport != nullptr && timerSupport->unregister_timer != nullptr && timerId != CLAP_INVALID_ID)
        timerSupport->unregister_timer (&host, timerId);
}

void MessageLoopDriver::attachToHost()
{
    if (host.get_extension == nullptr)
        return;

    const auto* fds = static_cast<const clap_host_posix_fd_support_t*> (host.get_extension (&host, CLAP_EXT_POSIX_FD_SUPPORT));
    if (fds != nullptr && fds->register_fd != nullptr && fds->unregister_fd != nullptr)
    {
        fdSupport = fds;
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        listening = true;
        syncFds();
    }

    const auto* timers = static_cast<const clap_host_timer_support_t*> (host.get_extension (&host, CLAP_EXT_TIMER_SUPPORT));
    if (timers != nullptr && timers->register_timer != nullptr && timers->unregister_timer != nullptr)
    {
        timerSupport = timers;
        clap_id id = CLAP_INVALID_ID;
        if (timers->register_timer (&host, static_cast<uint32_t> (hostTimerPeriodMs (fdSupport != nullptr)), &id))
            timerId = id;
    }
}

void MessageLoopDriver::dispatchPending()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread())
        return;
    for (int i = 0; i < maxDispatchesPerCall && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

void MessageLoopDriver::onTimer (clap_id id)
{
    if (id != timerId)
        return;
    syncFdsIfChanged();
    dispatchPending();
    runWork();
}

void MessageLoopDriver::onFd (int)
{
    // A host may reach the plug-in through its descriptors alone for a long while (one stops
    // its timers once no plug-in editor is open, and leaves request_callback empty): what
    // changed among them off the message thread is handed over here too.
    syncFdsIfChanged();
    // Dispatch through the framework's poll rather than calling the callback of
    // this descriptor directly: another instance may have drained it already,
    // and a blind read would block the host.
    dispatchPending();
    runWork();
}

void MessageLoopDriver::onMainThread()
{
    syncFdsIfChanged();
    dispatchPending();
    runWork();
}

void MessageLoopDriver::runWork()
{
    if (mainThreadWork)
        mainThreadWork();
}

void MessageLoopDriver::setEditorOpen (bool isOpen)
{
    editorOpen = isOpen;
    if (isOpen && polling() && host.request_callback != nullptr)
    {
        host.request_callback (&host);
        startPacer();
    }
    else if (! isOpen)
    {
        stopPacer();
    }
}

void MessageLoopDriver::startPacer()
{
    if (pacer.joinable())
        return;
    {
        const std::lock_guard lock (pacerMutex);
        pacerStopping = false;
    }
    pacer = std::thread ([this] {
        std::unique_lock lock (pacerMutex);
        while (! pacerWake.wait_for (lock, std::chrono::milliseconds (fallbackPeriodMs), [this] { return pacerStopping; }))
            host.request_callback (&host); // thread-safe by the host's contract
    });
}

void MessageLoopDriver::stopPacer()
{
    if (! pacer.joinable())
        return;
    {
        const std::lock_guard lock (pacerMutex);
        pacerStopping = true;
    }
    pacerWake.notify_all();
    pacer.join();
}

void MessageLoopDriver::fdCallbacksChanged()
{
    // Registration with the host belongs to the main thread.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
    {
        syncFds();
        return;
    }
    fdsChanged.store (true);
    if (host.request_callback != nullptr)
        host.request_callback (&host);
}

void MessageLoopDriver::syncFdsIfChanged()
{
    if (fdsChanged.exchange (false))
        syncFds();
}

void MessageLoopDriver::syncFds()
{
    if (fdSupport == nullptr)
        return;
    auto current = juce::LinuxEventLoopInternal::getRegisteredFds();
    std::sort (current.begin(), current.end());

    for (const int fd : registeredFds)
        if (! std::binary_search (current.begin(), current.end(), fd))
            fdSupport->unregister_fd (&host, fd);

    std::vector<int> now;
    for (const int fd : current)
    {
        if (std::binary_search (registeredFds.begin(), registeredFds.end(), fd)
            || fdSupport->register_fd (&host, fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR))
            now.push_back (fd);
    }
    registeredFds = std::move (now);
}
}
