#pragma once
#include "model/NoteData.h"
#include <cstdint>
#include <span>
#include <vector>

/* Chop expansion for playback and export: every chopped note is replaced by
   its pieces (an unchopped head before the chop range, one piece per slice or
   rhythm gate, an unchopped tail after it); every other note is copied as it is.

   Piece identity. Each piece carries two identities:
   - `playKey` (64-bit, see `vt::chop::pieceKey`): unique for every (source key,
     piece slot) pair and never equal to any 32-bit note id. The output engine
     follows pieces by `playbackKey(note)`, which returns it.
   - `id`: the traditional piece id (head -900 - 1000k, slice i -100k - 1 - i,
     tail -901 - 1000k for a source id k), computed in 64 bits and clamped to
     the 32-bit range. It is kept for display and compatibility only: it is not
     unique (neighbouring notes collide once a chop has 100 slices).

   Contradictory settings are made safe: the range ends are clamped to 0..1 and
   put in order, slice boundaries are clamped and sorted (non-finite ones
   dropped), reversed gates are turned round and clamped, at most
   `vt::chop::maxRangesPerNote` slices or gates are cut per note, and a note
   with a zero, negative or non-finite length or start is passed on whole.
   So no piece ever lies outside its note and head and tail never overlap. */

namespace vt::chop
{
/** Slices or gates cut per note at most; later ones are ignored. */
inline constexpr int maxRangesPerNote = 1024;
/** Piece slots: 0 head, 1 + i slice or gate i, tailSlot the tail. */
inline constexpr int headSlot = 0;
inline constexpr int tailSlot = maxRangesPerNote + 1;
inline constexpr int sliceSlot (int rangeIndex) noexcept { return rangeIndex + 1; }

/** The 64-bit playback key of piece `slot` of the note whose key (id, or a
    trigger copy's key) is `sourceKey`: -(2^48 | uint32(sourceKey) << 16 | slot). */
constexpr std::int64_t pieceKey (std::int32_t sourceKey, int slot) noexcept
{
    const auto k = static_cast<std::uint64_t> (static_cast<std::uint32_t> (sourceKey));
    const auto s = static_cast<std::uint64_t> (static_cast<std::uint16_t> (slot));
    return -static_cast<std::int64_t> ((std::uint64_t { 1 } << 48) | (k << 16) | s);
}
constexpr bool isPieceKey (std::int64_t key) noexcept
{
    return key < 0 && ((static_cast<std::uint64_t> (-key) >> 48) == 1);
}
constexpr std::int32_t pieceSourceKey (std::int64_t key) noexcept
{
    return static_cast<std::int32_t> (static_cast<std::uint32_t> ((static_cast<std::uint64_t> (-key) >> 16) & 0xffffffffu));
}
constexpr int pieceSlot (std::int64_t key) noexcept
{
    return static_cast<int> (static_cast<std::uint64_t> (-key) & 0xffffu);
}

/** The traditional (non-unique) 32-bit id of a piece, clamped to int32. */
std::int32_t legacyPieceId (std::int32_t sourceId, int slot) noexcept;
} // namespace vt::chop

/** A new list: unchopped notes copied, chopped notes replaced by their pieces
    (head, slices or gates in range order, tail). */
std::vector<NoteData> expandChoppedNotes (std::span<const NoteData> notes);

/** `out` is overwritten with `expandChoppedNotes(notes)`. It reuses the storage
    of `out` and of its elements where it can, so refilling a list of the same
    shape allocates little or nothing. */
void getNotesForPlayback (std::span<const NoteData> notes, std::vector<NoteData>& out);

/** The same result as `getNotesForPlayback`, built incrementally: a chopped
    note equal to `previous[i]` takes its pieces from the previous result
    (`previousOut` from `previousOffsets[i]` to `previousOffsets[i + 1]`)
    instead of being cut again. `offsets` receives, for every note, where its
    playback notes start in `out`, plus the end (notes.size() + 1 entries). */
void getNotesForPlaybackIncremental (std::span<const NoteData> notes,
                                     std::span<const NoteData> previous,
                                     std::span<const NoteData> previousOut,
                                     std::span<const std::uint32_t> previousOffsets,
                                     std::vector<NoteData>& out,
                                     std::vector<std::uint32_t>& offsets);

/** The pieces of every chopped note, cut as if the note started at beat 0, for playing
    copies of it elsewhere (trigger playback): a copy starting at S takes piece p with start
    S + p.start, which is exactly what cutting the copy itself would give. `offsets` receives,
    per note, where its pieces start in `out` (plus the end); a note that is not chopped, or
    that its chop leaves whole, has none. A note equal to `previous[i]` takes its pieces from
    the previous result instead of being cut again. Both lists are emptied when no note is
    chopped. */
void getChopPieceTemplates (std::span<const NoteData> notes,
                            std::span<const NoteData> previous,
                            std::span<const NoteData> previousPieces,
                            std::span<const std::uint32_t> previousOffsets,
                            std::vector<NoteData>& out,
                            std::vector<std::uint32_t>& offsets);

/** Appends the playback form of one note to `out`: a copy when it is not
    chopped or has nothing to cut, otherwise its pieces. (The chop bake uses
    this to build the same geometry.) */
void appendPlaybackNotes (const NoteData& note, std::vector<NoteData>& out);

/** Re-bases the part x0..x1 of a curve onto 0..1 with straight lines only;
    empty when the curve is empty or the stretch is shorter than 0.0001. */
std::vector<PitchPoint> resamplePointsInRange (std::span<const PitchPoint> curve, double x0, double x1);
