#pragma once
#include <juce_core/juce_core.h>

namespace vt::roll
{
/** A pitch with its deviation: "C5", "C5 +25¢", "C5 -12¢" (no suffix under half a cent;
    cents rounded half away from zero). */
juce::String pitchLabel (int pitch, double cents);
} // namespace vt::roll
