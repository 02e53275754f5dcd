#pragma once
#include <juce_core/juce_core.h>

#include <cstddef>

namespace vt::files
{
/** Writes the bytes to a hidden temporary file beside `target`, then renames it into place.
    Until the rename succeeds the old file is untouched, and a failed write leaves no
    temporary file behind. True only when every byte reached the file under its own name.
    Unlike juce::File::replaceWithData, an empty block writes an empty file. */
bool replaceFileContents (const juce::File& target, const void* data, std::size_t size);

inline bool replaceFileContents (const juce::File& target, const juce::MemoryBlock& block)
{
    return replaceFileContents (target, block.getData(), block.getSize());
}

/** Copies `source` to a hidden temporary file beside `target`, then renames it into place:
    a failed copy leaves the old target as it was. False when the source is not a file, the
    target is a folder, or any step fails. */
bool replaceFileWithCopy (const juce::File& source, const juce::File& target);
} // namespace vt::files
