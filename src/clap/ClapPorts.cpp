/*
 * Answers the host's questions about audio ports, note ports and tail length by reading the
 * processor anew on each call, with nothing stored in between. Both info functions check the index
 * against their own count function first, so a refused index returns false with the host's struct
 * untouched. An accepted one has the struct cleared before it is filled.
 */
#include "clap/ClapPorts.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace vt::clap
{
namespace
{
    void copyName (const juce::String& name, char* dest) noexcept
    {
        // The size counts the terminating null, so a longer name is cut to fit.
        name.copyToUTF8 (dest, CLAP_NAME_SIZE);
    }
}

uint32_t audioPortCount (const juce::AudioProcessor& processor, bool isInput) noexcept
{
    return static_cast<uint32_t> (processor.getBusCount (isInput));
}

bool audioPortInfo (const juce::AudioProcessor& processor, uint32_t index, bool isInput, clap_audio_port_info_t& info) noexcept
{
    if (index >= audioPortCount (processor, isInput))
        return false;
    const auto* bus = processor.getBus (isInput, static_cast<int> (index));
    if (bus == nullptr)
        return false;

    std::memset (&info, 0, sizeof (info));
    info.id = index;
    copyName (bus->getName(), info.name);
    info.flags = index == 0 ? CLAP_AUDIO_PORT_IS_MAIN : 0u;
    const auto set = bus->getCurrentLayout();
    info.channel_count = static_cast<uint32_t> (set.size());
    // Any layout besides stereo and mono gets no type, leaving the host just the channel count.
    info.port_type = set == juce::AudioChannelSet::stereo() ? CLAP_PORT_STEREO
                   : set == juce::AudioChannelSet::mono()   ? CLAP_PORT_MONO
                                                            : nullptr;
    info.in_place_pair = CLAP_INVALID_ID;
    return true;
}

uint32_t notePortCount (const juce::AudioProcessor& processor, bool isInput) noexcept
{
    return (isInput ? processor.acceptsMidi() : processor.producesMidi()) ? 1u : 0u;
}

bool notePortInfo (const juce::AudioProcessor& processor, uint32_t index, bool isInput, clap_note_port_info_t& info) noexcept
{
    if (index >= notePortCount (processor, isInput))
        return false;
    std::memset (&info, 0, sizeof (info));
    info.id = 0;
    // CLAP note events are read in full (see NoteInput); what goes out is MIDI.
    info.supported_dialects = CLAP_NOTE_DIALECT_MIDI | CLAP_NOTE_DIALECT_MIDI_MPE | (isInput ? CLAP_NOTE_DIALECT_CLAP : 0u);
    info.preferred_dialect = processor.supportsMPE() ? CLAP_NOTE_DIALECT_MIDI_MPE : CLAP_NOTE_DIALECT_MIDI;
    copyName (isInput ? "MIDI In" : "MIDI Out", info.name);
    return true;
}

uint32_t tailSamples (const juce::AudioProcessor& processor, double sampleRate) noexcept
{
    const double seconds = processor.getTailLengthSeconds();
    // Must come before the isfinite test, which would turn an endless tail into 0.
    if (std::isinf (seconds) && seconds > 0.0)
        return std::numeric_limits<uint32_t>::max();
    if (! std::isfinite (seconds) || seconds <= 0.0 || sampleRate <= 0.0)
        return 0;
    // Rounds up so a partial sample still counts: 0.00001 s at 48000 Hz is 0.48, giving 1.
    const double samples = std::ceil (seconds * sampleRate);
    // Compared as doubles because casting an out-of-range value is undefined: 100000 s at 48000 Hz
    // is 4.8e9, above 4294967295, so the maximum is returned.
    return samples >= static_cast<double> (std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                                                  : static_cast<uint32_t> (samples);
}
}
