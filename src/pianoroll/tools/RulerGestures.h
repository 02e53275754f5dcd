#pragma once
#include "model/NoteData.h"
#include "playback/TriggerCue.h"

#include <vector>

/** The ruler's arithmetic: the loop end drag, trigger cue handles and the time range. */
namespace vt::roll::ruler
{
/** Pixels within which a press takes hold of the loop end marker. */
constexpr float loopMarkerReach = 12.0f;
/** Pixels within which a press selects a trigger cue by its start. */
constexpr float cueSelectReach = 10.0f;

/** Where a dragged loop end lands: at least beat 1, at most the beat at the view's right
    edge, on the grid (step 0: snapping off). Snapping never carries it past those limits. */
double loopEndDragBeat (double rawBeat, double rightEdgeBeat, double gridStep) noexcept;

enum CueHandle
{
    cueStart = 0,
    cueEnd = 1,
    cueLoopBack = 2,
};

/** The handle of a cue nearest to x (the earlier on a tie); the loop-back point counts only
    when it is set (loopBackX given as a NaN otherwise). */
int nearestCueHandle (float x, float startX, float endX, float loopBackX) noexcept;

/** The end a cue's window has: its own end beat, else the roll's loop end. */
double cueWindowEnd (const TriggerCue&, double loopEndBeat) noexcept;

/** Moves one handle of a cue to a beat, keeping the cue whole: the start at 0 or later (its
    set end stays at least a beat after it), the end at least a beat after the start (the
    loop duration follows), the loop-back point at least a quarter beat after the start and
    not after the window's end. */
void moveCueHandle (TriggerCue&, int handle, double beat, double loopEndBeat) noexcept;

/** Ids of the notes a time range overlaps: start before the range's end, end after its
    start (a note ending exactly at the range start is left out). Empty for an empty range. */
std::vector<int> notesInTimeRange (const std::vector<NoteData>&, double start, double end);
} // namespace vt::roll::ruler
