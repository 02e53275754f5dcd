#pragma once
#include "clap/ClapAbi.h"

namespace vt::clap
{
/** The one plug-in this module offers. Its id never changes: hosts store it in
    their projects. */
inline constexpr char pluginId[] = "app.veltrancio.sketch";

const clap_plugin_descriptor_t& descriptor() noexcept;

/** Called from a plug-in's init (main thread): from then until the entry's last
    deinit the module keeps the framework running between instances. */
void holdFrameworkForModule();
}
