#include "clap/JuceLifetime.h"

#include "services/Fonts.h"
#include "platform/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace vt::clap::juceLifetime
{
namespace
{
    // Plain statics: nothing to construct or destroy, usable at any point of unload.
    std::mutex lifetimeMutexInstance;
    int userCountInstance = 0;
    std::atomic<bool> processExiting { false };

    std::mutex& lifetimeMutex() { return lifetimeMutexInstance; }
    int& userCount() { return userCountInstance; }

    void shutDownFramework()
    {
        // Caches that hold framework objects go before the framework does.
        vt::fonts::releaseTypefaces();
        juce::shutdownJuce_GUI();
    }

    /** Drops the framework's log lines. */
    class QuietLogger final : public juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };

    // Runs at exit before the module's static objects are destroyed (it is
    // registered after they were built) and before its destructor functions.
    // A framework still running then is left as it is; the static holders of
    // its singletons are about to go while their objects live, which the
    // framework would log once per holder: that is expected here, not news.
    void markProcessExiting()
    {
        processExiting.store (true);
        const std::lock_guard lock (lifetimeMutex());
        if (userCount() > 0)
        {
            // Placed in static storage: no destructor, no allocation left behind.
            alignas (QuietLogger) static unsigned char storage[sizeof (QuietLogger)];
            juce::Logger::setCurrentLogger (new (storage) QuietLogger());
        }
    }

    // A host that unloads the module without deinit: the framework must not
    // outlive the code it runs (its timer thread would execute unmapped code).
    // At dlclose this destructor function runs before the module's static
    // objects are destroyed. At process exit it runs after them, and the
    // framework is left alone: its singletons' holders are gone by then and
    // tearing it down would crash the exiting host, while the process ending
    // takes its threads with it.
    __attribute__ ((destructor)) void shutDownAtUnload()
    {
        if (processExiting.load())
            return;
        const std::lock_guard lock (lifetimeMutex());
        if (userCount() > 0)
        {
            userCount() = 0;
            shutDownFramework();
        }
    }
}

void acquire()
{
    const std::lock_guard lock (lifetimeMutex());
    static const bool exitHookRegistered = std::atexit (markProcessExiting) == 0;
    juce::ignoreUnused (exitHookRegistered);
    if (userCount()++ == 0)
    {
        // Before the framework opens its display (a host may run without a window manager).
        vt::platform::internWindowManagerAtoms();
        juce::initialiseJuce_GUI();
        // The host's main thread is the message thread, whatever thread the
        // framework's singletons were last touched on.
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }
}

void release()
{
    const std::lock_guard lock (lifetimeMutex());
    if (userCount() > 0 && --userCount() == 0 && ! processExiting.load())
        shutDownFramework();
}

int users() noexcept
{
    const std::lock_guard lock (lifetimeMutex());
    return userCount();
}

bool exiting() noexcept
{
    return processExiting.load();
}
}
