#pragma once
#include "instruments/hosting/SynthDatabase.h"

namespace vt::web
{
/** Gives the database its downloader: the first scan starts one download on the web
    services, and the result is merged on the message thread only if the database still
    exists then. Call on the message thread, right after the database is made. */
void connectCompatListDownload (SynthDatabase&);
} // namespace vt::web
