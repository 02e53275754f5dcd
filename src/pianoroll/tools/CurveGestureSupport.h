#pragma once
#include "pianoroll/PianoRollEditor.h"

#include <cmath>

/** Small helpers the curve gestures share (point drags, the Point tool, handles, menus). */
namespace vt::roll::curves
{
inline constexpr std::int64_t holdMs = 250;
inline constexpr std::int64_t straightenMs = 400;

inline juce::String bendRangeHint (int range)
{
    return "Max pitch bend range reached (+/-" + juce::String (range) + "st)";
}

inline bool scaleLockOn (const PianoRollEditor& r, const juce::ModifierKeys& m) noexcept
{
    return r.scaleHighlightOn && r.scaleLock && ! m.isCtrlDown();
}

/** The curve's value where a point is drawn: an automatic end point sits on the level the
    curve holds after its last real point. */
double drawnValue (const NoteData& n, int index);

/** Makes automatic end points among the given points real at their drawn height (one
    store call each); true when any was. */
bool makePointsReal (PianoRollEditor&, const std::set<std::pair<int, int>>& points);

/** Arms a curve gesture's undo step at its press; `commitCurveUndo` pushes it just before the
    gesture's first edit (once). The state at the press is still the state then. */
void armCurveUndo (PianoRollEditor&) noexcept;
void commitCurveUndo (PianoRollEditor&);

/** The start every point drag shares: its undo step armed, the drag flags, the press and the
    cursor. The points are made real by the first drag step, not by the press. */
void armPointDrag (PianoRollEditor&, const PointerEvent&, int noteId, int index);
void beginPointDrag (PianoRollEditor&, const PointerEvent&, int noteId, int index, bool sound);

/** Fills the drag's start maps from the roll's copy for every note owning selected points. */
void recordSelectionStart (PianoRollEditor&);

/** Sounds the note of a grabbed point, bent to its value, on channel 16. */
void soundGrabbedPoint (PianoRollEditor&, int noteId, double t, double value);

/** The Point tool's box and marquee drags; false when neither runs. */
bool dragPointBox (PianoRollEditor&, const PointerEvent&);
void releasePointBox (PianoRollEditor&, const PointerEvent&);
/** Ends handle drags, bends and pending segment presses. */
void releaseBezier (PianoRollEditor&, const PointerEvent&);
/** Starts a handle drag, a pull, or removes a point's handles; bends or straightens segments. */
void beginHandleDrag (PianoRollEditor&, int noteId, int index, bool isIn, bool setBroken);
void beginHandlePull (PianoRollEditor&, const PointerEvent&, int noteId, int index);
void removeHandles (PianoRollEditor&, int noteId, int index);
void beginBend (PianoRollEditor&, int noteId, int index, juce::Point<float> press);
/** The second press on a segment within 400 ms and 20 px straightens it; true when it did.
    Either way the press is remembered for the next one. */
bool straightenOnSecondPress (PianoRollEditor&, int noteId, int index, juce::Point<float> at, bool middle);
/** Starts a group drag from a segment whose two ends are selected. */
void beginGroupDragFromSegment (PianoRollEditor&, const PointerEvent&, int noteId, int index);
/** The curve segment under the pointer: the drawn curve first, else the plain curve running
    beneath an LFO (`lfoEdgeAt`). */
inline std::pair<int, int> segmentUnder (const PianoRollEditor& r, float x, float y) noexcept
{
    const auto drawn = r.pitchSegmentAt (x, y);
    return drawn.first >= 0 ? drawn : r.lfoEdgeAt (x, y);
}

/** The first handle under the pointer over all notes: (note, index) and which handle. */
std::pair<int, int> handleUnder (const PianoRollEditor&, float x, float y, bool& isIn);
/** The box drag's press on handle 0..8. */
void beginPointBox (PianoRollEditor&, int handle);
/** The Point tool's marquee over pitch points. */
void beginPointMarquee (PianoRollEditor&, const PointerEvent&);
bool dragPointMarquee (PianoRollEditor&, const PointerEvent&);
void releasePointMarquee (PianoRollEditor&, const PointerEvent&);
} // namespace vt::roll::curves
