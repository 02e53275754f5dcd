#pragma once
#include "clap/ClapParams.h"
#include "core/HostTransportRequest.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>

namespace vt::clap::hooks
{
/** What the wrapper knows of this plug-in's own processor beyond the framework's
    interface; for any other processor each answer is the neutral one. */

/** "_internal" is hidden from the host and not automatable; a mapping slot is
    hidden while nothing is mapped to it. */
ClapParameters::Traits parameterTraits (const juce::AudioProcessorParameter& parameter);

/** True while nothing of the processor's own needs blocks (no local playback,
    no trigger voice, no preview or panic waiting). Audio thread. */
bool processorIsIdle (juce::AudioProcessor& processor) noexcept;

/** The processor's count of changes to what its state saves (0 for any other processor).
    Any thread. */
std::uint64_t savedStateRevision (juce::AudioProcessor& processor) noexcept;

/** A fingerprint of the settings the processor's state keeps beside its sketch, but for what
    the host's parameter values set (0 for any other processor). Main thread. */
std::uint64_t savedSettingsFingerprint (juce::AudioProcessor& processor);

/** Brings the processor's mapped parameters to where what they reach stands, telling the host
    of each one that moved (nothing for any other processor). Main thread. */
void followMappedTargets (juce::AudioProcessor& processor);

/** Restores state bytes; false when the processor refused them (nothing restored). */
bool restoreState (juce::AudioProcessor& processor, const void* data, int size);

/** Installs what the processor calls when local playback or a preview starts. */
void setWakeCallback (juce::AudioProcessor& processor, std::function<void()> wake);

/** Installs what the window calls to ask the host's transport to play (empty: the host
    offers no transport control). */
void setHostTransportRequester (juce::AudioProcessor& processor, std::function<void (HostTransportRequest)> requester);
}
