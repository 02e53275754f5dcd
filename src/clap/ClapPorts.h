#pragma once
#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vt::clap
{
/** Audio ports are the processor's buses; port i is bus i. */
uint32_t audioPortCount (const juce::AudioProcessor& processor, bool isInput) noexcept;
bool audioPortInfo (const juce::AudioProcessor& processor, uint32_t index, bool isInput, clap_audio_port_info_t& info) noexcept;

/** One note port each way where the processor takes or makes MIDI. */
uint32_t notePortCount (const juce::AudioProcessor& processor, bool isInput) noexcept;
bool notePortInfo (const juce::AudioProcessor& processor, uint32_t index, bool isInput, clap_note_port_info_t& info) noexcept;

/** The processor's tail in samples; UINT32_MAX for an endless tail. */
uint32_t tailSamples (const juce::AudioProcessor& processor, double sampleRate) noexcept;
}
