// The framework's X classes are declared only with the X headers; those define macros (None,
// Bool, Status, ...) that clash with other files, so this file stays out of unity batches.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "platform/StrandedInputWake.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vt::platform
{
namespace
{
    /** The process's one watch: a listener on the frame clock of each window it serves. */
    class Watch
    {
    public:
        void add (juce::Component& window)
        {
            frames.push_back ({ &window, std::make_unique<juce::VBlankAttachment> (&window, [] { StrandedInputWake::wakeIfInputWaits(); }) });
        }

        void remove (juce::Component& window)
        {
            frames.erase (std::remove_if (frames.begin(), frames.end(), [&window] (const Frame& f) { return f.window == &window; }), frames.end());
        }

        bool empty() const noexcept { return frames.empty(); }
        int size() const noexcept { return static_cast<int> (frames.size()); }

    private:
        struct Frame
        {
            juce::Component* window;
            std::unique_ptr<juce::VBlankAttachment> attachment;
        };
        std::vector<Frame> frames;
    };

    std::unique_ptr<Watch>& theWatch()
    {
        static std::unique_ptr<Watch> watch;
        return watch;
    }

    // The drain asked of the message loop and not yet run: frames meanwhile ask for no other.
    // It is held by the posted message itself, so it ends when that message runs or is thrown
    // away unrun (the framework shut down with it still queued, as when a host unloads the
    // module's last instance): a later message loop is then asked again.
    std::weak_ptr<void> pendingDrain;

#if JUCE_LINUX || JUCE_BSD
    ::Display* xDisplay()
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        return system != nullptr ? system->getDisplay() : nullptr;
    }

    /** Runs the framework's own handler of the display connection: it takes everything queued,
        and whatever the socket holds, and handles it in order. */
    void drainQueue()
    {
        pendingDrain.reset();
        if (auto* display = xDisplay())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (juce::X11Symbols::getInstance()->xConnectionNumber (display));
    }
#endif
} // namespace

StrandedInputWake::StrandedInputWake (juce::Component& w) : window (w)
{
#if JUCE_LINUX || JUCE_BSD
    auto& watch = theWatch();
    if (watch == nullptr)
        watch = std::make_unique<Watch>();
    watch->add (window);
#endif
}

StrandedInputWake::~StrandedInputWake()
{
    auto& watch = theWatch();
    if (watch == nullptr)
        return;
    watch->remove (window);
    if (watch->empty())
        watch.reset();
}

int StrandedInputWake::watchCount() noexcept { return theWatch() != nullptr ? 1 : 0; }

int StrandedInputWake::windowCount() noexcept { return theWatch() != nullptr ? theWatch()->size() : 0; }

bool StrandedInputWake::wakeIfInputWaits()
{
#if JUCE_LINUX || JUCE_BSD
    if (! pendingDrain.expired())
        return false;
    auto* display = xDisplay();
    if (display == nullptr)
        return false;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // What is already queued only: this reads nothing from the socket itself.
        if (juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) <= 0)
            return false;
    }
    // Handled from the message loop, not from inside a window's frame: a press may close the
    // window whose frame clock is ticking.
    const auto asked = std::make_shared<char> (0);
    if (! juce::MessageManager::callAsync ([asked] { drainQueue(); }))
        return false;
    pendingDrain = asked;
    return true;
#else
    return false;
#endif
}
} // namespace vt::platform
