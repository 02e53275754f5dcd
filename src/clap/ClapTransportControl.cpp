/*
 * Looks up the host's transport control once and wraps it in a function that forwards play
 * requests. That function keeps a reference to the host, so it must not be called after the host
 * object is gone.
 */
#include "clap/ClapTransportControl.h"

#include <juce_events/juce_events.h>

namespace vt::clap
{
const clap_host_transport_control_t* findHostTransportControl (const clap_host_t& host)
{
    if (host.get_extension == nullptr)
        return nullptr;
    // The order matters: the first revision the host answers for wins.
    for (const char* id : { CLAP_EXT_TRANSPORT_CONTROL, CLAP_EXT_TRANSPORT_CONTROL_1, CLAP_EXT_TRANSPORT_CONTROL_DRAFT })
        if (const auto* ext = static_cast<const clap_host_transport_control_t*> (host.get_extension (&host, id)))
            return ext;
    return nullptr;
}

std::function<void (HostTransportRequest)> hostTransportRequester (const clap_host_t& host)
{
    const auto* control = findHostTransportControl (host);
    if (control == nullptr)
        return {};
    return [&host, control] (HostTransportRequest request) {
        // Main-thread calls only: one from elsewhere is a fault of ours, and the host owes
        // such a call nothing but trouble.
        const auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        jassert (mm != nullptr && mm->isThisTheMessageThread());
        // Repeats the assertion's test because jassert does nothing in release builds.
        if (mm == nullptr || ! mm->isThisTheMessageThread())
            return;
        // Every request other than start becomes a toggle.
        const auto call = request == HostTransportRequest::start ? control->request_start : control->request_toggle_play;
        if (call != nullptr)
            call (&host);
    };
}
}
