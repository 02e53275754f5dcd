#pragma once
#include <juce_core/juce_core.h>

namespace vt::roll
{
/** The controller's mode label under its cursor: "" (mode 0), "LENGTH  (D-pad ?\?)" (1),
    "MOVE  (D-pad)" (2). */
juce::String gamepadModeLabel (int mode);
} // namespace vt::roll
