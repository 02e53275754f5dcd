// Linked into the test binaries that open the main editor window: the processor builds it
// through the factory registered here, as the plug-in module and the standalone register it.
#include "editor/MainEditorFactory.h"

namespace
{
const bool mainEditorRegistered = (vt::registerMainEditorFactory(), true);
} // namespace
