#pragma once
#include <array>

/** The expression panel's lane choice, CC learn, and the expression new notes start with. */
struct ExpressionPanelState
{
    int velocityLaneMode = 0; ///< 0 strike, 1 release velocity
    int exprLaneMode = 0;     ///< 0 velocity, 1 pressure, 2 slide, 3 pan, 4 CC lane
    int activeCcLaneId = -1;
    int ccLearnLaneId = -1;
    int ccLearnMarker = 0;
    bool ccLaneLock = false; ///< the CC lane's points move with the notes above them

    int exprDefaultsManual = 0; ///< 0 Auto (last used values), 1 manual
    std::array<double, 3> manualExprDefaults { 1.0, 0.5, 0.5 }; ///< pressure, slide, pan
    std::array<double, 3> lastExprValues { 1.0, 0.5, 0.5 };
};
