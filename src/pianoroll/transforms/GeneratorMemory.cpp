/*
 * Carries the join, strum and ramp values between the generator memory and the processor's own
 * fields. Reading passes them through clamped settings, while writing copies them as they are and
 * reports whether anything differed.
 */
#include "pianoroll/transforms/GeneratorMemory.h"

#include "core/VeltrancioAudioProcessor.h"

namespace vt::transforms
{
void readGeneratorMemory (GeneratorMemory& m, const VeltrancioAudioProcessor& p)
{
    // Starting from the current settings preserves join fields that are not overwritten below,
    // such as the seed.
    auto join = m.joinSettings;
    join.transitionLength = p.joinLen;
    join.randomize = p.joinRand;
    join.randomMin = p.joinRMin;
    join.randomMax = p.joinRMax;
    m.joinSettings = join.clamped();

    StrumSettings strum;
    strum.amount = p.uiStrumAmt;
    strum.direction = p.uiStrumDir;
    strum.keepEnd = p.uiStrumKeep;
    // Assigning through the base type replaces only that part, so the curve, seed and saved flag
    // survive.
    static_cast<StrumSettings&> (m.lastStrum) = strum.clamped();

    RampSettings ramp;
    ramp.depth = p.uiRampD;
    ramp.time = p.uiRampT;
    ramp.extendMidi = p.uiRampExt;
    ramp.fromEnd = p.uiRampEnd;
    static_cast<RampSettings&> (m.lastRamp) = ramp.clamped();
}

bool writeGeneratorMemory (const GeneratorMemory& m, VeltrancioAudioProcessor& p)
{
    bool changed = false;
    const auto keep = [&changed] (auto& kept, const auto value) {
        // The comparison must come before the assignment, and once true the result stays true for
        // the remaining fields.
        changed = changed || kept != value;
        kept = value;
    };
    keep (p.joinLen, m.joinSettings.transitionLength);
    keep (p.joinRand, m.joinSettings.randomize);
    keep (p.joinRMin, m.joinSettings.randomMin);
    keep (p.joinRMax, m.joinSettings.randomMax);
    keep (p.uiStrumAmt, m.lastStrum.amount);
    keep (p.uiStrumDir, m.lastStrum.direction);
    keep (p.uiStrumKeep, m.lastStrum.keepEnd);
    keep (p.uiRampD, m.lastRamp.depth);
    keep (p.uiRampT, m.lastRamp.time);
    keep (p.uiRampExt, m.lastRamp.extendMidi);
    keep (p.uiRampEnd, m.lastRamp.fromEnd);
    return changed;
}
} // namespace vt::transforms
