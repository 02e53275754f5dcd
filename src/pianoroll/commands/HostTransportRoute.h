#pragma once

namespace vt::roll
{
/** How Space with the "Space: DAW" switch reaches the host's transport. */
enum class HostTransportRoute
{
    none,            ///< no host: the standalone application plays the sketch itself
    pluginInterface, ///< the host takes transport requests through the plug-in interface
    hostWindowKey    ///< a Space key press is sent to the host's own window
};
} // namespace vt::roll
