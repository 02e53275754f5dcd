/*
 * Names controller lanes and works out their value at a beat. The names come from a table built at
 * compile time, indexed by controller number, with a numbered fallback for its gaps. The value
 * comes from the first usable source: a generated LFO segment, the drawn curve, then the default.
 */
#include "model/CCLane.h"
#include "model/CurveEvaluation.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr std::array<const char*, 128> makeCcNames()
{
    std::array<const char*, 128> t {};
    // Every entry gets a string, so getCcName() can read the first character without a null check.
    for (auto& e : t)
        e = "";
    // Writes consecutive numbers from `first`; those no list reaches, such as 3 and 9, stay empty
    // and show as "CC3" and "CC9".
    const auto fill = [&t] (int first, std::initializer_list<const char*> names) {
        int i = first;
        for (const char* n : names)
            t[static_cast<std::size_t> (i++)] = n;
    };
    fill (0, { "Bank Select", "Modulation Wheel", "Breath Controller" });
    fill (4, { "Foot Pedal", "Portamento Time", "Data Entry", "Volume", "Balance" });
    fill (10, { "Pan Position", "Expression", "Effect Control 1", "Effect Control 2" });
    fill (16, { "Gen Purpose 1", "Gen Purpose 2", "Gen Purpose 3", "Gen Purpose 4" });
    fill (32, { "Bank Select LSB", "Mod Wheel LSB", "Breath LSB" });
    fill (36, { "Foot Pedal LSB", "Portamento LSB", "Data Entry LSB", "Volume LSB", "Balance LSB" });
    fill (42, { "Pan LSB", "Expression LSB", "Effect 1 LSB", "Effect 2 LSB" });
    fill (48, { "GP 1 LSB", "GP 2 LSB", "GP 3 LSB", "GP 4 LSB" });
    fill (64, { "Sustain Pedal", "Portamento On/Off", "Sostenuto", "Soft Pedal", "Legato Footswitch", "Hold 2" });
    fill (70, { "Sound Variation", "Resonance", "Release Time", "Attack Time", "Brightness", "Decay Time",
                "Vibrato Rate", "Vibrato Depth", "Vibrato Delay", "Sound Ctrl 10" });
    fill (80, { "GP 5", "GP 6", "GP 7", "GP 8", "Portamento Ctrl" });
    fill (91, { "Reverb Depth", "Tremolo Depth", "Chorus Depth", "Detune Depth", "Phaser Depth" });
    fill (96, { "Data Increment", "Data Decrement", "NRPN LSB", "NRPN MSB", "RPN LSB", "RPN MSB" });
    fill (120, { "All Sound Off", "Reset All Ctrl" });
    return t;
}

constexpr auto ccNames = makeCcNames();
} // namespace

const char* ccNameTableEntry (int number) noexcept
{
    if (number < 0 || number > 127)
        return "";
    return ccNames[static_cast<std::size_t> (number)];
}

juce::String getCcName (int number)
{
    const char* entry = ccNameTableEntry (number);
    if (*entry != '\0')
        return juce::String (entry);
    return "CC" + juce::String (number);
}

juce::String CCLane::getDisplayName() const
{
    if (name.isNotEmpty())
        return name;
    if (cc == -1)
        return "Pitch Bend";
    if (cc == -2)
        return "Aftertouch";
    return getCcName (cc);
}

double CCLane::valueAt (double beat) const noexcept
{
    // Both ends count as inside, so where two segments meet the one earlier in the list wins. A
    // segment without points is passed over.
    for (const auto& seg : CCLFO)
        if (seg.t0 <= beat && beat <= seg.t1 && ! seg.GP.empty())
            return evaluateExpressionCurve (seg.GP, beat);
    if (! CCP.empty())
        return evaluateExpressionCurve (CCP, beat);
    // std::clamp would let a NaN through, so it is caught first and becomes the middle value.
    return std::isnan (defVal) ? 0.5 : std::clamp (defVal, 0.0, 1.0);
}
