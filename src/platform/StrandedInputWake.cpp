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

    // A drain asked of the message loop and not yet run: frames meanwhile ask for no other.
    bool drainAsked = false;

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
        drainAsked = false;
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
    if (drainAsked)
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
    drainAsked = juce::MessageManager::callAsync (drainQueue);
    return drainAsked;
#else
    return false;
#endif
}
} // namespace vt::platform
