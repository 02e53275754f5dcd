#pragma once

namespace vt::roll
{
class RollCommandTable;
}

/** Each transform kind gives its command rows their actions in its own installer;
    `vt::transforms::installTransformActions` calls them all. */
namespace vt::transforms
{
void installLfoActions (vt::roll::RollCommandTable&);
void installArpActions (vt::roll::RollCommandTable&);
void installUnisonActions (vt::roll::RollCommandTable&);
void installRampActions (vt::roll::RollCommandTable&);
void installStrumChopJoinTuneActions (vt::roll::RollCommandTable&);
} // namespace vt::transforms
