#pragma once
#include <array>
#include <cstdint>
#include <optional>

/** Where a trigger voice has reached inside its cue. */
namespace vt::roll
{
struct TriggerVoicePlace
{
    double startBeat = 0.0;  ///< host playhead beat when the voice was triggered
    double cueBeat = 0.0;    ///< where the voice starts inside the sketch
    double loopLength = 0.0; ///< 0 or less: no loop
    double loopBackOffset = 0.0;
};

/** The voice's position at a playhead beat: the cue beat plus the time since the trigger,
    wrapping inside the loop (from the loop-back point) once past its length; nothing before
    the trigger. An offset at or past the loop's length repeats the whole loop. */
std::optional<double> triggerVoicePosition (const TriggerVoicePlace&, double playheadBeat) noexcept;

/** The eight trigger-cue colours, by colour index modulo 8. */
std::uint32_t triggerCueColour (int colourIndex) noexcept;
} // namespace vt::roll
