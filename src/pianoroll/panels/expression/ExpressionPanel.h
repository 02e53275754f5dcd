#pragma once
#include "pianoroll/panels/expression/ExpressionPanelLayout.h"
#include "pianoroll/tools/PointerEvent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class PianoRollEditor;
struct NoteData;
struct PitchPoint;
struct CCLane;

/** The expression panel under the grid: its layout, its lanes' painters and gestures, the
    CC lanes' menus and learn. The roll's press, drag, release, hover and paint call in here. */
namespace vt::roll::expr
{
PanelLayout layoutOf (const PianoRollEditor&);

// ---- Painters (ExpressionPanelPainter.cpp, VelocityLane.cpp, NoteCurveLane.cpp, CcLanePainter.cpp)
void paintVelocityLane (PianoRollEditor&, juce::Graphics&, const PanelLayout&);
void paintNoteExpressionLane (PianoRollEditor&, juce::Graphics&, const PanelLayout&);
void paintCcLane (PianoRollEditor&, juce::Graphics&, const PanelLayout&);

// ---- Velocity lane (VelocityLane.cpp)
void pressVelocityLane (PianoRollEditor&, const PointerEvent&);
void dragVelocityLane (PianoRollEditor&, const PointerEvent&);

// ---- Note curves (NoteCurveGestures.cpp)
const std::vector<PitchPoint>* curveOf (const NoteData&, int laneMode) noexcept;
/** The curve's points on screen for a note spanning x0..x1. */
juce::Point<float> curvePointPosition (const PianoRollEditor&, const PitchPoint&, float x0, float x1);
bool pressNoteCurve (PianoRollEditor&, const PointerEvent&);
bool dragNoteCurve (PianoRollEditor&, const PointerEvent&);
bool releaseNoteCurve (PianoRollEditor&);
/** Stores a curve of the shown kind through its setter. */
void storeCurve (PianoRollEditor&, int noteId, int laneMode, const std::vector<PitchPoint>&);
void onExprPointMenuResult (PianoRollEditor&, int noteId, int laneMode, int itemId);

// ---- CC lanes (CcLaneGestures.cpp, CcLaneMenus.cpp)
const CCLane* shownLane (const PianoRollEditor&) noexcept;
bool pressCcLane (PianoRollEditor&, const PointerEvent&);
bool dragCcLane (PianoRollEditor&, const PointerEvent&);
bool releaseCcLane (PianoRollEditor&);
void onCcPointMenuResult (PianoRollEditor&, int laneId, int itemId);

juce::PopupMenu buildCcLaneMenu (bool learning, int channel);
juce::PopupMenu buildControllerPicker();
/** The picker's item to a controller (0..127, -1 pitch bend, -2 channel pressure, -99 learn). */
std::optional<int> pickerValue (int itemId) noexcept;
void showCcLaneMenu (PianoRollEditor&, int laneId, juce::Point<float> at);
void onCcLaneMenuResult (PianoRollEditor&, int laneId, int itemId);
void showControllerPicker (PianoRollEditor&, juce::Point<float> at, std::function<void (int)> chosen);
/** Adds a lane for a picked controller and shows it (-99: a learning lane on CC 1). */
void addCcLane (PianoRollEditor&, int value);
void setCcLaneNumber (PianoRollEditor&, int laneId, int value);
void startCcLearn (PianoRollEditor&, int laneId);
void cancelCcLearn (PianoRollEditor&);
/** After an undo or redo: a shown, learning or selected lane that is gone is let go. */
void dropVanishedLanes (PianoRollEditor&);

// ---- Ruler (RulerMarks.cpp)
bool pressRuler (PianoRollEditor&, const PointerEvent&);
bool dragRulerMarks (PianoRollEditor&, const PointerEvent&);
bool releaseRulerMarks (PianoRollEditor&);

// ---- Hover (ExpressionPanelHover.cpp)
juce::String valueAreaHoverText (PianoRollEditor&, juce::Point<float>);
} // namespace vt::roll::expr
