#pragma once

/** Generator settings kept between uses, for the dialogs and the quick actions. */
struct GeneratorMemory
{
    double joinTransitionLength = 0.5;
    bool joinRandomise = false;
    double joinRandomMin = 0.01, joinRandomMax = 1.0;
    int joinSeed = 42;
    double rampDepth = 7.0, rampTime = 0.25;
    bool rampExtend = false, rampEnd = false;
    double strumAmount = 0.125;
    int strumDirection = 0;
    bool strumKeep = true;
};
