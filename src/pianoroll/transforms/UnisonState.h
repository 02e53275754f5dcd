#pragma once
#include "model/NoteData.h"
#include "generators/dialogs/UnisonDialog.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

/** The unison transform: the note taken out of the store at launch and the ids of the voices
    the last preview put in its place. */
struct UnisonState
{
    std::unique_ptr<UnisonDialog> unisonDialog;
    NoteData unisonSourceNote;
    int unisonNoteId = -1;
    std::vector<int> unisonPreviewIds;
    std::set<int> unisonSavedSelection; ///< the selection at launch, back on Cancel
    std::uint64_t unisonUndoToken = 0; ///< the launch snapshot, as ArpState::arpUndoToken
};
