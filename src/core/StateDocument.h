#pragma once
#include <juce_core/juce_core.h>

#include <cstdint>

class VeltrancioAudioProcessor;

/** Builds the instance's whole persistent state (sketch, settings, trigger routes and cues)
    and stores it in the binary wrapper that the host and the ".vt" sketch files share. */
void writeStateDocument (VeltrancioAudioProcessor&, juce::MemoryBlock&);

/** What a settings fingerprint covers: every setting, or all but what the host's parameters
    set (the slots' values and the built-in synthesiser's settings mapped slots reach). */
enum class HostReach
{
    included,
    leftOut,
};

/** A hash of every setting the state document keeps beside the sketch (the notes and lanes are
    left out: the store counts their changes) and the hosted instrument's file: it changes when
    any of them does. With HostReach::leftOut the host's automation never moves it; a setting
    a slot reaches that moves by itself is counted by followMappedTargets instead. Message
    thread, which writes those settings. */
std::uint64_t settingsFingerprint (VeltrancioAudioProcessor&, HostReach = HostReach::included);

/** Reads a block written by writeStateDocument (or an older one) back into the instance.
    Returns false, changing nothing, when the block is truncated, foreign or does not parse. */
bool readStateDocument (VeltrancioAudioProcessor&, const void* data, int size);
