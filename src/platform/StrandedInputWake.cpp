// The framework's X classes are declared only with the X headers; those define macros (None,
// Bool, Status, ...) that clash with other files, so this file stays out of unity batches.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/StrandedInputWake.h"

#if JUCE_LINUX || JUCE_BSD
namespace juce
{
// The framework's own hidden window: what its connection receives for it is read and dropped.
extern ::Window juce_messageWindowHandle;
} // namespace juce
#endif

namespace vt::platform
{
StrandedInputWake::StrandedInputWake()
{
#if JUCE_LINUX || JUCE_BSD
    startTimer (intervalMs);
#endif
}

StrandedInputWake::~StrandedInputWake()
{
    stopTimer();
}

void StrandedInputWake::timerCallback()
{
    wakeIfInputWaits();
}

bool StrandedInputWake::wakeIfInputWaits()
{
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr || juce::juce_messageWindowHandle == 0)
        return false;
    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // What is already queued only: this reads nothing from the socket itself.
    if (x.xEventsQueued (display, QueuedAlready) <= 0)
        return false;
    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.send_event = True;
    wake.xclient.display = display;
    wake.xclient.window = juce::juce_messageWindowHandle;
    wake.xclient.format = 32;
    x.xSendEvent (display, juce::juce_messageWindowHandle, False, NoEventMask, &wake);
    x.xFlush (display);
    return true;
#else
    return false;
#endif
}
} // namespace vt::platform
