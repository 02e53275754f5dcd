/*
 * Sends no key and ignores its argument; the result is constant.
 */
#include "editor/HostKeyForwarding.h"

namespace vt::editor
{
bool postSpaceToHostWindow (juce::Component&) { return false; }
} // namespace vt::editor
