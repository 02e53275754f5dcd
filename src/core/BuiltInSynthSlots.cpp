/*
 * Maps the host's 0..1 parameter values to the built-in synthesiser's settings and back. The two
 * functions are inverses over the same constants, so a changed range or formula must be changed in
 * both for a value read by the host to write back the same setting.
 */
#include "core/BuiltInSynthSlots.h"

#include "instruments/synth/BuiltInSynth.h"

#include <algorithm>
#include <cmath>

namespace vt::core
{
namespace
{
// Cutoff runs exponentially over 20 Hz-20 kHz; the envelope's times over 0-32 s; detune over
// 0-100 cents; level over -60..+6 dB.
constexpr double cutoffLow = 20.0, cutoffRange = 1000.0, longestTime = 32.0, widestDetune = 100.0;
constexpr double levelFloorDb = -60.0, levelSpanDb = 66.0;
} // namespace

void applyBuiltInSlot (BuiltInSynth& synth, int index, float value) noexcept
{
    const double v = value;
    switch (index)
    {
        // Equal steps of v give equal frequency ratios: 0.5 gives 20 * sqrt(1000), about 632 Hz.
        case 0: synth.setFilterCutoff (cutoffLow * std::pow (cutoffRange, v)); break;
        case 1: synth.setFilterResonance (v); break;
        case 2: synth.setAttack (longestTime * v); break;
        case 3: synth.setDecay (longestTime * v); break;
        case 4: synth.setSustain (v); break;
        case 5: synth.setRelease (longestTime * v); break;
        case 6: synth.setDetune (widestDetune * v); break;
        case 7: synth.setLevelDb (static_cast<float> (levelSpanDb * v + levelFloorDb)); break;
        default: break;
    }
}

float builtInSlotValue (const BuiltInSynth& synth, int index) noexcept
{
    double v = 0.0;
    switch (index)
    {
        // The floor keeps the logarithm's argument at 1 or more, so a cutoff below 20 Hz reads as
        // 0.
        case 0: v = std::log (std::max (synth.getFilterCutoff(), cutoffLow) / cutoffLow) / std::log (cutoffRange); break;
        case 1: v = synth.getFilterResonance(); break;
        case 2: v = synth.getAttack() / longestTime; break;
        case 3: v = synth.getDecay() / longestTime; break;
        case 4: v = synth.getSustain(); break;
        case 5: v = synth.getRelease() / longestTime; break;
        case 6: v = synth.getDetune() / widestDetune; break;
        case 7: v = (synth.getLevelDb() - levelFloorDb) / levelSpanDb; break;
        default: break;
    }
    // std::clamp would let a NaN through, so non-finite values become 0 first.
    return std::isfinite (v) ? static_cast<float> (std::clamp (v, 0.0, 1.0)) : 0.0f;
}
} // namespace vt::core
