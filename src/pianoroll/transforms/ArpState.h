#pragma once
#include "model/NoteData.h"
#include "generators/dialogs/ArpDialog.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

/** The arpeggiate transform: the chord taken out of the store at launch, the selection then,
    and the ids of the notes the last preview put in its place. */
struct ArpState
{
    std::unique_ptr<ArpDialog> arpDialog;
    std::vector<NoteData> arpOriginals;
    std::set<int> arpSavedSelection;
    std::vector<int> arpPreviewIds;
    /** The launch snapshot's place on the undo stack: Cancel undoes only while it is newest. */
    std::uint64_t arpUndoToken = 0;
};
