#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/tools/ChordTables.h"

#include <algorithm>
#include <cmath>

// The Stamp tool's wheel steps through chords (Ctrl: families, Shift: inversions).

namespace
{
/** The wheel travel one chord step takes; smaller ticks add up. */
constexpr float wheelStep = 0.15f;
} // namespace

bool PianoRollEditor::stampWheel (const PointerEvent& e, float, float dy)
{
    if (currentTool != Tool::stamp || std::abs (dy) <= 0.001f || e.modifiers.isAltDown())
        return false;
    stampWheelAccumulator += dy;
    if (std::abs (stampWheelAccumulator) < wheelStep)
    {
        repaint();
        return true;
    }
    const int direction = stampWheelAccumulator > 0.0f ? 1 : -1;
    stampWheelAccumulator = 0.0f;

    const auto familySize = [this] (int family) { return static_cast<int> (getChordFamily (family).size()); };
    const auto axis = e.modifiers.isCtrlDown()    ? vt::roll::ChordWheelAxis::family
                      : e.modifiers.isShiftDown() ? vt::roll::ChordWheelAxis::inversion
                                                  : vt::roll::ChordWheelAxis::chord;
    const auto before = vt::roll::ChordSelection { chordFamily, chordIndex, chordInversion };
    auto next = vt::roll::stepChordWheel (before, axis, direction, familySize,
                                          static_cast<int> (getCurrentChord().intervals.size()));
    chordFamily = next.family;
    chordIndex = next.index;
    chordInversion = next.inversion;
    // The inversion never outgrows the chord now current.
    chordInversion = std::min (chordInversion, std::max (static_cast<int> (getCurrentChord().intervals.size()) - 1, 0));

    // A held preview sounds the new chord at once, on the row under the pointer.
    if (chordPreviewActive)
    {
        releaseHeldPreviewNotes();
        releaseSingleVoices();
        const int row = yToPitch (stampMouseY >= 0.0f ? stampMouseY : e.position.y);
        if (row >= 0 && row <= 127)
            startChordPreview (row);
    }
    repaint();
    return true;
}
