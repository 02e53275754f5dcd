#pragma once

class BuiltInSynth;

namespace vt::core
{
/** The built-in synthesiser's settings the first eight host parameters reach, in slot order. */
inline constexpr const char* builtInSlotNames[] = { "Cutoff", "Resonance", "Attack", "Decay", "Sustain", "Release", "Detune", "Level" };
inline constexpr int builtInSlotCount = 8;

/** Sets the setting of slot `index` from a host parameter's value (0..1). Any thread. */
void applyBuiltInSlot (BuiltInSynth& synth, int index, float value) noexcept;

/** The parameter value (0..1) that gives slot `index`'s setting as the synthesiser has it now:
    a slot mapped to a setting starts where the setting stands, so the host reads it there and
    a host that writes back what it read changes nothing. */
float builtInSlotValue (const BuiltInSynth& synth, int index) noexcept;
} // namespace vt::core
