/*
 * Draws single notes of the piano roll, from body to label, LFO curves and curve handles, plus an
 * overlay for the shared pitch wheel. paintNote splits a chopped note into pieces and calls itself
 * for them; for a plain note it fills a NoteFrame with pixel geometry and colours and passes it to
 * one of three body painters. When labelsApart is set it leaves the labels out, and
 * paintNoteLabels has to draw them in a later pass. The label, handle and overlay methods work out
 * their geometry again from the view, so they do not depend on a frame.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/CurveEvaluation.h"
#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/view/NotePainter.h"
#include "pianoroll/view/NoteShapes.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// Pixels beyond the grid's left and right edges up to which curves are still drawn, so the ends of
// a cut stroke fall outside the visible area.
constexpr float visibleMargin = 50.0f;

// The two factors are applied one after the other with truncation in between: 255 becomes 145,
// then 111. Multiplying them into one factor would give 112.
juce::Colour labelColour (std::uint32_t accent, bool ghosted)
{
    const auto dim = [] (std::uint8_t c) {
        const auto once = static_cast<std::uint8_t> (static_cast<float> (c) * 0.5714286f);
        return static_cast<std::uint8_t> (static_cast<float> (once) * 0.7692308f);
    };
    const juce::Colour a (accent);
    return juce::Colour (dim (a.getRed()), dim (a.getGreen()), dim (a.getBlue())).withAlpha (ghosted ? 0.5f : 0.85f);
}
} // namespace

void PianoRollEditor::paintNote (juce::Graphics& g, const NoteData& n, bool selected)
{
    if (n.chopOn)
    {
        const auto pieces = vt::roll::makeChopPieces (n);
        if (! pieces.empty())
        {
            // The recursion ends because a piece is expected to yield no pieces of its own. The
            // handles follow after the loop, from the uncut note, so they lie over all its pieces.
            // If no pieces come back, the note is painted whole below.
            for (const auto& piece : pieces)
                paintNote (g, piece, selected);
            paintBezierHandles (g, n, selected);
            return;
        }
    }
    const auto grid = getGridBounds();
    const float ppb = getPixelsPerBeat();
    vt::roll::NoteFrame f;
    f.x = beatToX (n.start);
    f.w = ppb * static_cast<float> (n.len);
    f.xEnd = f.x + f.w;
    if (! std::isfinite (f.x) || ! std::isfinite (f.w) || f.xEnd < grid.getX() || f.x > grid.getRight())
        return;
    if (n.ghosted && notePaint.hideGhostsDuringPlayback && isPlaying.load())
        return;
    f.rowH = getRowHeight();
    f.rowTop = pitchToY (n.nn);
    f.cy = f.rowTop + f.rowH / 2;
    // A negative lineW means the note has no width factor of its own and takes the editor's.
    f.k = n.lineW >= 0.0f ? n.lineW : noteWidthFactor;
    // Only the rows that can show count: a tile may be painting a few rows of itself.
    const auto rows = grid.getIntersection (g.getClipBounds().toFloat());
    // The margin widens the test to whatever is drawn outside the body. A note whose body lies in
    // another tile is still painted here if its marks can reach these rows.
    if (rows.isEmpty() || ! vt::roll::mayReachRows (n, f.cy, f.rowH, noteMarkMargin (f.rowH, f.k), rows.getY(), rows.getBottom()))
        return;
    // An opacity of 0.8 becomes 0.24 on a ghosted note.
    f.alpha = std::clamp (n.opac * (n.ghosted ? 0.3f : 1.0f), 0.0f, 1.0f);
    f.visLeft = grid.getX() - visibleMargin;
    f.visRight = grid.getRight() + visibleMargin;
    f.selected = selected;
    f.selection = vt::roll::noteSelectionColour (n, juce::Colour (noteHighlightColour()));
    f.outline = juce::Colour (noteOutlineColour());
    f.body = juce::Colour (noteBodyColour());
    const vt::roll::GradientContext gradients { &notePaint.gradientPresets, &ccLanes, gradientMappingGlobal,
                                                notePaint.pitchRange };
    // The frame holds just a pointer to this local context, so neither may be used after paintNote
    // returns.
    f.gradients = &gradients;

    const int source = notePaint.assignWidthSource;
    // Pitch points come first: a note with points is drawn as a ribbon even if it also has
    // expression width, and the source is passed along for it. The expression bar needs more than
    // 8 px; narrower notes get the plain bar.
    if (! n.PP.empty())
        vt::roll::paintPitchRibbon (g, n, f, source);
    else if (f.w > 8.0f && vt::roll::hasExpressionWidth (n, source))
        vt::roll::paintExpressionBar (g, n, f, source);
    else
        vt::roll::paintPlainBar (g, n, f);

    if (! labelsApart)
        paintNoteLabel (g, n);

    if (! n.LFO.empty() && ! isPlaying.load())
    {
        const auto base = (n.customColours ? juce::Colour (n.colA) : f.body).withAlpha (static_cast<std::uint8_t> (76));
        for (size_t i = 0; i < n.LFO.size(); ++i)
        {
            const auto& seg = n.LFO[i];
            // The segment open in the dialog is left out here; paintLfoPreview draws the dialog's
            // own points for that note.
            if (notePaint.pitchLfoDialogOpen && notePaint.pitchLfoNoteId == n.id && notePaint.pitchLfoSegment == static_cast<int> (i))
                continue;
            // With f.x = 100 and f.w = 400, a segment from 0.25 to 0.5 covers 200 to 300 px. Empty
            // or reversed segments are skipped below, which keeps the division by sx1 - sx0 valid.
            const double sx0 = f.x + f.w * seg.t0, sx1 = f.x + f.w * seg.t1;
            if (sx1 < f.visLeft || sx0 > f.visRight || sx1 <= sx0)
                continue;
            // Only the visible stretch of the segment is sampled, one step per 2 px.
            const double a0 = std::max (sx0, static_cast<double> (f.visLeft));
            const double a1 = std::min (sx1, static_cast<double> (f.visRight));
            const int q = std::max (2, static_cast<int> ((a1 - a0) / 2.0));
            juce::Path curve, generated;
            for (int l = 0; l <= q; ++l)
            {
                const double px = a0 + (a1 - a0) * l / q;
                // Goes from the pixel back to time within the whole segment, so clipping the left
                // end does not move the curve. Both curves are sampled at the same px and can be
                // compared point by point.
                const double t = seg.t0 + (seg.t1 - seg.t0) * (px - sx0) / (sx1 - sx0);
                const juce::Point<float> pc (static_cast<float> (px), f.cy - f.rowH * static_cast<float> (evaluatePitchCurve (n.PP, t)));
                l == 0 ? curve.startNewSubPath (pc) : curve.lineTo (pc);
                if (! seg.GP.empty())
                {
                    const juce::Point<float> pg (pc.x, f.cy - f.rowH * static_cast<float> (evaluatePitchCurve (seg.GP, t)));
                    l == 0 ? generated.startNewSubPath (pg) : generated.lineTo (pg);
                }
            }
            g.setColour (base);
            g.strokePath (curve, juce::PathStrokeType (1.5f));
            if (! seg.GP.empty())
            {
                g.setColour (juce::Colour (0xb2fbbf24));
                g.strokePath (generated, juce::PathStrokeType (1.5f));
            }
        }
    }
    paintBezierHandles (g, n, selected);
}

// paintNote skips a note whose marks cannot reach the clip by this margin, so a new or larger mark
// has to fit in it or it will be cut at tile edges. With rows of 20 px, k = 1 and points of 10 px
// it is 35 + 10 + 40 = 85 px.
float PianoRollEditor::noteMarkMargin (float rowH, float k) const noexcept
{
    // Body and shadows, points with their labels above them, knobs and handle discs.
    return rowH * (0.75f * std::max (1.0f, k) + 1.0f) + std::max (0.0f, pitchPointSize) + 40.0f;
}

void PianoRollEditor::paintNoteLabel (juce::Graphics& g, const NoteData& n)
{
    if (cleanView)
        return;
    const auto grid = getGridBounds();
    const float x = beatToX (n.start);
    const float w = getPixelsPerBeat() * static_cast<float> (n.len);
    const float xEnd = x + w;
    const float rowH = getRowHeight();
    const float rowTop = pitchToY (n.nn);
    // Rows under 9 px leave less than the 7 px of text height required below, so they show no
    // label.
    const float hf = std::min (rowH - 2.0f, 13.0f);
    // The text stops 4 px short of the first pitch point, which keeps it off the curve.
    const float curveStart = n.PP.empty() ? xEnd : x + w * static_cast<float> (n.PP.front().t);
    // Starts 8 px into the note, but never under the keyboard. For a note from 100 to 200 px
    // without points, past a 60 px keyboard, left is 108 and 196 - 108 = 88 px remain.
    const float left = std::max (static_cast<float> (keyboardWidth) + 2.0f, x + 8.0f);
    const float avail = std::min (xEnd - 2.0f, curveStart - 4.0f) - left;
    if (! (hf >= 7.0f && avail > 18.0f))
        return;
    g.setFont (getBoldFont (hf));
    g.setColour (labelColour (SkinManager::getInstance().getAccentColour(), n.ghosted));
    // Long notes keep their label inside the visible width.
    const float shown = std::min (avail, grid.getRight() + visibleMargin - left);
    g.drawText (getRowName (n.nn), juce::Rectangle<float> (left, rowTop + 1, shown, rowH - 2).toNearestInt(),
                juce::Justification::centredLeft, false);
}

// Draws what paintNote leaves out under labelsApart and has to follow the same rules for
// visibility, ghosts and chop pieces, or labels would appear without their notes.
void PianoRollEditor::paintNoteLabels (juce::Graphics& g)
{
    if (cleanView)
        return;
    const auto grid = getGridBounds();
    const float ppb = getPixelsPerBeat(), rowH = getRowHeight();
    const bool hideGhosts = notePaint.hideGhostsDuringPlayback && isPlaying.load();
    const auto shows = [&] (const NoteData& n) {
        const float x = beatToX (n.start), w = ppb * static_cast<float> (n.len);
        const float top = pitchToY (n.nn);
        // Testing the note's own row is enough, as the label stays there however far the curve
        // bends.
        return std::isfinite (x) && std::isfinite (w) && x + w >= grid.getX() && x <= grid.getRight()
               && top + rowH >= grid.getY() && top <= grid.getBottom() && ! (n.ghosted && hideGhosts);
    };
    // Unselected notes go first, so the labels of selected notes end up on top where they overlap.
    for (const bool selectedPass : { false, true })
        for (const auto& n : notes)
        {
            if (isNoteSelected (n.id) != selectedPass || ! shows (n))
                continue;
            // A chopped note is tested as a whole and then piece by piece, each visible piece
            // getting its own label. An empty result means the note is labelled as one.
            const auto pieces = n.chopOn ? vt::roll::makeChopPieces (n) : std::vector<NoteData>();
            if (pieces.empty())
                paintNoteLabel (g, n);
            for (const auto& piece : pieces)
                if (shows (piece))
                    paintNoteLabel (g, piece);
        }
}

// Shown on selected notes with the pencil or point tool. A handle is an offset from its point: a
// fraction of the note's width across and semitones upwards. With w = 200 and rows of 20 px, hix =
// -0.1 and hiy = 1 put the disc 20 px left of the point and 20 px above it.
void PianoRollEditor::paintBezierHandles (juce::Graphics& g, const NoteData& n, bool selected)
{
    if (! selected || n.PP.empty() || (currentTool != Tool::pencil && currentTool != Tool::point))
        return;
    const float x = beatToX (n.start);
    const float w = getPixelsPerBeat() * static_cast<float> (n.len);
    const float rowH = getRowHeight();
    const float cy = pitchToY (n.nn) + rowH / 2;
    const auto drawHandle = [&g] (juce::Point<float> anchor, juce::Point<float> handle) {
        g.setColour (juce::Colour (0x99f97316));
        g.drawLine ({ anchor, handle }, 1.0f);
        const auto disc = juce::Rectangle<float> (8.0f, 8.0f).withCentre (handle);
        g.setColour (juce::Colour (0xfff97316));
        g.fillEllipse (disc);
        g.setColour (juce::Colours::white.withAlpha (static_cast<std::uint8_t> (204)));
        g.drawEllipse (disc, 1.0f);
    };
    for (const auto& p : n.PP)
    {
        if (p.hix == 0 && p.hiy == 0 && p.hox == 0 && p.hoy == 0)
            continue;
        const juce::Point<float> anchor (x + w * static_cast<float> (p.t), cy - rowH * static_cast<float> (p.value));
        if (p.hix != 0 || p.hiy != 0)
            drawHandle (anchor, { anchor.x + static_cast<float> (p.hix) * w, anchor.y - static_cast<float> (p.hiy) * rowH });
        if (p.hox != 0 || p.hoy != 0)
            drawHandle (anchor, { anchor.x + static_cast<float> (p.hox) * w, anchor.y - static_cast<float> (p.hoy) * rowH });
    }
}

// Shows where the lead note's bend would put this note, as a band one row high around it. Nothing
// is drawn while that stays within 0.05 semitone of the note's own offset at all samples.
void PianoRollEditor::paintPitchWheelOverlay (juce::Graphics& g, const NoteData& n, const std::vector<NoteData>& all)
{
    const auto grid = getGridBounds();
    const float x = beatToX (n.start);
    const float w = getPixelsPerBeat() * static_cast<float> (n.len);
    if (grid.getX() > x + w || x > grid.getRight() || ! (w > 0.0f))
        return;
    const float rowH = getRowHeight();
    const float cy = pitchToY (n.nn) + rowH / 2;
    // Sampled over the visible part only.
    const double u0 = std::clamp ((grid.getX() - x) / w, 0.0f, 1.0f);
    // u0 and u1 are fractions of the note: with x = -100, w = 400 and a grid from 0 to 200 they
    // are 0.25 and 0.75, which gives 66 steps.
    const double u1 = std::clamp ((grid.getRight() - x) / w, 0.0f, 1.0f);
    const int count = std::max (12, static_cast<int> (w * (u1 - u0) / 3.0));
    // The roll's own notes use the timeline the layer built for this paint; any other list
    // gets one of its own (one sort instead of a scan of every note per sample).
    std::optional<vt::roll::LeadNoteTimeline> own;
    // The list is compared by address, not by content, so a copy of the notes also gets its own
    // timeline. offsetAt is handed the list again, which must therefore be the one the timeline
    // was built from, unchanged.
    if (! (leadTimelineCurrent && &all == &notes))
        own.emplace (all);
    const auto& timeline = own ? *own : leadNoteTimeline.timeline;
    std::vector<juce::Point<float>> centre;
    bool differs = false;
    for (int i = 0; i <= count; ++i)
    {
        const double u = u0 + (u1 - u0) * i / count;
        const double beat = n.start + n.len * u;
        const double lead = timeline.offsetAt (all, beat);
        differs = differs || std::abs (lead - n.pitchOffsetAt (beat)) > 0.05;
        centre.emplace_back (x + w * static_cast<float> (u), cy - rowH * static_cast<float> (lead));
    }
    if (! differs)
        return;
    const auto colour = n.customColours ? juce::Colour (n.colA) : juce::Colour (SkinManager::getInstance().getAccentColour());
    const float half = rowH / 2;
    juce::Path band, mid, top, bottom;
    for (size_t i = 0; i < centre.size(); ++i)
    {
        const auto p = centre[i];
        i == 0 ? band.startNewSubPath (p.x, p.y - half) : band.lineTo (p.x, p.y - half);
        i == 0 ? mid.startNewSubPath (p) : mid.lineTo (p);
        i == 0 ? top.startNewSubPath (p.x, p.y - half) : top.lineTo (p.x, p.y - half);
        i == 0 ? bottom.startNewSubPath (p.x, p.y + half) : bottom.lineTo (p.x, p.y + half);
    }
    // The lower edge is added backwards so that the band closes into a simple outline.
    for (auto it = centre.rbegin(); it != centre.rend(); ++it)
        band.lineTo (it->x, it->y + half);
    band.closeSubPath();
    g.setColour (colour.withAlpha (static_cast<std::uint8_t> (31)));
    g.fillPath (band);
    const float dashes[] = { 4.0f, 3.0f };
    const auto dashed = [&] (const juce::Path& p, std::uint8_t alpha) {
        juce::Path out;
        // createDashedStroke returns the outline of the dashes, which is why the result is filled
        // and not stroked. Dashes are 4 px with gaps of 3 px.
        juce::PathStrokeType (1.0f).createDashedStroke (out, p, dashes, 2);
        g.setColour (colour.withAlpha (alpha));
        g.fillPath (out);
    };
    dashed (mid, 89);
    dashed (top, 51);
    dashed (bottom, 51);
}
