#pragma once
#include "generators/Tuning.h"

#include <vector>

namespace vt::roll
{
/** The tuning a quick tune repeats: a custom one by the file it was loaded from, a built-in
    one by its name; null when it is no longer in the list. */
const Tuning* findRememberedTuning (const std::vector<Tuning>& list, const juce::String& name, const juce::String& file);
} // namespace vt::roll
