/*
 * Answers what is selected and where its box can be grabbed. The handle test derives the box
 * afresh from the selected notes and compares the pointer with eight points on it in pixels. The
 * band selection filters notes by time first, then tests the drawn shape of those left, and writes
 * the result to the selected ids and the active note.
 */
#include "pianoroll/PianoRollEditor.h"

#include <cmath>

// The box around the selected notes, its eight handles, and the rubber band's selection rule.

namespace
{
bool near (float a, float b) noexcept { return std::abs (a - b) <= 6.0f; }

/** Whether a note (not a ghost) meets the band between (minX, minY) and (maxX, maxY). */
bool bandHits (const NoteData& n, const RollGeometry& g, float minX, float minY, float maxX, float maxY)
{
    const float r = g.rowHeight();
    const float noteX = g.beatToX (n.start);
    const float noteW = g.pixelsPerBeat() * static_cast<float> (n.len);
    const float rowTop = g.pitchToY (n.nn);
    // A note without points counts as its row rectangle, shrunk by 2 pixels on each side, so a
    // band that only grazes it does not select it.
    if (n.PP.empty())
        return minX < noteX + noteW - 2.0f && maxX > noteX + 2.0f && minY < rowTop + r - 2.0f && maxY > rowTop + 2.0f;
    // One sample for about every 8 pixels, with at least 8 steps: a 200 pixel note is checked in
    // 25 steps, a 40 pixel note in 8.
    int count = static_cast<int> (noteW / 8.0f);
    if (count < 9)
        count = 8;
    for (int i = 0; i <= count; ++i)
    {
        const double f = static_cast<double> (i) / count;
        const float x = noteX + noteW * static_cast<float> (f);
        if (x < minX || x > maxX)
            continue;
        // Screen y grows downwards, so an offset of +1 lifts the sample by one row from the row's
        // centre.
        const float y = rowTop + r * 0.5f - r * static_cast<float> (n.pitchOffsetAt (n.start + n.len * f));
        if (minY < y + 0.3f * r && maxY > y - 0.3f * r)
            return true;
    }
    return false;
}
} // namespace

vt::roll::SelectionBounds PianoRollEditor::getSelectedNotesBounds() const
{
    return vt::roll::selectedNotesBounds (notes, selectedNoteIds).value_or (vt::roll::SelectionBounds {});
}

int PianoRollEditor::hitTestNoteSelectionHandle (float x, float y) const
{
    if (selectedNoteIds.empty())
        return -1;
    const auto b = getSelectedNotesBounds();
    const float r = getRowHeight();
    const float left = beatToX (b.minBeat), right = beatToX (b.maxBeat), midX = (left + right) * 0.5f;
    const float top = static_cast<float> (gridTop) + r * (127.0f - static_cast<float> (b.maxPitch) - scrollY) + 0.15f * r;
    const float bottom = static_cast<float> (gridTop) + r * (127.0f - static_cast<float> (b.minPitch) - scrollY) + 0.85f * r;
    const float midY = (top + bottom) * 0.5f;
    const struct { float hx, hy; } handles[] { { left, top },     { midX, top },     { right, top },     { right, midY },
                                               { right, bottom }, { midX, bottom }, { left, bottom }, { left, midY } };
    // The index is the handle's identity for the drag: 0 is top left, then clockwise to 7 at left
    // middle. On a tiny box, where handles overlap, the lowest index wins.
    for (int h = 0; h < 8; ++h)
        if (near (x, handles[h].hx) && near (y, handles[h].hy))
            return h;
    return -1;
}

void PianoRollEditor::marqueeSelect (float x1, float y1, float x2, float y2, bool additive)
{
    if (! additive)
    {
        selectedNoteIds.clear();
        selectedPoints.clear();
    }
    const float minX = std::min (x1, x2), maxX = std::max (x1, x2);
    const float minY = std::min (y1, y2), maxY = std::max (y1, y2);
    const double u = xToBeat (minX), v = xToBeat (maxX);
    const auto g = getGeometry();
    for (const auto& n : notes)
        if (! n.ghosted && n.start < v && n.getEnd() > u && bandHits (n, g, minX, minY, maxX, maxY))
            selectedNoteIds.insert (n.id);
    activeNoteId = selectedNoteIds.empty() ? -1 : *selectedNoteIds.begin();
}
