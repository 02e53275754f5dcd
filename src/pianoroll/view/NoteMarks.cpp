/*
 * Each painter here takes the editor as const and draws straight into the given graphics context.
 * The marks that belong to notes go through the list from notesToPaint(), turn a note into pixels
 * with spotOf and drop it when it lies left or right of the grid. After that, curve times are
 * fractions of the note's width and curve values are semitones, one row each. The dialog preview
 * instead looks up a single note by id, and the live recording display reads slots from the
 * processor. Filled marks are layered from shadow to rim, so the order of the drawing calls
 * matters.
 */
#include "pianoroll/view/NoteMarks.h"

#include "core/VeltrancioAudioProcessor.h"
#include "model/CurveEvaluation.h"
#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/PianoRollEditor.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
namespace
{
// Asked of the skin manager at each call and not kept, so a changed accent shows at the next
// paint.
juce::Colour skinAccent() { return juce::Colour (SkinManager::getInstance().getAccentColour()); }

/** One note's place on screen. */
struct NoteSpot
{
    // All in pixels; cy is the middle of the row, the height at which a pitch offset of 0 is
    // drawn.
    float x = 0, w = 0, rowTop = 0, rowH = 0, cy = 0;
    // t runs from 0 at the note's start to 1 at its end: with x = 100 and w = 200, t = 0.25 lands
    // on 150.
    float xOf (double t) const noexcept { return x + w * static_cast<float> (t); }
    // v is in semitones from the note's own pitch. Screen y grows downwards, hence the minus: with
    // rows of 20 px, v = 2 lies 40 px above cy.
    float yOf (double v) const noexcept { return cy - rowH * static_cast<float> (v); }
};

// Reads the view's current scroll and zoom, so a spot is valid for the paint at hand and must not
// be kept across a view change.
NoteSpot spotOf (const PianoRollEditor& roll, const NoteData& n)
{
    NoteSpot s;
    s.x = roll.beatToX (n.start);
    s.w = roll.getPixelsPerBeat() * static_cast<float> (n.len);
    s.rowH = roll.getRowHeight();
    s.rowTop = roll.pitchToY (n.nn);
    s.cy = s.rowTop + s.rowH * 0.5f;
    return s;
}

// A note that just touches a grid edge still counts as visible. The finite tests are needed
// because comparisons with NaN are false and would let such a note through. Rows are not tested
// here, as a curve can reach far from its note's row.
bool horizontallyVisible (const PianoRollEditor& roll, const NoteSpot& s)
{
    const auto grid = roll.getGridBounds();
    return std::isfinite (s.x) && std::isfinite (s.w) && ! (grid.getX() > s.x + s.w) && ! (s.x > grid.getRight());
}

// The note's own point colour wins, then its custom body colour, then the skin's accent.
juce::Colour pointColour (const NoteData& n)
{
    if (n.customPointColour)
        return juce::Colour (n.ptCol);
    return n.customColours ? juce::Colour (n.colA) : skinAccent();
}

// size is the diameter and f the opacity that scales each layer. The hollow form stops after a rim
// and a 15 percent fill; the solid form stacks shadow, fill, rim, gloss and a last rim, each
// partly covering the one before.
void paintPointDisc (juce::Graphics& g, juce::Point<float> c, float size, juce::Colour colour, float f, bool hollow)
{
    const float r = size / 2;
    const juce::Rectangle<float> box (c.x - r, c.y - r, size, size);
    const auto dark = scaledRgb (colour, 0.6666667f);
    if (hollow)
    {
        g.setColour (dark.withAlpha (f));
        g.drawEllipse (box, 1.8f);
        g.setColour (colour.withAlpha (f * 0.15f));
        g.fillEllipse (box);
        return;
    }
    g.setColour (juce::Colours::black.withAlpha (f * 0.35f));
    g.fillEllipse (box.translated (1.0f, 1.5f));
    g.setColour (colour.withAlpha (f));
    g.fillEllipse (box);
    g.setColour (dark.withAlpha (f));
    g.drawEllipse (box, 1.2f);
    // With size = 10, r is 5, a is 2.75 and o is 1.1, so the white disc is 5.5 px wide and starts
    // 3.85 px up and left of the centre. The covering disc is moved by a / 2, here 1.375 px.
    // Smaller points go without the gloss.
    if (size >= 8.0f)
    {
        // Gloss: a white disc covered by a coloured one moved down-right leaves a crescent.
        const float a = r * 0.55f, o = r * 0.22f;
        const juce::Rectangle<float> gloss (c.x - a - o, c.y - a - o, 2 * a, 2 * a);
        g.setColour (juce::Colours::white.withAlpha (f * 0.45f));
        g.fillEllipse (gloss);
        g.setColour (colour.withAlpha (f));
        g.fillEllipse (gloss.translated (a / 2, a / 2));
    }
    // A second, fainter rim darkens the first one and runs over the gloss; discs too small for the
    // gloss get it as well.
    g.setColour (dark.withAlpha (f * 0.7f));
    g.drawEllipse (box, 1.0f);
}

// c is the centre of the disc and r its radius. Both texts share one pill, so their widths are
// measured before anything is drawn; the offset is measured in the 16 px name font although it is
// drawn at 13 px.
void paintPointLabel (juce::Graphics& g, const PianoRollEditor& roll, juce::Point<float> c, float r, int notePitch, double v)
{
    const auto label = pitchPointLabel (notePitch, v);
    const auto name = roll.getNoteName (label.pitch) + "  ";
    const auto nameFont = getSemiBoldFont (16.0f);
    const float nameW = nameFont.getStringWidthFloat (name);
    const float W = nameW + nameFont.getStringWidthFloat (label.offset);
    // The pill is centred on the point, with 7 px of padding at either side and a gap of 6 px
    // above the disc: for c.y = 100 and r = 5 it spans y = 63 to 89. paintPitchPoints allows for
    // this height when it skips points below the grid.
    const juce::Rectangle<float> pill (c.x - (W + 14) / 2, c.y - r - 26 - 6, W + 14, 26);
    g.setColour (juce::Colour (0xdd0a0f1a));
    g.fillRoundedRectangle (pill, 5.0f);
    g.setColour (juce::Colour (0x44ffffff));
    g.drawRoundedRectangle (pill, 5.0f, 0.7f);
    g.setFont (nameFont);
    g.setColour (juce::Colours::white);
    g.drawText (name, juce::Rectangle<int> ((int) (pill.getX() + 7), (int) pill.getY(), (int) nameW, 26), juce::Justification::centredLeft, true);
    g.setFont (getRegularFont (13.0f));
    g.setColour (brightenedRgb (skinAccent(), 1.0f / 1.3f));
    g.drawText (label.offset, juce::Rectangle<int> ((int) (pill.getX() + 7 + nameW), (int) pill.getY(), (int) (W - nameW), 26),
                juce::Justification::centredLeft, true);
}

// Uses the colour already set on g. Fewer than two points make no line, which also keeps front()
// from being called on an empty vector.
void strokePolyline (juce::Graphics& g, const std::vector<juce::Point<float>>& points, float width)
{
    if (points.size() < 2)
        return;
    juce::Path p;
    p.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        p.lineTo (points[i]);
    g.strokePath (p, juce::PathStrokeType (width));
}
} // namespace

// f has to stay within 0..1, or the product may not fit the byte it is cast to. Alpha is kept: 200
// at two thirds becomes 133.
juce::Colour scaledRgb (juce::Colour c, float f) noexcept
{
    const auto s = [f] (std::uint8_t v) { return static_cast<std::uint8_t> (static_cast<float> (v) * f); };
    return juce::Colour (s (c.getRed()), s (c.getGreen()), s (c.getBlue()), c.getAlpha());
}

// Scales the distance to white, so 255 stays 255, f = 1 changes nothing and a smaller f is
// brighter. With f = 0.71428573 a channel of 100 becomes 144. f has to stay within 0..1 to keep
// the result in a byte.
juce::Colour brightenedRgb (juce::Colour c, float f) noexcept
{
    const auto b = [f] (std::uint8_t v) { return static_cast<std::uint8_t> (255.0f - (255.0f - static_cast<float> (v)) * f); };
    return juce::Colour (b (c.getRed()), b (c.getGreen()), b (c.getBlue()), c.getAlpha());
}

// Only the row is clamped, the offset text keeps the real value: note 126 with value 3 gives row
// 127 and "+3.0st". A value that is not finite counts as 0, since rounding it to an integer would
// have no defined result.
PitchPointLabel pitchPointLabel (int notePitch, double value)
{
    PitchPointLabel l;
    const double v = std::isfinite (value) ? value : 0.0;
    l.pitch = std::clamp (static_cast<int> (std::lround (notePitch + v)), 0, 127);
    l.offset = (v >= 0.0 ? "+" : "") + juce::String (v, 1) + "st";
    return l;
}

// The corners are laid out on a 32 by 32 grid and scaled by the box's width alone, which is why
// the box must be square. The tip points right: in a 16 px box it is 10.5 px across and 7.5 px
// down.
juce::Path endKnobArrow (juce::Rectangle<float> box)
{
    const float s = box.getWidth() / 32.0f;
    const float x = box.getX(), y = box.getY();
    juce::Path p;
    p.startNewSubPath (x + 11 * s, y + 5 * s);
    p.lineTo (x + 21 * s, y + 15 * s);
    p.lineTo (x + 11 * s, y + 26 * s);
    p.lineTo (x + 16 * s, y + 15 * s);
    p.closeSubPath();
    return p;
}

// The early return gives the row centre for a note without points, even if it has generated LFO
// points, and keeps a length near zero out of the division.
double endKnobValue (const NoteData& n) noexcept
{
    if (n.PP.empty() || n.len < 0.0001)
        return 0.0;
    // A negative curveOrigin stands for none, and the note's start is used, which gives t = 1.
    // With start 4, length 2 and origin 5, the end lies at t = (6 - 5) / 2 = 0.5.
    const double origin = n.curveOrigin >= 0.0 ? n.curveOrigin : n.start;
    const double t = std::clamp ((n.start + n.len - origin) / n.len, 0.0, 1.0);
    // Both bounds count as inside, so where two segments meet at t the earlier one in the list
    // decides. Segments without generated points are passed over.
    for (const auto& seg : n.LFO)
        if (seg.t0 <= t && t <= seg.t1 && ! seg.GP.empty())
            return evaluatePitchCurve (seg.GP, t);
    return evaluatePitchCurve (n.PP, t);
}

// A segment needs both of its end points selected, so with fewer than two selected points there is
// nothing to find and the notes are not walked at all.
void paintSegmentHighlights (juce::Graphics& g, const PianoRollEditor& roll)
{
    if (roll.hidePoints || roll.selectedPoints.size() < 2)
        return;
    const auto colour = juce::Colour (SkinManager::getInstance().getAccent2Colour());
    for (const auto& n : roll.notesToPaint())
    {
        if (n.ghosted || n.PP.size() < 2)
            continue;
        const auto s = spotOf (roll, n);
        if (! horizontallyVisible (roll, s))
            continue;
        const auto grid = roll.getGridBounds();
        for (size_t p = 0; p + 1 < n.PP.size(); ++p)
        {
            if (! roll.isPitchPointSelected (n.id, (int) p) || ! roll.isPitchPointSelected (n.id, (int) p + 1))
                continue;
            const double ta = n.PP[p].t, tb = n.PP[p + 1].t;
            const float x1 = s.xOf (ta), w = s.xOf (tb) - x1;
            // Written as a negated test so that a NaN width is dropped too, along with segments
            // under 1 px or running backwards. The division by w further down relies on this.
            if (! (w >= 1.0f) || x1 > grid.getRight() || x1 + w < grid.getX())
                continue;
            // One step per 3 px of the visible stretch.
            const float v0 = std::max (x1, grid.getX() - 4.0f), v1 = std::min (x1 + w, grid.getRight() + 4.0f);
            // The number of steps follows the visible pixels and not the segment's full width, so
            // zooming in does not make it grow: 300 visible px give 100 steps, and short stretches
            // still get 8.
            const int steps = std::max (8, static_cast<int> ((v1 - v0) / 3.0f));
            std::vector<juce::Point<float>> curve;
            curve.reserve ((size_t) steps + 1);
            for (int j = 0; j <= steps; ++j)
            {
                const float x = v0 + (v1 - v0) * (float) j / (float) steps;
                // Turns the pixel back into curve time from the unclipped start x1, so cutting off
                // the invisible part does not shift the curve.
                const double t = ta + (tb - ta) * (x - x1) / w;
                curve.emplace_back (x, s.yOf (evaluatePitchCurve (n.PP, t)));
            }
            // The upper edge runs left to right and the lower one back from right to left; in the
            // same direction the outline would cross itself. The band is 0.7 of a row high.
            juce::Path band;
            const float half = 0.35f * s.rowH;
            band.startNewSubPath (curve.front().x, curve.front().y - half);
            for (size_t j = 1; j < curve.size(); ++j)
                band.lineTo (curve[j].x, curve[j].y - half);
            for (auto it = curve.rbegin(); it != curve.rend(); ++it)
                band.lineTo (it->x, it->y + half);
            band.closeSubPath();
            g.setColour (colour.withAlpha (0.12f));
            g.fillPath (band);
            g.setColour (colour.withAlpha (0.65f));
            strokePolyline (g, curve, 2.5f);
        }
    }
}

void paintPitchPoints (juce::Graphics& g, const PianoRollEditor& roll)
{
    if (roll.hidePoints)
        return;
    const float size = roll.pitchPointSize;
    // Labels appear with up to two points selected. None selected counts as well, because a
    // dragged point is highlighted and labelled without being in the selection.
    const bool labels = roll.selectedPoints.size() < 3;
    const bool pointTool = roll.currentTool == RollTool::point;
    for (const auto& n : roll.notesToPaint())
    {
        if (n.ghosted || n.PP.empty())
            continue;
        const auto s = spotOf (roll, n);
        if (! horizontallyVisible (roll, s))
            continue;
        const bool noteSelected = roll.isNoteSelected (n.id);
        const auto grid = roll.getGridBounds();
        for (size_t i = 0; i < n.PP.size(); ++i)
        {
            const auto& p = n.PP[i];
            const float x = s.xOf (p.t);
            if (x < grid.getX() - 40.0f || x > grid.getRight() + 40.0f)
                continue; // neither its disc nor its label can be seen
            // A point with org set is placed on the curve at its time, whatever its own value
            // says, and its label shows that height too.
            const double v = p.org ? evaluatePitchCurve (n.PP, p.t) : p.value;
            const juce::Point<float> c (x, s.yOf (v));
            // A label pill sits above its disc.
            if (c.y + size < grid.getY() || c.y - size - 40.0f > grid.getBottom())
                continue;
            // The dragged index counts only during a drag; otherwise -1 matches no point. The note
            // id has to match as well, since each note numbers its points from 0.
            const bool highlighted = ((roll.draggingPitchPoint ? roll.draggedPointIndex : -1) == (int) i && n.id == roll.activeNoteId)
                                     || roll.isPitchPointSelected (n.id, (int) i);
            // Points with org set are halved on top of this, giving 0.5 or 0.3.
            float f = noteSelected || pointTool ? 1.0f : 0.6f;
            if (p.org)
                f *= 0.5f;
            auto colour = pointColour (n);
            if (highlighted)
                colour = brightenedRgb (colour, 0.71428573f);
            if (size > 0.5f)
                paintPointDisc (g, c, size, colour, f, p.org);
            if (labels && highlighted)
                paintPointLabel (g, roll, c, size / 2, n.nn, v);
        }
    }
}

// Without an active note no knobs are drawn. With one, each selected note that has points or
// generated LFO points gets a knob, not just the active one.
void paintEndKnobs (juce::Graphics& g, const PianoRollEditor& roll)
{
    if (roll.activeNoteId < 0)
        return;
    for (const auto& n : roll.notesToPaint())
    {
        if (! roll.isNoteSelected (n.id))
            continue;
        const bool hasGenerated = std::any_of (n.LFO.begin(), n.LFO.end(), [] (const LfoSegment& l) { return ! l.GP.empty(); });
        if (n.PP.empty() && ! hasGenerated)
            continue;
        const auto s = spotOf (roll, n);
        // The knob follows the row height up to 20 px: a 14 px row gives 12 px, and rows of 2 px
        // or less give none.
        const float a = std::min (s.rowH - 2.0f, 20.0f);
        if (! horizontallyVisible (roll, s) || ! (a > 0.0f))
            continue;
        const float offset = -s.rowH * static_cast<float> (endKnobValue (n));
        const juce::Rectangle<float> box (s.x + s.w + 6.0f, s.cy + offset - a / 2, a, a);
        // Lit while hovered or while this note's end is being dragged; dragging the start does not
        // light it.
        const bool hot = (roll.endKnobHovered && n.id == roll.activeNoteId)
                         || (roll.isResizingNote && ! roll.resizingNoteStart && roll.resizeNoteId == n.id);
        const float e = hot ? 1.0f : 0.45f;
        auto colour = n.customColours ? juce::Colour (n.colA) : skinAccent();
        if (hot)
            colour = brightenedRgb (colour, 0.71428573f);
        const auto dark = scaledRgb (colour, 0.6666667f);
        const auto arrow = endKnobArrow (box);
        const juce::PathStrokeType thin (1.0f), thinner (0.8f);
        g.setColour (juce::Colours::black.withAlpha (0.35f * e));
        // Shadow, body, rim, then a white copy moved up and left, and the body again over it,
        // which leaves the white mainly along the upper left edge. Reordering these fills would
        // change the look.
        g.fillPath (arrow, juce::AffineTransform::translation (1.0f, 1.5f));
        g.setColour (colour.withAlpha (e));
        g.fillPath (arrow);
        g.setColour (dark.withAlpha (e));
        g.strokePath (arrow, thin);
        g.setColour (juce::Colours::white.withAlpha (0.25f * e));
        g.fillPath (arrow, juce::AffineTransform::translation (-0.5f, -0.8f));
        g.setColour (colour.withAlpha (e));
        g.fillPath (arrow);
        g.setColour (dark.withAlpha (0.7f * e));
        g.strokePath (arrow, thinner);
    }
}

// The preview points use the same note fractions and semitones as the note's own, but are joined
// by straight lines without evaluating a curve. The note is looked up by id at each paint, and
// nothing is drawn if it is gone.
void paintLfoPreview (juce::Graphics& g, const PianoRollEditor& roll)
{
    const auto& preview = roll.lfoPreviewPoints;
    if (! roll.notePaint.pitchLfoDialogOpen || roll.notePaint.pitchLfoNoteId < 0 || preview.size() < 2)
        return;
    const auto* n = roll.findRollNote (roll.notePaint.pitchLfoNoteId);
    if (n == nullptr)
        return;
    const auto s = spotOf (roll, *n);
    std::vector<juce::Point<float>> line;
    line.reserve (preview.size());
    for (const auto& p : preview)
        line.emplace_back (s.xOf (p.t), s.yOf (p.value));
    // The cast selects the overload that takes alpha as 0..255; 0x99 is 60 percent.
    g.setColour (skinAccent().withAlpha (static_cast<std::uint8_t> (0x99)));
    strokePolyline (g, line, 1.5f);
}

void paintLiveRecording (juce::Graphics& g, const PianoRollEditor& roll, std::int64_t nowMs)
{
    if (roll.processor == nullptr || ! roll.processor->recordingState.armed.load())
        return;
    const auto grid = roll.getGridBounds();
    const float rowH = roll.getRowHeight(), ppb = roll.getPixelsPerBeat();
    // Moves the sine from -1..1 to 0..1. At 0.006 radians per millisecond one cycle takes about
    // 1047 ms.
    const float pulse = 0.5f + 0.5f * std::sin (static_cast<float> (static_cast<double> (nowMs) * 0.006));
    const auto& view = roll.processor->liveRecordingView;
    const auto& skin = SkinManager::getInstance();
    const juce::Colour note (skin.getNoteColour()), accent (skin.getAccentColour());
    LiveRecordingView::Slot slot;
    for (size_t i = 0; i < 16; ++i)
    {
        // A slot that cannot be read, is not active or is shorter than 0.01 beat is skipped for
        // this paint.
        if (! view.read (i, slot) || ! slot.active || ! (slot.currentBeat - slot.startBeat >= 0.01))
            continue;
        const float x = roll.beatToX (slot.startBeat);
        const float w = ppb * static_cast<float> (slot.currentBeat - slot.startBeat);
        const float rowTop = roll.pitchToY (std::clamp (slot.note, 0, 127));
        if (grid.getX() > x + w || x > grid.getRight() || grid.getY() > rowTop + rowH || rowTop > grid.getBottom())
            continue;
        const juce::Rectangle<float> body (x, rowTop + 1, w, rowH - 2);
        g.setColour (note.withAlpha (0.45f));
        g.fillRoundedRectangle (body, 2.0f);
        g.setColour (juce::Colour (239, 68, 68).withAlpha (0.7f * pulse));
        g.drawRoundedRectangle (body, 2.0f, 1.5f);
        g.setColour (accent.withAlpha (0.7f + 0.3f * pulse));
        g.fillRect (juce::Rectangle<float> (x + w - 2, rowTop + 1, 2, rowH - 2));

        const float cy = rowTop + rowH * 0.5f;
        // Point x is a fraction of the slot's width, so the whole line stretches as the recorded
        // note grows. yOf gives each kind of value its own scale.
        const auto trace = [&] (const std::array<LiveRecordingView::Point, 128>& pairs, int count, juce::Colour colour, float width,
                                auto yOf) {
            const int used = std::clamp (count, 0, 128); // a bad count never reads past the pairs
            if (used < 2)
                return;
            std::vector<juce::Point<float>> line;
            line.reserve ((size_t) used);
            for (int j = 0; j < used; ++j)
                line.emplace_back (x + w * pairs[(size_t) j].x, yOf (pairs[(size_t) j].y));
            g.setColour (colour);
            strokePolyline (g, line, width);
        };
        // A pitch value of 1 lifts the line by one row, a pressure of 1 by two rows.
        trace (slot.pitchPoints, slot.pitchCount, note.withAlpha (0.65f), 1.5f, [&] (float v) { return cy - rowH * v; });
        trace (slot.pressurePoints, slot.pressureCount, juce::Colour (244, 114, 182).withAlpha (0.4f), 1.0f,
               [&] (float v) { return cy - 2 * rowH * v; });
        trace (slot.slidePoints, slot.slideCount, juce::Colour (0x6660a5fa), 1.0f, [&] (float v) { return cy + 2 * rowH * (v - 0.5f); });
    }
}
} // namespace vt::roll
