#pragma once
#include "generators/algorithms/JoinMerge.h"

/** Generator settings kept between uses, for the dialogs and the quick actions. */
struct GeneratorMemory
{
    JoinSettings joinSettings;
    double rampDepth = 7.0, rampTime = 0.25;
    bool rampExtend = false, rampEnd = false;
    double strumAmount = 0.125;
    int strumDirection = 0;
    bool strumKeep = true;
};
