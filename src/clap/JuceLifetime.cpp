#include "clap/JuceLifetime.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace vt::clap::juceLifetime
{
namespace
{
    // Plain statics constructed before the guard below, so they outlive it.
    std::mutex lifetimeMutexInstance;
    int userCountInstance = 0;

    std::mutex& lifetimeMutex() { return lifetimeMutexInstance; }
    int& userCount() { return userCountInstance; }

    // The fallback for hosts that unload the module without deinit: the
    // framework must not outlive the code it runs. Runs from the module's static
    // destructors, on the thread that calls dlclose.
    struct UnloadGuard
    {
        ~UnloadGuard()
        {
            const std::lock_guard lock (lifetimeMutex());
            if (userCount() > 0)
            {
                userCount() = 0;
                juce::shutdownJuce_GUI();
            }
        }
    };

    const UnloadGuard unloadGuard;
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
    if (userCount() > 0 && --userCount() == 0)
        juce::shutdownJuce_GUI();
}

int users() noexcept
{
    const std::lock_guard lock (lifetimeMutex());
    return userCount();
}
}
