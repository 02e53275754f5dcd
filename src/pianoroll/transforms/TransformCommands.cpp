#include "pianoroll/transforms/TransformCommands.h"

#include "pianoroll/commands/RollCommands.h"
#include "pianoroll/transforms/TransformProtocol.h"

namespace vt::transforms
{
void installTransformActions (vt::roll::RollCommandTable& table)
{
    // Arpeggiate, unison, ramp and the three LFO kinds.
    installLfoActions (table);
    installArpActions (table);
    installUnisonActions (table);
    installRampActions (table);

    // Strum, chop, join, simplify and tune.
    installStrumChopJoinTuneActions (table);
}
} // namespace vt::transforms
