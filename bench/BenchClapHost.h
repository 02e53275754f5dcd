#pragma once
// The host a benchmark hands the CLAP module: it offers no extensions and ignores requests.
#include "clap/ClapAbi.h"

inline clap_host_t makeBenchHost()
{
    clap_host_t host {};
    host.clap_version = CLAP_VERSION_INIT;
    host.name = "bench";
    host.vendor = "";
    host.url = "";
    host.version = "1";
    host.get_extension = [] (const clap_host_t*, const char*) -> const void* { return nullptr; };
    host.request_restart = [] (const clap_host_t*) {};
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t*) {};
    return host;
}
