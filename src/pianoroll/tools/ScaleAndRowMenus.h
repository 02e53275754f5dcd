#pragma once
#include <juce_core/juce_core.h>

namespace vt::roll::menus
{
/** A typed row name, trimmed and cut to 32 characters; empty means the default name. */
juce::String cleanRowName (const juce::String& typed);
} // namespace vt::roll::menus
