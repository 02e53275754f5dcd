/*
 * Answers questions about the expression panel's lane and the open panels without changing the
 * editor. The lane methods convert between heights and values and find the note under a point,
 * returning its id or -1. Both hit tests skip ghosted notes and need the panel expanded. The two
 * panel queries build on each other, the wider one adding further panels and gestures in progress.
 */
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/expression/LaneMaths.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{
// The active note counts as selected even when its id is not in the set.
bool inSelection (const PianoRollEditor& r, int id)
{
    return r.selectedNoteIds.count (id) > 0 || id == r.activeNoteId;
}
} // namespace

int PianoRollEditor::findLaneNoteAtX (float x) const
{
    if (! exprPanelExpanded)
        return -1;
    const bool onlySelected = ! selectedNoteIds.empty();
    for (const auto& n : notes)
    {
        if (n.ghosted || (onlySelected && ! inSelection (*this, n.id)))
            continue;
        // The first note in stored order within 10 pixels wins, not the nearest.
        if (std::abs (beatToX (n.start) - x) < 10.0f)
            return n.id;
    }
    return -1;
}

int PianoRollEditor::velocityFromY (float y) const noexcept
{
    const auto lane = getVelocityLaneBounds();
    // Written as a negation so that a NaN height is refused along with zero and negative ones.
    if (! (lane.getHeight() > 0.0f))
        return 1;
    // The bottom edge gives 1 and the top edge 127; halfway up, 0.5 * 126 + 1 gives 64.
    const float v = std::round ((lane.getBottom() - y) / lane.getHeight() * 126.0f + 1.0f);
    // The inner limit comes first because converting a float outside int's range is undefined.
    return juce::jlimit (1, 127, static_cast<int> (juce::jlimit (-1.0e6f, 1.0e6f, v)));
}

float PianoRollEditor::laneValueToY (double v) const noexcept
{
    const auto lane = getVelocityLaneBounds();
    return vt::roll::expr::valueToLaneY (v, lane.getBottom(), lane.getHeight());
}

double PianoRollEditor::laneYToValue (float y) const noexcept
{
    const auto lane = getVelocityLaneBounds();
    if (! (lane.getHeight() > 0.0f) || ! std::isfinite (y))
        return 0.0;
    // The bottom eleventh of the lane clamps to 0, an easy target for the lowest value. Halfway up
    // gives 0.5 * 1.1 - 0.1 = 0.45, and the top gives 1.
    return std::clamp (static_cast<double> ((lane.getBottom() - y) / lane.getHeight()) * 1.1 - 0.1, 0.0, 1.0);
}

int PianoRollEditor::hitTestVelocityHandle (float x, float y) const
{
    if (! exprPanelExpanded)
        return -1;
    const auto lane = getVelocityLaneBounds();
    if (! lane.contains (x, y))
        return -1;
    // The inverse of velocityFromY's scale: 1 sits on the lane's bottom edge and 127 on its top.
    const auto valueY = [&] (const NoteData& n) {
        const int v = velocityLaneMode == 1 ? n.relVel : n.vel;
        return lane.getBottom() - lane.getHeight() * static_cast<float> (v - 1) / 126.0f;
    };
    const auto visibleX = [&] (const NoteData& n, float& sx) {
        sx = beatToX (n.start);
        return sx >= static_cast<float> (keyboardWidth) && sx <= static_cast<float> (getWidth());
    };

    // Selected notes are tried first and with a wider reach, 12 by 16 pixels against 8 by 12
    // below, so they win where handles crowd together.
    for (const auto& n : notes)
    {
        float sx = 0.0f;
        if (n.ghosted || ! inSelection (*this, n.id) || ! visibleX (n, sx))
            continue;
        if (std::abs (x - sx) < 12.0f && std::abs (y - valueY (n)) < 16.0f)
            return n.id;
    }
    // Unselected notes sharing a start show one bar; a set keeps this linear on large sketches.
    const bool anySelected = ! selectedNoteIds.empty();
    std::unordered_set<double> startsSeen;
    for (const auto& n : notes)
    {
        float sx = 0.0f;
        if (n.ghosted || ! visibleX (n, sx))
            continue;
        // With nothing selected, only the first visible, unghosted note at each exact start can be
        // hit in this pass. With a selection, each note stays a candidate.
        if (! anySelected && ! startsSeen.insert (n.start).second)
            continue;
        if (std::abs (x - sx) < 8.0f && std::abs (y - valueY (n)) < 12.0f)
            return n.id;
    }
    return -1;
}

bool PianoRollEditor::isBlockingPanelOpen() const noexcept
{
    return designPanelOpen || shortcutOverlayOpen || preferencesPanelOpen || noteDesignPanelOpen || helpOverlayOpen
           || cameraPanelOpen || exportPanelOpen;
}

bool PianoRollEditor::isAnyPanelOpen() const noexcept
{
    // Also true during a note move or resize, a marquee or a cut line, when no panel need be open.
    return isBlockingPanelOpen() || tuningSnapPanelOpen || linkPanelOpen || mergePanelOpen || synthSwapOpen
           || playbackSettingsPanelOpen || setPitchEditorOpen || mpeDefaultsPanelOpen || mpeRecordingPanelOpen
           || savePatternPanelOpen || isMovingNote || isResizingNote || marqueeActive || cutLineActive;
}
