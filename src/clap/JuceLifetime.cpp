#include "clap/JuceLifetime.h"

#include "editor/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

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

    // Runs at exit before any shared object's destructor functions (and at
    // dlclose after them, where it no longer matters).
    void markProcessExiting() { processExiting.store (true); }

    struct ExitMarker
    {
        ExitMarker() { std::atexit (markProcessExiting); }
    } exitMarker;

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
    if (userCount()++ == 0)
    {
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
