#pragma once
#include "core/RollViewState.h"
#include "model/NoteData.h"
#include "model/PitchPoint.h"

#include <vector>

/** The camera that follows playback, as pure functions of the view and the playhead. */
namespace vt::roll
{
/** The camera path's row offset at a beat: the first point's value before it, the last
    one's after it, between them linear or a cubic Bézier on the vertical handles; 0 when no
    segment holds the beat. Paths of fewer than two points are not evaluated here. */
double cameraPathValueAt (const std::vector<PitchPoint>& path, double beat) noexcept;

/** Camera shake offsets (rows, beats) at a time in seconds for a strength of 1. */
double cameraShakeRows (double seconds) noexcept;
double cameraShakeBeats (double seconds) noexcept;

struct CameraInputs
{
    bool playing = false;
    double playheadBeat = 0.0;
    const std::vector<PitchPoint>* cameraPath = nullptr;
    const NoteData* followedNote = nullptr; ///< the first note with followNoteId, or null
    float smoothing = 0.5f;                 ///< 0 jumps, 1 moves 2 % per paint
    float shakeAmount = 0.0f;
    double shakeSeconds = 0.0; ///< a monotonic clock in seconds
};

/** One paint's camera step on the view (zoom and timeline already up to date): clamps the
    scroll when not following; while following and playing centres the playhead (scrollX
    may go negative), applies the path or the followed note, the shake, and keeps a backup;
    after a stop restores the backup once. */
void applyCamera (RollViewState& view, const CameraInputs& in) noexcept;
} // namespace vt::roll
