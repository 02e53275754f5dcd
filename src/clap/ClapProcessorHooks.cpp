/*
 * Lets the wrapper reach the plug-in's own processor through the framework's base class. Apart
 * from the parameter query, each function casts to VeltrancioAudioProcessor and, when that fails,
 * returns a neutral value, does nothing or falls back to the framework's call. No cast result is
 * kept, so the functions share no state of their own.
 */
#include "clap/ClapProcessorHooks.h"

#include "core/MappableParameter.h"
#include "core/StateDocument.h"
#include "core/VeltrancioAudioProcessor.h"

namespace vt::clap::hooks
{
ClapParameters::Traits parameterTraits (const juce::AudioProcessorParameter& parameter)
{
    // A slot stays automatable even while hidden; only its visibility follows the mapping.
    if (const auto* slot = dynamic_cast<const MappableParameter*> (&parameter))
        return { ! slot->isMapped(), true };
    // The base parameter class has no ID, hence the second cast.
    if (const auto* withId = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter);
        withId != nullptr && withId->getParameterID() == "_undo_guard")
        return { true, false };
    return { false, parameter.isAutomatable() };
}

bool processorIsIdle (juce::AudioProcessor& processor) noexcept
{
    auto* p = dynamic_cast<VeltrancioAudioProcessor*> (&processor);
    if (p == nullptr)
        return false;
    // One set flag is enough to keep blocks coming. The flags are loaded one after another, so the
    // answer is not a single snapshot of all four.
    if (p->localPlayActive.load() || p->triggerActive.load() || p->panicRequested.load() || p->stopRequested.load())
        return false;
    bool previewsWaiting = false;
    // The entry itself is ignored: being called at all means a preview waits.
    p->previewRing.peek ([&previewsWaiting] (const auto&) { previewsWaiting = true; });
    return ! previewsWaiting;
}

std::uint64_t savedStateRevision (juce::AudioProcessor& processor) noexcept
{
    const auto* p = dynamic_cast<const VeltrancioAudioProcessor*> (&processor);
    // A constant 0 never differs from an earlier reading, so a caller comparing them sees no
    // change.
    return p != nullptr ? p->savedStateRevision() : 0;
}

std::uint64_t savedSettingsFingerprint (juce::AudioProcessor& processor)
{
    auto* p = dynamic_cast<VeltrancioAudioProcessor*> (&processor);
    return p != nullptr ? settingsFingerprint (*p, HostReach::leftOut) : 0;
}

void followMappedTargets (juce::AudioProcessor& processor)
{
    if (auto* p = dynamic_cast<VeltrancioAudioProcessor*> (&processor))
        p->followMappedTargets();
}

bool restoreState (juce::AudioProcessor& processor, const void* data, int size)
{
    // Our processor tells whether it took the document; setStateInformation cannot.
    if (auto* p = dynamic_cast<VeltrancioAudioProcessor*> (&processor))
        return readStateDocument (*p, data, size);
    // True on this path says only that the bytes were handed over.
    processor.setStateInformation (data, size);
    return true;
}

void setWakeCallback (juce::AudioProcessor& processor, std::function<void()> wake)
{
    // Replaces the callback set before; for another processor the function is simply discarded.
    if (auto* p = dynamic_cast<VeltrancioAudioProcessor*> (&processor))
        p->onWakeRequested = std::move (wake);
}

void setHostTransportRequester (juce::AudioProcessor& processor, std::function<void (HostTransportRequest)> requester)
{
    if (auto* p = dynamic_cast<VeltrancioAudioProcessor*> (&processor))
        p->onHostTransportRequest = std::move (requester);
}
}
