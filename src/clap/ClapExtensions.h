#pragma once

namespace vt::clap
{
/** The plug-in side table of a CLAP extension the module implements, or
    nullptr. The gui is offered only for processors with an editor. */
const void* extensionTable (const char* id, bool hasEditor) noexcept;
}
