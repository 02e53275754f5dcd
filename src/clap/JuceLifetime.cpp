#include "clap/JuceLifetime.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <mutex>

namespace vt::clap::juceLifetime
{
namespace
{
    // Plain statics: nothing to construct or destroy, usable at any point of unload.
    std::mutex lifetimeMutexInstance;
    int userCountInstance = 0;

    std::mutex& lifetimeMutex() { return lifetimeMutexInstance; }
    int& userCount() { return userCountInstance; }

    // The fallback for hosts that unload the module without deinit, or exit
    // with it loaded: the framework must not outlive the code it runs, nor the
    // static holders of its singletons. At dlclose a destructor function runs
    // before any of the module's static objects are destroyed; at process exit
    // a handler registered after those objects were built runs before them.
    __attribute__ ((destructor)) void shutDownAtUnload()
    {
        const std::lock_guard lock (lifetimeMutex());
        if (userCount() > 0)
        {
            userCount() = 0;
            juce::shutdownJuce_GUI();
        }
    }
}

void acquire()
{
    const std::lock_guard lock (lifetimeMutex());
    if (userCount()++ == 0)
    {
        static const bool exitHandlerRegistered = std::atexit (shutDownAtUnload) == 0;
        juce::ignoreUnused (exitHandlerRegistered);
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
