#pragma once
#include <juce_core/juce_core.h>

/** What the synth browser knows of the installed instruments: scan results, compatibility
    tiers and MPE guides. Made on first use by VeltrancioAudioProcessor::getSynthDatabase. */
class SynthDatabase
{
public:
    SynthDatabase() = default;
    SynthDatabase (const SynthDatabase&) = delete;
    SynthDatabase& operator= (const SynthDatabase&) = delete;
};
