#pragma once
#include "analysis/ScanTracing.h"
#include "pianoroll/tools/PointerEvent.h"

#include <functional>
#include <vector>

class PianoRollEditor;

namespace vt::roll
{
/** The scan has an image and (x, y) lies in the grid over the scanned beats. */
bool traceHitTest (const PianoRollEditor&, float x, float y);
/** The spectrogram column and continuous pitch under (x, y). */
TracePoint traceMapPoint (const PianoRollEditor&, float x, float y);

/** A left press with the Brush or the Pencil on empty grid starts a trace instead, in trace
    mode over the scan without Ctrl. True when it did. */
bool startAudioTrace (PianoRollEditor&, const PointerEvent&);
bool dragAudioTrace (PianoRollEditor&, const PointerEvent&);
/** Commits the traced notes (one store call, one undo step); true when a trace was running. */
bool releaseAudioTrace (PianoRollEditor&);
/** Traces the whole path again when it grew since the last trace (once per roll tick). */
void retraceIfDue (PianoRollEditor&);

/** All traced pieces as one event from the first piece's start to the last end: the later
    pieces' points shifted by their pitch difference, sorted, plain. */
ScannedNoteEvent mergeTracedEvents (std::vector<ScannedNoteEvent> events);
/** Drops middle points within `tolerance` semitones of the line from the last kept point to
    the next point; keeps the first and the last. */
std::vector<PitchPoint> smoothTracedCurve (const std::vector<PitchPoint>&, double tolerance);
/** Pulls a note's start and end toward the grid by amount 0..1; `snap` snaps a beat, `minLength`
    is the grid step used when both ends snap together. Returns start and length. */
std::pair<double, double> quantizeTracedNote (double start, double length, double amount, const std::function<double (double)>& snap,
                                              double minLength);
} // namespace vt::roll
