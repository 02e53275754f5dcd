#pragma once
#include <juce_core/juce_core.h>

#include <map>

/** A plug-in's compatibility tier (0 MPE compatible, 1 basic MIDI only, 2 not a synth,
    3 unknown) with a note for the user. */
struct SynthCompatInfo
{
    int tier = 3;
    juce::String note;

    bool operator== (const SynthCompatInfo&) const = default;
};

/** Compatibility entries keyed by plug-in name, lower-cased and trimmed. */
using SynthCompatList = std::map<juce::String, SynthCompatInfo>;
