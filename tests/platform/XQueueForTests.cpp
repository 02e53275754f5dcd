// The X headers' macros (Bool, None, Status, ...) clash with the test framework's names: the X
// calls stay in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/XQueueForTests.h"

namespace vt::test
{
bool strandAnEventInTheXQueue (juce::Component& window)
{
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    auto* peer = window.getPeer();
    if (display == nullptr || peer == nullptr)
        return false;
    const auto xWindow = reinterpret_cast<::Window> (peer->getNativeHandle());
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = xWindow;
    event.xclient.message_type = XA_STRING; // no message the framework acts on
    event.xclient.format = 32;
    x->xSendEvent (display, xWindow, False, NoEventMask, &event);
    x->xSync (display, False);
    return x->xEventsQueued (display, QueuedAlready) > 0;
#else
    juce::ignoreUnused (window);
    return false;
#endif
}
} // namespace vt::test
