#pragma once
#include <juce_core/juce_core.h>

namespace vt::files
{
/** Writes text as UTF-8 without a byte-order mark into a hidden file beside target, which
    then replaces target, so a reader never sees half a file. False when anything failed
    (folder missing or unwritable, target is a folder, disk full); target is then unchanged. */
bool replaceWithTextAtomically (const juce::File& target, const juce::String& text);
} // namespace vt::files
