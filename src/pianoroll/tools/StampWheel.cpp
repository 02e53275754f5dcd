#include "pianoroll/PianoRollEditor.h"

#include "core/model/SketchStore.h"
#include "pianoroll/tools/ChordTables.h"

#include <algorithm>
#include <set>
#include <cmath>

// The Stamp tool's wheel steps through chords (Ctrl: families, Shift: inversions), and its
// Patterns page places a saved pattern with one click.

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

    const auto familySize = [] (int family) {
        return family == vt::roll::customChordFamily ? 0 : static_cast<int> (vt::roll::builtInChordFamily (family).size());
    };
    const auto axis = e.modifiers.isCtrlDown()    ? vt::roll::ChordWheelAxis::family
                      : e.modifiers.isShiftDown() ? vt::roll::ChordWheelAxis::inversion
                                                  : vt::roll::ChordWheelAxis::chord;
    const auto before = vt::roll::ChordSelection { chordFamily, chordIndex, chordInversion };
    auto next = vt::roll::stepChordWheel (before, axis, direction, familySize,
                                          static_cast<int> (getCurrentChordIntervals().size()));
    chordFamily = next.family;
    chordIndex = next.index;
    chordInversion = next.inversion;
    // The inversion never outgrows the chord now current.
    chordInversion = std::min (chordInversion, std::max (static_cast<int> (getCurrentChordIntervals().size()) - 1, 0));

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

void PianoRollEditor::placePattern (double beat, int basePitch)
{
    if (selectedPatternIndex < 0 || selectedPatternIndex >= static_cast<int> (stampPatterns.size()))
        return;
    const auto& pattern = stampPatterns[static_cast<size_t> (selectedPatternIndex)];
    if (pattern.notes.empty())
        return;
    sketchStore->pushUndoSnapshot();
    std::set<int> placed;
    for (const auto& source : pattern.notes)
    {
        NoteData n = source;
        n.nn = std::clamp (basePitch + source.nn, 0, 127);
        n.start = std::max (0.0, beat + source.start);
        const int id = sketchStore->insertNote (n);
        if (id < 0)
            continue;
        applyCurrentDesignToNote (id);
        applyCustomRowColourToNote (id, n.nn);
        placed.insert (id);
    }
    applyTuningSnapToNotes (placed);
    syncFromStore();
    repaint();
}
