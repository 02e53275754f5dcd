#pragma once
#include "core/model/NoteData.h"

#include <juce_core/juce_core.h>

#include <vector>

/** A saved group of notes the Stamp tool places as a whole. Each note's pitch is an offset
    from the row it is placed on and its start an offset from the placed beat; length,
    velocity and curves are kept as they are. */
struct StampPattern
{
    juce::String name;
    std::vector<NoteData> notes;
};
