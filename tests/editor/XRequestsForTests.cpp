// The X headers' macros (Bool, None, Status, ...) clash with the test framework's names: the X
// calls stay in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "XRequestsForTests.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlibint.h>
#endif

namespace vt::test
{
unsigned long xRequestsSent()
{
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return 0;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return NextRequest (display) - 1;
#else
    return 0;
#endif
}

bool xRequestsUnsent()
{
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return display->bufptr != display->buffer;
#else
    return false;
#endif
}
} // namespace vt::test
