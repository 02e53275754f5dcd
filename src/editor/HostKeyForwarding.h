#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::editor
{
/** Hands one Space press to the host's top-level window, so its transport starts or stops.
    True when it was posted. There is no portable way to post a key to a foreign window on
    this platform, so it returns false and the caller toggles the plug-in's own playback. */
bool postSpaceToHostWindow (juce::Component& editor);
} // namespace vt::editor
