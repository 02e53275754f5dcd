#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::test
{
/** Sends the window's own X window a message and makes a round trip, which takes the message
    into Xlib's queue and leaves it there, as a round trip made while painting strands input.
    True when something now waits in that queue. */
bool strandAnEventInTheXQueue (juce::Component& window);
} // namespace vt::test
