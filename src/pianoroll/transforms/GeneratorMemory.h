#pragma once
#include "model/PitchPoint.h"
#include "generators/algorithms/JoinMerge.h"
#include "generators/algorithms/Ramp.h"
#include "generators/algorithms/Strum.h"

#include <vector>

class VeltrancioAudioProcessor;

/** The ramp's last applied settings: what the quick ramp repeats. */
struct LastRampSettings : RampSettings
{
    bool randomDepth = false;
    /** The canvas as shown at the last Apply (an End shape mirrored); empty: the default rise. */
    std::vector<PitchPoint> shapePoints;
};

/** The strum's last applied settings; `saved` turns true at the first Apply. */
struct LastStrumSettings : StrumSettings
{
    std::vector<PitchPoint> curve;
    int seed = 42;
    bool saved = false;
};

/** Generator settings kept between uses, for the dialogs and the quick actions. The editor
    window copies the kept ones in from the processor when it is built and when a state is
    restored, and back on every tick, so they travel with the plug-in state. */
struct GeneratorMemory
{
    JoinSettings joinSettings;
    LastStrumSettings lastStrum;
    LastRampSettings lastRamp;
};

namespace vt::transforms
{
/** The processor's kept join, strum and ramp values into the memory, each kept in its range;
    what the processor does not keep (shapes, curves, seeds, the saved flag) is left alone. */
void readGeneratorMemory (GeneratorMemory&, const VeltrancioAudioProcessor&);
/** The memory's kept values back into the processor; true when any of them differed. */
bool writeGeneratorMemory (const GeneratorMemory&, VeltrancioAudioProcessor&);
} // namespace vt::transforms
