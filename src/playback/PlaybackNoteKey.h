#pragma once

#include "model/ChopExpansion.h"
#include "model/NoteData.h"

#include <cstdint>

/** The identity the output engine follows a sounding note by: the store's id
    for whole notes (or, for trigger copies, the key trigger playback packed
    into the id), a collision-free 64-bit key for chop pieces. */
using PlaybackNoteKey = std::int64_t;

namespace vt
{
inline PlaybackNoteKey noteKeyOf (const NoteData& n) noexcept
{
    return playbackKey (n);
}

/** The trigger voice (0..7) packed into bits 20..22 of a trigger copy's key.
    A chop piece carries the key of the note it was cut from, so pieces of a
    trigger copy belong to that copy's voice. */
constexpr int triggerVoiceOfKey (PlaybackNoteKey key) noexcept
{
    const auto source = chop::isPieceKey (key) ? static_cast<std::int64_t> (chop::pieceSourceKey (key)) : key;
    return static_cast<int> ((source >> 20) & 7);
}
} // namespace vt
