#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "model/CurveEvaluation.h"
#include "services/GlobalSettings.h"
#include "services/SkinManager.h"
#include "pianoroll/view/NoteGradients.h"
#include "pianoroll/view/NarrowFill.h"
#include "pianoroll/view/NoteMarks.h"

#include <algorithm>
#include <cmath>

namespace
{
bool hasPitchPoints (const NoteData& n) noexcept { return ! n.PP.empty(); }

/** Everything besides the notes and selections that the cached steps of the layer read. */
std::vector<double> noteLayerScalars (const PianoRollEditor& r)
{
    const auto& skin = SkinManager::getInstance();
    const auto& np = r.notePaint;
    std::vector<double> s {
        (double) r.getWidth(), (double) r.getHeight(), (double) r.keyboardWidth, (double) r.gridTop, r.zoomX, r.zoomY,
        (double) r.timelineBeats, r.getExprPanelTotalHeight(),
        (double) r.activeNoteId, (double) static_cast<int> (r.currentTool), (double) r.cleanView, (double) r.hidePoints,
        r.pitchPointSize, r.noteWidthFactor, (double) (r.draggingPitchPoint ? r.draggedPointIndex : -1), (double) r.endKnobHovered,
        (double) r.isResizingNote, (double) r.resizingNoteStart, (double) r.resizeNoteId, (double) r.isPlaying.load(),
        (double) r.gradientMappingGlobal, (double) r.lastSeenLaneChangeCount, (double) r.ccLanes.size(),
        (double) np.hideGhostsDuringPlayback, (double) np.assignWidthSource, (double) np.pitchWheelOutput,
        (double) np.pitchLfoDialogOpen, (double) np.pitchLfoNoteId, (double) np.pitchLfoSegment,
        (double) np.gradientPresets.size(), (double) GlobalSettings::getInstance().getUiScalePercent(),
        (double) skin.getAccentColour(), (double) skin.getAccent2Colour(), (double) skin.getNoteColour(),
        (double) noteHighlightColour(), (double) noteOutlineColour(), (double) noteBodyColour(),
    };
    for (const auto& p : np.gradientPresets)
        for (const auto& stop : p.stops)
            s.insert (s.end(), { (double) stop.p, (double) stop.c });
    return s;
}
} // namespace

void PianoRollEditor::prepareNoteLayer()
{
    if (processor != nullptr)
        notePaint.pitchWheelOutput = processor->midiOutputMode.load() == 1;
    const auto options = globalOptions();
    notePaint.hideGhostsDuringPlayback = options.hideGhostsDuringPlayback;
    notePaint.assignWidthSource = juce::jlimit (0, 3, options.assignWidthSource);
    // Computed once per change of the notes, not once per note or per paint.
    notePaint.pitchRange = pitchRangeMemo.get (notesRevision(), [this] { return vt::roll::computePitchRange (notes); });
    if (layerCachesEnabled)
        noteLayerCache.update ({ notesRevision(), selectedNoteIds, selectedPoints, lfoPreviewPoints, noteLayerScalars (*this) });
}

void PianoRollEditor::paintNoteLayer (juce::Graphics& g)
{
    const auto grid = getGridBounds();
    if (grid.isEmpty())
        return;
    if (! layerCachesEnabled)
        prepareNoteLayer(); // paint() prepared it otherwise
    {
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (grid.toNearestInt());
        // Reveal: while playing, only what lies left of the playhead shows.
        if (revealOn && isPlaying.load() && playheadBeat.load() >= 0.0)
        {
            const int d = static_cast<int> (beatToX (playheadBeat.load()) - grid.getX());
            if (d > 0)
                g.reduceClipRegion (juce::Rectangle<float> (grid.getX(), grid.getY(), static_cast<float> (d), grid.getHeight()).toNearestInt());
        }

        const bool cacheable = layerCachesEnabled && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
        if (cacheable)
        {
            if (! notesInGridTiles)
            {
                const juce::ScopedValueSetter<bool> apart (labelsApart, true);
                paintTiled (g, noteLayerCache.tiles(), grid.getSmallestIntegerContainer(),
                            [this] (juce::Graphics& tile) { paintNotesAndMarks (tile); });
            }
            // Labels stay at the view's left edge, so they are painted over the tiles at the
            // same whole-pixel offset the tiles were drawn at.
            const auto snapped = [] (float scroll, double perUnit) {
                return perUnit > 0.0 && std::isfinite (perUnit)
                           ? static_cast<float> (static_cast<double> (vt::roll::contentPixelOffset (scroll, perUnit)) / perUnit)
                           : scroll;
            };
            const juce::ScopedValueSetter<float> sx (scrollX, snapped (scrollX, getPixelsPerBeat()));
            const juce::ScopedValueSetter<float> sy (scrollY, snapped (scrollY, getRowHeight()));
            paintNoteLabels (g);
        }
        else
            paintNotesAndMarks (g);

        vt::roll::paintLiveRecording (g, *this, environment->nowMs());
    }
    paintChopCurves (g);
}

void PianoRollEditor::paintNotesAndMarks (juce::Graphics& g)
{
    const auto grid = getGridBounds();
    const double firstBeat = xToBeat (grid.getX());
    const double lastBeat = xToBeat (grid.getRight());
    const float rowH = getRowHeight();
    const float ppb = getPixelsPerBeat();

    // Within a cached paint the notes are known by time: a tile walks the few that reach it.
    std::vector<size_t> picks;
    const bool picking = layerCachesEnabled && ppb > 0.0f && std::isfinite (ppb);
    if (picking)
    {
        if (! noteTimeIndexBuilt || noteTimeIndexFor != noteLayerCache.generation() || noteTimeIndex.size() != notes.size())
        {
            noteTimeIndex.build (notes);
            // Selected notes are always walked: a chopped one's handles may lie far outside.
            selectedNoteIndices.clear();
            for (size_t i = 0; i < notes.size(); ++i)
                if (isNoteSelected (notes[i].id))
                    selectedNoteIndices.push_back (i);
            noteTimeIndexFor = noteLayerCache.generation();
            noteTimeIndexBuilt = true;
        }
        // Marks reach past a note's ends by less than this (points with their labels, knobs).
        const double margin = (64.0 + std::max (0.0f, pitchPointSize)) / ppb;
        noteTimeIndex.query (firstBeat - margin, lastBeat + margin, picks);
        if (! selectedNoteIndices.empty())
        {
            picks.insert (picks.end(), selectedNoteIndices.begin(), selectedNoteIndices.end());
            std::sort (picks.begin(), picks.end());
            picks.erase (std::unique (picks.begin(), picks.end()), picks.end());
        }
    }
    const juce::ScopedValueSetter<const std::vector<size_t>*> picked (notesPicked, picking ? &picks : notesPicked);
    const auto visible = [&] (const NoteData& n) { return n.start <= lastBeat && n.start + n.len >= firstBeat; };

    if (! cleanView)
    {
        // Dashed baseline: the unbent pitch from the first pitch point to the note's end.
        g.setColour (juce::Colour (0xff334155).withAlpha (0.65f));
        for (const auto& n : notesToPaint())
        {
            if (n.ghosted || ! hasPitchPoints (n) || ! visible (n))
                continue;
            const float x = beatToX (n.start);
            const float xs = ppb * static_cast<float> (n.len) * static_cast<float> (n.PP.front().t);
            const float rest = ppb * static_cast<float> (n.len) - xs;
            const float y = static_cast<float> (static_cast<int> (pitchToY (n.nn) + rowH * 0.5f));
            // Dashes start at the first one that can be seen.
            const float skip = std::max (0.0f, std::floor ((grid.getX() - (x + xs)) / 8.0f) * 8.0f);
            for (float d = skip; rest > d && x + xs + d <= grid.getRight(); d += 8.0f)
                g.fillRect (juce::Rectangle<float> (x + xs + d, y, std::min (rest, d + 4.0f) - d, 1.0f));
        }
    }

    if (notePaint.pitchWheelOutput
        && std::any_of (notes.begin(), notes.end(), [] (const NoteData& n) { return ! n.ghosted && hasPitchPoints (n); }))
    {
        // The lead note of every beat comes from a timeline built once per change of the notes.
        leadNoteTimeline.get (notes, notesRevision());
        leadTimelineCurrent = true;
        for (const auto& n : notesToPaint())
            if (! n.ghosted)
                paintPitchWheelOverlay (g, n, notes);
        leadTimelineCurrent = false;
    }

    // Unselected notes first, then the selected ones over them.
    for (const bool selectedPass : { false, true })
        for (const auto& n : notesToPaint())
        {
            const bool selected = isNoteSelected (n.id);
            // A chopped note's pieces lie within it; only its handles (selected) reach beyond.
            if (selected == selectedPass && (visible (n) || (n.chopOn && selected)))
                paintNote (g, n, selected);
        }

    vt::roll::paintSegmentHighlights (g, *this);
    vt::roll::paintPitchPoints (g, *this);
    vt::roll::paintEndKnobs (g, *this);
    vt::roll::paintLfoPreview (g, *this);
}

void PianoRollEditor::paintChopCurves (juce::Graphics& g)
{
    // Chop curves show over the whole grid, dashed over the chopped range.
    const auto grid = getGridBounds();
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (juce::Rectangle<float> (static_cast<float> (keyboardWidth), static_cast<float> (gridTop),
                                                static_cast<float> (getWidth() - keyboardWidth),
                                                static_cast<float> (getHeight()) - static_cast<float> (gridTop) - getExprPanelTotalHeight())
                            .toNearestInt());
    const float ppb = getPixelsPerBeat();
    const float rowH = getRowHeight();
    for (const auto& n : notes)
    {
        if (! n.chopOn || ! hasPitchPoints (n))
            continue;
        const float x = beatToX (n.start);
        const float w = ppb * static_cast<float> (n.len);
        const double span = n.Chop.re - n.Chop.rs;
        const float a = x + w * static_cast<float> (n.Chop.rs), b = a + w * static_cast<float> (span);
        if (b < grid.getX() || a > grid.getRight() || ! (span > 0.0))
            continue;
        // Sampled over the visible stretch only.
        const float v0 = std::max (a, grid.getX()), v1 = std::min (b, grid.getRight());
        const int count = std::max (16, static_cast<int> ((v1 - v0) * 0.25f));
        const float cy = pitchToY (n.nn) + rowH / 2;
        juce::Path curve;
        for (int i = 0; i <= count; ++i)
        {
            const float px = v0 + (v1 - v0) * static_cast<float> (i) / static_cast<float> (count);
            const double t = n.Chop.rs + span * (px - a) / (b - a);
            const juce::Point<float> p (px, cy - rowH * static_cast<float> (evaluatePitchCurve (n.PP, t)));
            i == 0 ? curve.startNewSubPath (p) : curve.lineTo (p);
        }
        const float dashes[] = { 4.0f, 3.0f };
        juce::Path dashed;
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, curve, dashes, 2);
        g.setColour (juce::Colour (0x40fbbf24));
        vt::roll::fillPathNarrow (g, dashed);
    }
}
