#pragma once
#include "clap/ClapAbi.h"
#include "core/HostTransportRequest.h"

#include <functional>

namespace vt::clap
{
/** The host's transport-control extension, the newest revision it offers (the older ones,
    the draft among them, have the same functions up to the ones we call); nullptr when it
    offers none. */
const clap_host_transport_control_t* findHostTransportControl (const clap_host_t& host);

/** What hands the window's transport requests to the host, or an empty function when the
    host offers no transport control. The requests are made on the message thread, which is
    the host's main thread; from any other thread they are dropped. */
std::function<void (HostTransportRequest)> hostTransportRequester (const clap_host_t& host);
}
