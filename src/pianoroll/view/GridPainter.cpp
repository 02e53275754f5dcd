#include "pianoroll/PianoRollEditor.h"

#include "services/SkinManager.h"
#include "pianoroll/view/RollColours.h"

#include <array>
#include <cmath>

namespace
{
/** How well each interval above the active note fits (scale predictor). */
constexpr std::array<float, 12> intervalAffinity { 1.0f, 0.1f, 0.35f, 0.65f, 0.7f, 0.8f, 0.08f, 0.9f, 0.4f, 0.5f, 0.3f, 0.15f };

/** The visible part of the grid for one paint. */
struct GridSpan
{
    float left, width, top, height, componentHeight, componentWidth, rowHeight;
    double firstBeat, lastBeat;
    int firstRow, rowEnd, lastRow;
};

void fillLines (juce::Graphics& g, PianoRollEditor& r, const GridSpan& s, const std::vector<double>& fractions)
{
    for (double b = s.firstBeat; b <= s.lastBeat - 1.0; b += 1.0)
        for (const double f : fractions)
        {
            const float x = r.beatToX (b + f);
            if (x < s.left || x > s.componentWidth)
                continue;
            g.fillRect (std::trunc (x), s.top, 1.0f, s.height);
        }
}

std::vector<double> oddFractions (int denominator)
{
    std::vector<double> out;
    for (int k = 1; k < denominator; k += 2)
        out.push_back (static_cast<double> (k) / denominator);
    return out;
}
} // namespace

void PianoRollEditor::paintGrid (juce::Graphics& g)
{
    paintGridPicture (g, gridTiles, true, gridLayerArea());
}

void PianoRollEditor::paintGridPicture (juce::Graphics& g, vt::roll::TiledLayerCache& tiles, bool withNotes, juce::Rectangle<int> within)
{
    const auto area = gridLayerArea().getIntersection (within);
    const auto direct = [&] {
        g.setColour (currentBackgroundColour());
        g.fillRect (area);
        paintGridLayers (g);
    };
    if (! layerCachesEnabled || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return direct();
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const NoteData* active = scalePredictor ? findRollNote (activeNoteId) : nullptr;
    const bool notesJoin = withNotes && notesCanJoinGridTiles();
    if (withNotes)
        notesInGridTiles = notesJoin;
    // Everything the tiles show besides the scroll.
    tiles.setKey ({
        (double) getWidth(), (double) getHeight(), (double) keyboardWidth, (double) gridTop, zoomX, zoomY,
        (double) timelineBeats, (double) timelineLengthThisPaint, getExprPanelTotalHeight(), (double) skin.bg, (double) skin.grid,
        (double) skin.accent, (double) flatBackground, (double) scaleHighlightOn, (double) scaleRoot, (double) scaleIndex,
        (double) pitchDivision, (double) scaleLock, (double) tuningSnapOn, (double) tuningIndex, (double) scalePredictor,
        active != nullptr ? (double) active->nn : -1.0, active != nullptr ? (double) active->customColours : 0.0,
        active != nullptr ? (double) active->colA : 0.0, (double) activeNoteId, (double) gridVisible, (double) gridOpacity,
        (double) tripletGrid, loopStartBar, (double) notesJoin,
        notesJoin ? (double) noteLayerCache.generation() : 0.0,
    });
    // The tiles cover the grid; below it (behind the expression panel) the rows are painted as they are.
    const auto tiled = getGridBounds().getSmallestIntegerContainer().getIntersection (area);
    {
        const juce::Graphics::ScopedSaveState save (g);
        g.excludeClipRegion (tiled);
        if (! g.getClipBounds().isEmpty())
            direct();
    }
    paintTiled (g, tiles, tiled, [this, notesJoin] (juce::Graphics& tile) {
        tile.setColour (currentBackgroundColour());
        tile.fillRect (getGridBounds());
        paintGridLayers (tile);
        if (notesJoin)
        {
            const juce::ScopedValueSetter<bool> apart (labelsApart, true);
            paintNotesAndMarks (tile);
        }
    });
    // The scale stripes mark the grid's left edge, wherever the view is.
    const juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (tiled);
    const juce::ScopedValueSetter<float> sy (scrollY, tiledScrollY());
    paintScaleStripes (g);
}

float PianoRollEditor::tiledScrollY() const noexcept
{
    const double rowH = getRowHeight();
    if (! (rowH > 0.0) || ! std::isfinite (rowH))
        return scrollY;
    return static_cast<float> (static_cast<double> (vt::roll::contentPixelOffset (scrollY, rowH)) / rowH);
}

juce::Rectangle<int> PianoRollEditor::gridLayerArea() const noexcept
{
    return { keyboardWidth, gridTop, std::max (0, getWidth() - keyboardWidth), std::max (0, getHeight() - gridTop) };
}

void PianoRollEditor::paintGridLayers (juce::Graphics& g)
{
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const juce::Colour bg (skin.bg), gridColour (skin.grid), accent (skin.accent);
    const auto bounds = getGridBounds();

    // The span painted: the grid (rows run on below it, behind the expression panel), or
    // while a tile is painted, the tile.
    GridSpan s {};
    s.left = bounds.getX();
    s.width = bounds.getWidth();
    s.top = bounds.getY();
    s.height = bounds.getHeight();
    s.componentHeight = gridBoundsOverride ? bounds.getBottom() : static_cast<float> (getHeight());
    s.componentWidth = bounds.getRight();
    s.rowHeight = getRowHeight();
    s.firstBeat = std::floor (xToBeat (s.left));
    s.lastBeat = std::min (std::trunc (xToBeat (s.componentWidth)) + 1.0,
                           static_cast<double> (layerCachesEnabled ? timelineLengthThisPaint : computeTimelineLength()));
    s.firstRow = std::max (0, static_cast<int> (scrollY));
    s.rowEnd = static_cast<int> ((s.componentHeight - s.top) / s.rowHeight + scrollY);
    s.lastRow = std::min (s.rowEnd + 1, 127);
    if (! (s.rowHeight > 0.0f) || s.width <= 0.0f)
        return;
    // Tiles leave the stripes at the grid's left edge to paintScaleStripes.
    const bool stripes = ! gridBoundsOverride;

    const auto rowTop = [&] (int r) { return s.top + s.rowHeight * (static_cast<float> (r) - scrollY); };
    const auto rowVisible = [&] (int r) { return ! (rowTop (r) + s.rowHeight < s.top || rowTop (r) > s.componentHeight); };
    const auto fillRow = [&] (int r, juce::Colour c) {
        g.setColour (c);
        g.fillRect (s.left, rowTop (r), s.width, s.rowHeight);
    };
    const double firstBlock = std::floor (s.firstBeat / 16.0) * 16.0;

    // 1. Row shading, alternating by 16-beat blocks.
    for (int r = s.firstRow; r <= s.lastRow; ++r)
    {
        if (! rowVisible (r))
            continue;
        const bool black = ! flatBackground && isBlackKeyRow (127 - r);
        for (double b = firstBlock; b <= s.lastBeat; b += 16.0)
        {
            const float x0 = std::max (s.left, beatToX (b));
            const float x1 = std::min (s.componentWidth, beatToX (b + 16.0));
            if (x1 <= x0)
                continue;
            const bool even = static_cast<long long> (b / 16.0) % 2 == 0;
            g.setColour (vt::roll::gridRowColour (bg, black, even));
            g.fillRect (x0, rowTop (r), x1 - x0, s.rowHeight);
        }
    }

    // 2. Scale highlight.
    if (scaleHighlightOn)
        for (int r = s.firstRow; r <= s.lastRow; ++r)
        {
            if (! rowVisible (r))
                continue;
            const int p = 127 - r;
            if (! isPitchInScale (p))
            {
                fillRow (r, juce::Colour (0xff0c1018));
                continue;
            }
            if (stripes)
            {
                g.setColour (accent.withAlpha (static_cast<juce::uint8> (46)));
                g.fillRect (s.left, rowTop (r), 3.0f, s.rowHeight);
            }
            if (p % 12 == scaleRoot)
                fillRow (r, accent.withAlpha (static_cast<juce::uint8> (20)));
        }

    // 3. Scale predictor: how well each row fits the active note.
    if (scalePredictor && activeNoteId >= 0)
    {
        const NoteData* active = nullptr;
        for (const auto& n : notes)
            if (n.id == activeNoteId)
            {
                active = &n;
                break;
            }
        if (active != nullptr && active->nn >= 0)
        {
            const juce::Colour c = active->customColours ? juce::Colour (active->colA) : accent;
            const int q = active->nn % 12;
            for (int r = s.firstRow; r <= s.lastRow; ++r)
            {
                const int p = 127 - r;
                if (! rowVisible (r) || (scaleHighlightOn && ! isPitchInScale (p)))
                    continue;
                const float f = intervalAffinity[static_cast<size_t> ((p % 12 - q + 12) % 12)];
                fillRow (r, c.withAlpha (f * 0.15f));
                if (! stripes)
                    continue;
                g.setColour (c.withAlpha (f * 0.5f));
                g.fillRect (s.left, rowTop (r), 3.0f, s.rowHeight);
            }
        }
    }

    if (gridVisible)
    {
        // 4. Row lines.
        g.setColour (gridColour.withMultipliedAlpha (gridOpacity));
        for (int r = s.firstRow; r <= std::min (s.rowEnd + 2, 128); ++r)
        {
            const float y = rowTop (r);
            if (y >= s.top && y <= s.componentHeight)
                g.fillRect (s.left, std::trunc (y), s.width, 1.0f);
        }

        // 5. Every other 16-beat block tinted.
        const bool light = vt::roll::isLightSkin (bg);
        const auto tint = light ? juce::Colours::black.withAlpha (0.05f * gridOpacity)
                                : juce::Colours::white.withAlpha (0.025f * gridOpacity);
        for (auto k = static_cast<long long> (std::floor (s.firstBeat / 16.0)); k <= static_cast<long long> (std::floor (s.lastBeat / 16.0)); ++k)
        {
            if (k % 2 == 0)
                continue;
            const float x0 = std::max (s.left, beatToX (16.0 * static_cast<double> (k)));
            const float x1 = std::min (s.componentWidth, beatToX (16.0 * static_cast<double> (k) + 16.0));
            if (x1 > x0)
            {
                g.setColour (tint);
                g.fillRect (x0, s.top, x1 - x0, s.height);
            }
        }

        // 6. Four-bar, bar and beat lines, fading in with the zoom.
        const float ppb = getPixelsPerBeat();
        const float barFade = vt::roll::gridBarFade (ppb);
        const float beatFade = vt::roll::gridBeatFade (ppb);
        for (double b = s.firstBeat; b <= s.lastBeat; b += 1.0)
        {
            const float x = beatToX (b);
            if (x < s.left || x > s.componentWidth)
                continue;
            const auto beat = static_cast<long long> (b);
            if (beat % 16 == 0)
            {
                g.setColour (gridColour.brighter (0.35f).brighter (0.25f).withMultipliedAlpha (gridOpacity));
                g.fillRect (x - 0.5f, s.top, 2.5f, s.height);
            }
            else if (beat % 4 == 0)
            {
                if (barFade <= 0.01f)
                    continue;
                g.setColour (gridColour.brighter (0.35f).withMultipliedAlpha (barFade * gridOpacity));
                g.fillRect (x - 0.25f, s.top, 1.5f, s.height);
            }
            else if (beatFade > 0.01f)
            {
                g.setColour (gridColour.brighter (0.15f).withMultipliedAlpha (gridOpacity * 0.85f * beatFade));
                g.fillRect (std::trunc (x), s.top, 1.0f, s.height);
            }
        }

        // 7. Sub-beat levels: each adds only the fractions the coarser ones leave out.
        const std::array<std::vector<double>, 4> quad { std::vector<double> { 0.25, 0.5, 0.75 }, oddFractions (8),
                                                        oddFractions (16), oddFractions (32) };
        const std::array<std::vector<double>, 4> triplet { std::vector<double> { 1.0 / 3.0, 2.0 / 3.0 }, oddFractions (6),
                                                           oddFractions (12), oddFractions (24) };
        for (int level = 1; level <= 4; ++level)
        {
            const float a = vt::roll::gridSubBeatAlpha (level, ppb);
            if (a <= 0.0f)
                break;
            const auto colour = level == 1 ? vt::roll::laneGridColour (gridColour) : gridColour;
            g.setColour (colour.withAlpha (a * gridOpacity));
            fillLines (g, *this, s, (tripletGrid ? triplet : quad)[static_cast<size_t> (level - 1)]);
        }
    }

    // 8. The time before the playback start bar.
    const double startBeat = (loopStartBar - 1.0) * 4.0;
    if (startBeat > 0.0)
    {
        const float x0 = std::max (s.left, beatToX (0.0));
        const float x1 = beatToX (startBeat);
        if (x1 > x0)
        {
            g.setColour (juce::Colour (0x50000000));
            g.fillRect (x0, s.top, x1 - x0, s.height);
        }
    }
}

void PianoRollEditor::paintScaleStripes (juce::Graphics& g)
{
    const bool predictor = scalePredictor && activeNoteId >= 0;
    if (! scaleHighlightOn && ! predictor)
        return;
    const float rowH = getRowHeight();
    if (! (rowH > 0.0f))
        return;
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const juce::Colour accent (skin.accent);
    const auto left = static_cast<float> (keyboardWidth);
    const auto top = static_cast<float> (gridTop), bottom = static_cast<float> (getHeight());
    const NoteData* active = predictor ? findRollNote (activeNoteId) : nullptr;
    const int lastRow = std::min (static_cast<int> ((bottom - top) / rowH + scrollY) + 1, 127);
    for (int r = std::max (0, static_cast<int> (scrollY)); r <= lastRow; ++r)
    {
        const float y = top + rowH * (static_cast<float> (r) - scrollY);
        if (y + rowH < top || y > bottom)
            continue;
        const int p = 127 - r;
        const bool inScale = ! scaleHighlightOn || isPitchInScale (p);
        if (scaleHighlightOn && inScale)
        {
            g.setColour (accent.withAlpha (static_cast<juce::uint8> (46)));
            g.fillRect (left, y, 3.0f, rowH);
        }
        if (active != nullptr && active->nn >= 0 && inScale)
        {
            const juce::Colour c = active->customColours ? juce::Colour (active->colA) : accent;
            const float f = intervalAffinity[static_cast<size_t> ((p % 12 - active->nn % 12 + 12) % 12)];
            g.setColour (c.withAlpha (f * 0.5f));
            g.fillRect (left, y, 3.0f, rowH);
        }
    }
}
