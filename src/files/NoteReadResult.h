#pragma once
#include "model/NoteData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace vt::files
{
/** Limits on what one imported file may bring in; a larger file is refused, notes past
    the count are left out. */
inline constexpr std::int64_t maxImportFileBytes = 32 * 1024 * 1024;
inline constexpr std::size_t maxImportNotes = 200000;

/** The notes read from a file, or why none could be read (a file that cannot be opened,
    is too large, or does not parse). A readable file without notes has no error. */
struct NoteReadResult
{
    std::vector<NoteData> notes;
    juce::String error;
    /** Notes left out because a value they need is not a finite number. */
    std::size_t skipped = 0;

    bool failed() const noexcept { return error.isNotEmpty(); }
};
} // namespace vt::files
