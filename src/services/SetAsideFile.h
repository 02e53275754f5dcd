#pragma once
#include <juce_core/juce_core.h>

namespace vt::files
{
/** Moves a file that could not be read to "<name>.refused" beside it (or a free variant of
    that name), so a fresh file can be written without losing what the musician had there.
    Returns where it went, or no file when it could not be moved (it is then left in place). */
juce::File setFileAside (const juce::File& file);
} // namespace vt::files
