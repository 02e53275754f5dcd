#pragma once
#include "generators/dialogs/TuneDialog.h"

#include <memory>

/** The open Tune dialog (notes or points) and the tuning the last Apply used. The tuning is
    remembered by name and file, not by its place in the list, so adding or removing tuning
    files never makes the quick tune apply another one. */
struct TuneState
{
    std::unique_ptr<TuneDialog> tuneDialog;
    bool hasLastTune = false;
    juce::String lastTuneName, lastTuneFile; ///< file empty for a built-in tuning
    int lastTuneRoot = 0;
    double lastTuneReferenceHz = 440.0;
    bool lastTuneFixedRoot = false;
};
