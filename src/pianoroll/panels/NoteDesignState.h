#pragma once
#include "core/ProcessorRecords.h"
#include "model/NoteData.h"
#include "generators/Tuning.h"

#include <cstdint>
#include <map>
#include <vector>

/** The style given to new notes while a design is active. */
struct CurrentNoteDesign
{
    std::uint32_t colourA = 0xff22c55e;
    std::uint32_t colourB = 0xff16a34a;
    float lineWidth = -1.0f; ///< below 0: unset
    bool pointColourSet = false;
    std::uint32_t pointColour = 0xfffbbf24;
    int expressionColourMode = 0;
    int expressionGradientIndex = 0;
    std::vector<GradientStop> gradientStops;
    int ccLaneLink = -1;
    bool active = false;
};

/** Note design and per-pitch settings of the roll. */
struct NoteDesignState
{
    CurrentNoteDesign currentNoteDesign;
    std::map<int, CustomNoteSetting> customNoteSettings; ///< mirrored into the processor
    std::vector<NoteDesign> savedDesigns;         ///< "Saved Designs"; the processor's list, mirrored on every change
    std::vector<ExprGradient> savedExprGradients; ///< "Saved Gradients"; likewise
    Tuning currentTuning; ///< the Tuning Snap tuning
    bool tuningLoaded = false;
};
