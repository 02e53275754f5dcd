#pragma once
#include <juce_core/juce_core.h>

/** Compatibility tiers of a detected instrument. */
enum SynthTier : int
{
    MpeCompatible = 0,
    BasicMidiOnly = 1,
    Effect = 2,
    Unknown = 3
};

/** One detected plug-in. An empty path stands for the built-in synthesiser's row. */
struct SynthEntry
{
    juce::String name;
    juce::File path;
    int tier = SynthTier::Unknown;
    juce::String note;
    int format = 0; ///< 0 VST3 bundle or file, 1 AU component

    bool operator== (const SynthEntry&) const = default;
};

using SynthEntryList = juce::Array<SynthEntry>;
