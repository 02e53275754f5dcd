#pragma once
#include <juce_core/juce_core.h>

#include <map>

/** A known product: its compatibility tier, a setup note (steps separated by commas) and,
    for one product, the name a top-level find is listed under. */
struct SynthGuide
{
    int tier = 3;
    juce::String note;
    juce::String displayName;
};

using SynthGuideTable = std::map<juce::String, SynthGuide>;

namespace vt::synths
{
/** The built-in table of known products, keyed by lower-case name; built once, never changed. */
const SynthGuideTable& guideTable();

/** Upper-cases every letter that starts the key or follows a space or a hyphen. */
juce::String titleCase (const juce::String& key);
} // namespace vt::synths
