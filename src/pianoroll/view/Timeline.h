#pragma once
#include "model/NoteData.h"

#include <cstdint>
#include <vector>

namespace vt::roll
{
/** The longest timeline the roll ever shows; later note ends (from a file or a state) are
    treated as ending here, so the arithmetic below cannot overflow. */
constexpr int maxTimelineBeats = 1 << 20;

/** The largest start + length over the notes (ghosts included), 0 without notes; ends that
    are not finite are ignored and ends past maxTimelineBeats count as maxTimelineBeats. */
double lastNoteEnd (const std::vector<NoteData>& notes) noexcept;

struct TimelineInputs
{
    double contentEnd = 0.0; ///< last note end, or the audio scan's end when later
    float zoomX = 2.0f;
    float scrollX = 0.0f;
    bool autoExpand = false;
    int expandedTimelineBeats = 64;
};

struct TimelineLength
{
    int beats = 64;
    int expandedTimelineBeats = 64; ///< raised when auto-expand is off and the timeline grew
};

/** The content end plus 32 beats and the visible end plus 4, each rounded up to a multiple
    of 4, never below 64 and never above maxTimelineBeats. With auto-expand off the result
    never falls below the largest timeline reached before. */
TimelineLength computeTimelineLength (const TimelineInputs&) noexcept;

struct PlaybackEndInputs
{
    bool loopMarkerDisabled = true;
    bool loopEndManual = false;
    double loopEndBeat = -1.0;
    bool playingWhileRecording = false; ///< playing, and MIDI recording armed or a Perform take running
    double recordingEndBeat = 0.0;
    bool hasNotes = false;
    double lastNoteEnd = 0.0;
};

/** Where playback ends: 999999 with the loop marker off; else a manual loop end; else while
    recording the captured end; else 16 without notes; else the last note end rounded up to
    a whole bar of 4 beats. */
double playbackEndBeat (const PlaybackEndInputs&) noexcept;
} // namespace vt::roll
