#pragma once
#include "pianoroll/transforms/ChopState.h"
#include "pianoroll/transforms/JoinState.h"
#include "pianoroll/transforms/StrumState.h"
#include "pianoroll/transforms/TuneState.h"

/** The state of the strum, chop, join and tune transforms, one record each. */
struct StrumChopJoinTuneState : StrumState, ChopState, JoinState, TuneState
{
};
