#pragma once
#include <juce_core/juce_core.h>

#include <cstdint>

class VeltrancioAudioProcessor;

/** Builds the instance's whole persistent state (sketch, settings, trigger routes and cues)
    and stores it in the binary wrapper that the host and the ".vt" sketch files share. */
void writeStateDocument (VeltrancioAudioProcessor&, juce::MemoryBlock&);

/** A hash of every setting the state document keeps beside the sketch (the notes and lanes are
    left out: the store counts their changes) and the hosted instrument's file: it changes when
    any of them does. Message thread, which writes those settings. */
std::uint64_t settingsFingerprint (VeltrancioAudioProcessor&);

/** Reads a block written by writeStateDocument (or an older one) back into the instance.
    Returns false, changing nothing, when the block is truncated, foreign or does not parse. */
bool readStateDocument (VeltrancioAudioProcessor&, const void* data, int size);
