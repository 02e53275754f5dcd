#pragma once
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace vt::files
{
/** A sketch file larger than this is not read (the state of 200,000 notes is far smaller). */
inline constexpr std::int64_t maxSketchFileBytes = 512 * 1024 * 1024;

/** The chosen name with the extension "vt": kept when it already has it in any case,
    replaced when it has another, appended when it has none. */
juce::File withSketchExtension (const juce::File& chosen);

/** True when the bytes are a complete state block whose document has the plug-in's root
    element, i.e. when handing them to the processor restores a state rather than nothing. */
bool isSketchState (const void* data, std::size_t size);

/** Reads a sketch file and checks it; false (block untouched) when it cannot be read, is
    too large or is not a sketch. */
bool readSketchFile (const juce::File&, juce::MemoryBlock& out);
} // namespace vt::files
