// Space with the "Space: DAW" switch: the host's own transport, through the plug-in
// interface where the host offers it, else by a Space key sent to the host's window.
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/PianoRollEditor.h"

using vt::roll::HostTransportRoute;

HostTransportRoute PianoRollEditor::hostTransportRoute() const noexcept
{
    if (processor != nullptr && processor->onHostTransportRequest)
        return HostTransportRoute::pluginInterface;
    if (processor != nullptr && processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        return HostTransportRoute::none;
    return HostTransportRoute::hostWindowKey;
}

bool PianoRollEditor::canReachHostTransport()
{
    switch (hostTransportRoute())
    {
        case HostTransportRoute::pluginInterface: return true;
        case HostTransportRoute::hostWindowKey: return environment->canForwardSpaceToHost (*this);
        case HostTransportRoute::none: break;
    }
    return false;
}

bool PianoRollEditor::requestHostTransport (HostTransportRequest request)
{
    switch (hostTransportRoute())
    {
        case HostTransportRoute::pluginInterface:
            processor->onHostTransportRequest (request);
            return true;
        case HostTransportRoute::hostWindowKey:
            return environment->forwardSpaceToHost (*this); // a key means the same for both requests
        case HostTransportRoute::none: break;
    }
    return false;
}
