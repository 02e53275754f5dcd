#pragma once
#include <juce_core/juce_core.h>

class VeltrancioAudioProcessor;

namespace vt::core
{
/** The warning for recorded notes lost since the last call because the rings were read too late
    (empty when none were); the loss also goes to the MIDI debug log. */
juce::String takeRecordingDropWarning (VeltrancioAudioProcessor&);
} // namespace vt::core
