#pragma once

/** What the window may ask of the host's own transport through the plug-in interface. */
enum class HostTransportRequest
{
    togglePlay, ///< what Space does in the host: play when stopped, stop when playing
    start       ///< play (the end of a count-in)
};
