#include "pianoroll/transforms/GeneratorMemory.h"

#include "core/VeltrancioAudioProcessor.h"

namespace vt::transforms
{
void readGeneratorMemory (GeneratorMemory& m, const VeltrancioAudioProcessor& p)
{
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
    static_cast<StrumSettings&> (m.lastStrum) = strum.clamped();

    RampSettings ramp;
    ramp.depth = p.uiRampD;
    ramp.time = p.uiRampT;
    ramp.extendMidi = p.uiRampExt;
    ramp.fromEnd = p.uiRampEnd;
    static_cast<RampSettings&> (m.lastRamp) = ramp.clamped();
}

void writeGeneratorMemory (const GeneratorMemory& m, VeltrancioAudioProcessor& p)
{
    p.joinLen = m.joinSettings.transitionLength;
    p.joinRand = m.joinSettings.randomize;
    p.joinRMin = m.joinSettings.randomMin;
    p.joinRMax = m.joinSettings.randomMax;
    p.uiStrumAmt = m.lastStrum.amount;
    p.uiStrumDir = m.lastStrum.direction;
    p.uiStrumKeep = m.lastStrum.keepEnd;
    p.uiRampD = m.lastRamp.depth;
    p.uiRampT = m.lastRamp.time;
    p.uiRampExt = m.lastRamp.extendMidi;
    p.uiRampEnd = m.lastRamp.fromEnd;
}
} // namespace vt::transforms
