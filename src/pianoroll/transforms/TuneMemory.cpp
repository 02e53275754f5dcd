/*
 * Searches a tuning list and returns a pointer into it, valid only while the caller's list stays
 * unchanged.
 */
#include "pianoroll/transforms/TuneMemory.h"

#include <algorithm>

namespace vt::roll
{
const Tuning* findRememberedTuning (const std::vector<Tuning>& list, const juce::String& name, const juce::String& file)
{
    // A file tuning sharing a built-in's name never matches by name.
    const auto it = std::find_if (list.begin(), list.end(), [&] (const Tuning& t) {
        return file.isNotEmpty() ? t.filePath == file : (t.filePath.isEmpty() && t.name == name);
    });
    return it == list.end() ? nullptr : &*it;
}
} // namespace vt::roll
