#pragma once
#include "model/NoteData.h"
#include "playback/ReusableNoteList.h"
#include "playback/TriggerCue.h"
#include "playback/TriggerVoice.h"

#include <cstdint>
#include <span>

/* Where trigger playback places the sketch's notes: the window a cue plays, and the copies
   of its notes that each poly voice schedules into a block, one per loop pass. */
namespace vt::trigger
{
/** The key a scheduled copy carries in place of its id: the low 20 bits of the sketch note's
    id, the voice in bits 20..22 and the loop pass from bit 23 up. Passes count modulo 256 so
    the key stays a positive 32-bit value however long a key is held; copies that sound at
    the same time are never 256 passes apart. */
constexpr std::int32_t makeTriggerNoteKey (std::int32_t id, int voice, std::int64_t pass) noexcept
{
    const auto low = static_cast<std::uint32_t> (id) & 0xFFFFFu;
    const auto v = (static_cast<std::uint32_t> (voice) << 20) & 0x700000u;
    const auto p = (static_cast<std::uint32_t> (pass) & 0xFFu) << 23;
    return static_cast<std::int32_t> (low | v | p);
}

constexpr int triggerVoiceOfNoteKey (std::int32_t key) noexcept { return (key >> 20) & 7; }

/** The end of a cue's window taken from the notes: at least 4 beats, rounded up to whole bars
    of 4 beats, at most 64 beats after `beat`. Notes with a non-finite start or length are ignored. */
double windowEndFromNotes (std::span<const NoteData> notes, double beat) noexcept;

/** A poly voice's loop length for a cue: its end beat first, then its loop duration, else the notes. */
double polyLoopLength (const TriggerCue& cue, std::span<const NoteData> notes) noexcept;

/** The offset of the cue's loop-back point from its start (0 when it has none). */
double loopBackOffset (const TriggerCue& cue) noexcept;

/** The chopped notes' pieces cut at beat 0 (see getChopPieceTemplates), made on the message
    thread with the note list they belong to. Empty: every copy plays whole. */
struct ChopPieceTable
{
    std::span<const NoteData> pieces;
    std::span<const std::uint32_t> offsets; ///< per note where its pieces start, plus the end
};

/** Appends to `out` the copies of `notes` that `voice` (index `voiceIndex`) plays inside the
    block [blockStart, blockStart + blockLength): the first pass of the cue's window and, when
    looping while held, the repeats that touch the block (at most five per note). A copy of a
    chopped note that has pieces in `chopped` is appended as its pieces, placed at the copy. */
void scheduleVoiceNotes (ReusableNoteList& out, std::span<const NoteData> notes, const TriggerVoice& voice,
                         int voiceIndex, double blockStart, double blockLength, bool loopWhileHeld,
                         const ChopPieceTable& chopped = {});
} // namespace vt::trigger
