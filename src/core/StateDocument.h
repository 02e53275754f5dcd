#pragma once
#include <juce_core/juce_core.h>

class VeltrancioAudioProcessor;

/** Builds the instance's whole persistent state (sketch, settings, trigger routes and cues)
    and stores it in the binary wrapper that the host and the ".vt" sketch files share. */
void writeStateDocument (VeltrancioAudioProcessor&, juce::MemoryBlock&);

/** Reads a block written by writeStateDocument (or an older one) back into the instance.
    Returns false, changing nothing, when the block is truncated, foreign or does not parse. */
bool readStateDocument (VeltrancioAudioProcessor&, const void* data, int size);
