#pragma once

#include "model/NoteData.h"

#include <algorithm>
#include <cstdint>

/** Small note readings shared by the two output modes of the MPE output engine. */
namespace vt::mpe
{
/** Channel 1, the MPE manager channel and the only note channel in pitch-wheel mode. */
inline constexpr int managerNibble = 0;

/** Member slot i plays on MIDI channel i + 2. */
constexpr int slotNibble (int slot) noexcept { return slot + 1; }

/** Where playback ends a note: the runtime note-off beat when set, else its end. */
inline double playbackEnd (const NoteData& n) noexcept
{
    return n.noteOffBeat > 0.0 ? n.noteOffBeat : n.start + n.len;
}

/** A note has ended by `beat` unless beat lies before its end; a NaN end counts
    as ended, so a broken note can never hold a channel for ever. */
inline bool hasEndedBy (const NoteData& n, double beat) noexcept { return ! (beat < playbackEnd (n)); }

inline bool soundsAt (const NoteData& n, double beat) noexcept
{
    return ! n.ghosted && n.start <= beat && beat < playbackEnd (n);
}

inline int clampByte (std::int64_t v, int lo) noexcept { return static_cast<int> (std::clamp<std::int64_t> (v, lo, 127)); }

inline int noteNumber (const NoteData& n) noexcept { return clampByte (n.nn, 0); }
inline int releaseVelocity (const NoteData& n) noexcept { return clampByte (n.relVel, 0); }
inline int plainVelocity (const NoteData& n) noexcept { return clampByte (n.vel, 1); }

/** The repeat filter of the expression steps: sends and remembers a value only when it changed. */
template <typename Send>
void sendIfChanged (std::int32_t& last, int value, Send&& send)
{
    if (value == last)
        return;
    send (value);
    last = value;
}
} // namespace vt::mpe
