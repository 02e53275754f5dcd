#pragma once
#include "instruments/sampler/SamplerSample.h"

#include <juce_core/juce_core.h>

/** The built-in sampler's file as a state document names it: the path, the region the musician
    set on it, and (when it could not be read) why. */
struct SamplerFileRecord
{
    juce::String path;
    SamplerRegion region;
    /** "File not found" or "Unreadable audio file"; empty once the file is loaded. */
    juce::String problem;
};
