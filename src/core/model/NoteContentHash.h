#pragma once
#include "core/model/NoteData.h"

#include <cstdint>
#include <vector>

/** A 64-bit digest of every field of the notes, in order (runtime fields included), for
    telling cheaply whether a list changed since it was last seen: reading one list instead
    of comparing two halves the memory a check walks. Values are taken bit for bit, so a NaN
    equals itself and -0 differs from +0. */
std::uint64_t noteContentHash (const std::vector<NoteData>&) noexcept;
