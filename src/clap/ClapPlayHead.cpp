/*
 * Turns the host's transport event into a PositionInfo and moves such a position forward within a
 * block. positionFromTransport sets tempo, timelines and time signature only when the matching
 * flag is present, so a reader can tell unknown from zero. advancedBy works on its own copy of the
 * info, which leaves the caller's block start intact for the next offset.
 */
#include "clap/ClapPlayHead.h"

#include <cmath>

namespace vt::clap
{
namespace
{
    // CLAP sends beats as fixed-point integers; both operands become doubles before the division,
    // so the fraction of a beat survives.
    double beats (clap_beattime t) noexcept { return static_cast<double> (t) / static_cast<double> (CLAP_BEATTIME_FACTOR); }
    double seconds (clap_sectime t) noexcept { return static_cast<double> (t) / static_cast<double> (CLAP_SECTIME_FACTOR); }
}

juce::AudioPlayHead::PositionInfo positionFromTransport (const clap_event_transport_t* transport, double sampleRate) noexcept
{
    juce::AudioPlayHead::PositionInfo info;
    if (transport == nullptr)
        return info; // free running: nothing known, not playing

    const auto flags = transport->flags;
    const bool looping = (flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0;
    info.setIsPlaying ((flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
    info.setIsRecording ((flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
    info.setIsLooping (looping);

    // A missing, non-finite or non-positive tempo leaves the BPM unset, and advancedBy then falls
    // back to 120.
    if ((flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 && std::isfinite (transport->tempo) && transport->tempo > 0.0)
        info.setBpm (transport->tempo);

    if ((flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
    {
        info.setPpqPosition (beats (transport->song_pos_beats));
        info.setPpqPositionOfLastBarStart (beats (transport->bar_start));
        info.setBarCount (transport->bar_number);
        if (looping)
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { beats (transport->loop_start_beats),
                                                                  beats (transport->loop_end_beats) });
    }

    if ((flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
    {
        const double secs = seconds (transport->song_pos_seconds);
        info.setTimeInSeconds (secs);
        if (sampleRate > 0.0)
            info.setTimeInSamples (static_cast<juce::int64> (std::llround (secs * sampleRate)));
    }

    if ((flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0 && transport->tsig_num > 0 && transport->tsig_denom > 0)
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { transport->tsig_num, transport->tsig_denom });

    return info;
}

juce::AudioPlayHead::PositionInfo advancedBy (juce::AudioPlayHead::PositionInfo info, uint32_t samples, double sampleRate) noexcept
{
    // Testing for "not above zero" also turns away a NaN rate, which a plain "<= 0" would let
    // through to the division.
    if (! info.getIsPlaying() || ! (sampleRate > 0.0))
        return info;
    const double secs = samples / sampleRate;
    // Beats are seconds times BPM over 60: 24000 samples at 48000 Hz are 0.5 s, which adds 1 beat
    // at 120 BPM.
    if (const auto ppq = info.getPpqPosition())
        info.setPpqPosition (*ppq + secs * info.getBpm().orFallback (120.0) / 60.0);
    if (const auto t = info.getTimeInSeconds())
        info.setTimeInSeconds (*t + secs);
    if (const auto t = info.getTimeInSamples())
        info.setTimeInSamples (*t + static_cast<juce::int64> (samples));
    return info;
}
}
