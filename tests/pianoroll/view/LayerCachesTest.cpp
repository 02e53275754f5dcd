#include "ChromeTestSupport.h"
#include "services/SkinManager.h"
#include "pianoroll/RollTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** The largest difference of any channel of any pixel. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }
    return worst;
}

NoteData curvedNote (int id, int pitch, double start)
{
    NoteData n;
    n.id = id;
    n.nn = pitch;
    n.start = start;
    n.len = 3.0;
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 2.0), PitchPoint (1.0, 1.0) };
    return n;
}
} // namespace

/** A paint that cannot reuse anything. */
juce::Image freshPaint (PianoRollEditor& roll)
{
    roll.noteLayerCache.invalidate();
    roll.gridTiles.invalidate();
    return vt::test::paintToImage (roll, 1000, 650);
}

juce::Image paintOnce (PianoRollEditor& roll) { return vt::test::paintToImage (roll, 1000, 650); }

/** A sketch with what the tiles must get right: long labelled notes, bends, a chopped note,
    an LFO, notes across tile edges. */
std::vector<NoteData> busySketch()
{
    std::vector<NoteData> notes;
    for (int i = 0; i < 60; ++i)
    {
        auto n = curvedNote (i + 1, 52 + i % 17, i * 0.75);
        n.len = 1.0 + (i % 5);
        n.PP = { PitchPoint (0.3, 0.0), PitchPoint (0.6, (i % 3) - 1.0), PitchPoint (1.0, 0.5) };
        if (i % 6 == 2)
        {
            n.chopOn = true;
            n.Chop.rs = 0.2;
            n.Chop.re = 0.8;
            n.Chop.CSlice = { 0.0, 0.5, 1.0 };
            n.Chop.gap = 0.3;
        }
        if (i % 6 == 4)
        {
            LfoSegment lfo;
            lfo.t0 = 0.4;
            lfo.t1 = 0.9;
            for (int k = 0; k <= 8; ++k)
                lfo.GP.emplace_back (0.4 + 0.5 * k / 8.0, (k % 2) ? 0.5 : -0.5);
            n.LFO.push_back (lfo);
        }
        notes.push_back (n);
    }
    return notes;
}

// Pictures are blended once instead of shape by shape: channels may differ by rounding.
constexpr int rounding = 8;

TEST (LayerCaches, AReusedPictureLooksLikeAFreshPaint)
{
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;
    f.store.replaceNotes ({ curvedNote (1, 60, 2.0), curvedNote (2, 64, 4.0), curvedNote (3, 57, 7.0) });
    f.roll.selectedNoteIds = { 2 };
    f.roll.selectedPoints = { { 2, 1 } };
    const auto fresh = freshPaint (f.roll);
    paintOnce (f.roll); // held still: the pictures are made
    EXPECT_LE (largestDifference (fresh, paintOnce (f.roll)), rounding);
}

TEST (LayerCaches, EditsSelectionAndViewChangesShowAtOnce)
{
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;
    f.store.replaceNotes ({ curvedNote (1, 60, 2.0) });
    const auto settle = [&f] {
        for (int i = 0; i < 3; ++i)
            paintOnce (f.roll);
    };
    // The first paint after a change must already show it: compare it with a paint that
    // reuses nothing.
    const auto showsAtOnce = [&f] {
        const auto first = paintOnce (f.roll);
        return largestDifference (first, freshPaint (f.roll));
    };

    settle();
    auto moved = f.store.getNotes();
    moved[0].start = 5.0;
    f.store.replaceNotes (moved);
    EXPECT_LE (showsAtOnce(), rounding) << "a store edit";

    settle();
    f.roll.editRollNotes ([] (std::vector<NoteData>& notes) { notes[0].PP[1].value = -3.0; });
    EXPECT_LE (showsAtOnce(), rounding) << "an edit of the roll's copy in place";

    settle();
    f.roll.selectedNoteIds = { 1 };
    f.roll.activeNoteId = 1;
    EXPECT_LE (showsAtOnce(), rounding) << "a selection";

    settle();
    f.roll.selectedPoints = { { 1, 1 } };
    EXPECT_LE (showsAtOnce(), rounding) << "a point selection";

    settle();
    f.roll.hidePoints = true;
    EXPECT_LE (showsAtOnce(), rounding) << "a display switch";

    settle();
    f.roll.scaleHighlightOn = true;
    EXPECT_LE (showsAtOnce(), rounding) << "the scale highlight (grid)";

    settle();
    f.roll.scrollX += 1.5f;
    f.roll.scrollY += 2.0f;
    EXPECT_LE (showsAtOnce(), rounding) << "a scroll";
}

// A view that moves on every frame reuses tiles made at other views: each frame must show
// exactly what a paint that reuses nothing shows there, at any zoom, whether the notes are
// baked into the grid's tiles (nothing shows between the two layers) or kept apart (the loop
// end marker's shade lies over the grid).
TEST (LayerCaches, AScrolledFrameIsTheFreshPaintOfItsView)
{
    struct Case
    {
        const char* name;
        float zoomX;
        bool markerInView;
    };
    for (const auto& c : { Case { "default zoom", 2.0f, false }, Case { "widest zoom", 200.0f, false },
                           Case { "notes apart from the grid", 2.0f, true }, Case { "apart, widest zoom", 200.0f, true } })
    {
        vt::test::RollFixture f;
        f.roll.helpOverlayOpen = false;
        f.store.replaceNotes (busySketch());
        f.roll.zoomX = c.zoomX;
        f.roll.scrollX = 3.0f;
        f.roll.scrollY = 50.3f;
        f.roll.selectedNoteIds = { 5 };
        f.roll.loopMarkerDisabled = ! c.markerInView;
        if (c.markerInView)
        {
            f.roll.loopEndManual = true;
            f.roll.loopEndBeat = 0.5; // the shade after it covers the whole grid
        }
        paintOnce (f.roll);
        for (int frame = 0; frame < 12; ++frame)
        {
            f.roll.scrollX += c.zoomX > 100.0f ? 0.013f : 0.37f;
            f.roll.scrollY += frame % 3 == 0 ? 0.45f : 0.0f;
            f.roll.playheadBeat = 3.0 + frame;
            const auto scrolled = paintOnce (f.roll);
            EXPECT_EQ (largestDifference (scrolled, freshPaint (f.roll)), 0) << c.name << ", frame " << frame;
        }
    }
}

TEST (LayerCaches, ScrollingPaintsOnlyTheTilesThatComeIntoSight)
{
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;
    f.store.replaceNotes (busySketch());
    f.roll.loopMarkerDisabled = false; // notes in tiles of their own
    f.roll.loopEndManual = true;
    f.roll.loopEndBeat = 1.0;
    paintOnce (f.roll);
    const auto gridBefore = f.roll.gridTiles.tilesPainted();
    const auto notesBefore = f.roll.noteLayerCache.tiles().tilesPainted();
    // Less than a tile to the right: at most one new column of tiles per layer.
    f.roll.scrollX += 40.0f / f.roll.getPixelsPerBeat();
    paintOnce (f.roll);
    const auto rows = f.roll.getGridBounds().getHeight() / vt::roll::TiledLayerCache::tileHeight + 2;
    EXPECT_LE (f.roll.gridTiles.tilesPainted() - gridBefore, rows);
    EXPECT_LE (f.roll.noteLayerCache.tiles().tilesPainted() - notesBefore, rows);
    // Scrolling back needs nothing new.
    f.roll.scrollX -= 40.0f / f.roll.getPixelsPerBeat();
    const auto gridHeld = f.roll.gridTiles.tilesPainted();
    paintOnce (f.roll);
    EXPECT_EQ (f.roll.gridTiles.tilesPainted(), gridHeld);
}

TEST (LayerCaches, AnEditAfterScrollingShowsAtOnce)
{
    for (const bool notesApart : { false, true })
    {
        vt::test::RollFixture f;
        f.roll.helpOverlayOpen = false;
        f.store.replaceNotes (busySketch());
        f.roll.loopMarkerDisabled = ! notesApart;
        f.roll.loopEndManual = notesApart;
        f.roll.loopEndBeat = 1.0;
        paintOnce (f.roll);
        for (int i = 0; i < 3; ++i)
        {
            f.roll.scrollX += 0.3f;
            paintOnce (f.roll);
        }
        const auto before = paintOnce (f.roll);
        auto edited = f.store.getNotes();
        for (auto& n : edited)
            if (n.id == 8)
                n.nn += 2;
        f.store.replaceNotes (edited);
        const auto after = paintOnce (f.roll);
        EXPECT_GT (largestDifference (before, after), 100) << "the edit shows";
        EXPECT_EQ (largestDifference (after, freshPaint (f.roll)), 0) << (notesApart ? "notes apart" : "notes in grid tiles");
    }
}

// Tiles that leave the view give their pictures to tiles coming into sight. After the view
// has moved several screens on, an edit and the way back, the grid is the one a roll that
// never painted before shows there: with the notes baked into the grid's tiles or kept apart,
// and under a translucent background, through which a picture's earlier content would show.
TEST (LayerCaches, ReusedPicturesShowNothingStale)
{
    struct Case
    {
        const char* name;
        bool notesApart;
        std::uint32_t background; ///< 0: the skin's own
    };
    auto& skins = SkinManager::getInstance();
    const auto skinBefore = skins.createXml();
    for (const auto& c : { Case { "notes in grid tiles", false, 0 }, Case { "notes apart", true, 0 },
                           Case { "translucent background", false, 0x80304050 } })
    {
        if (c.background != 0)
        {
            skins.copySkinToCustom (0);
            skins.setCustomColour (0, c.background);
            skins.setCurrentIndex (skins.getCustomIndex());
        }
        const auto setUp = [&c] (vt::test::RollFixture& f, const std::vector<NoteData>& notes) {
            f.roll.helpOverlayOpen = false;
            f.store.replaceNotes (notes);
            f.roll.loopMarkerDisabled = ! c.notesApart;
            f.roll.loopEndManual = c.notesApart;
            f.roll.loopEndBeat = 1.0;
            f.roll.scrollX = 3.0f;
        };
        vt::test::RollFixture f;
        setUp (f, busySketch());
        const auto before = paintOnce (f.roll);
        const float screen = 900.0f / f.roll.getPixelsPerBeat();
        for (int i = 0; i < 24; ++i)
        {
            f.roll.scrollX += screen;
            paintOnce (f.roll);
        }
        auto edited = f.store.getNotes();
        for (auto& n : edited)
            if (n.id == 8)
                n.nn += 2;
        f.store.replaceNotes (edited);
        paintOnce (f.roll);
        f.roll.scrollX = 3.0f;
        const auto back = paintOnce (f.roll);

        vt::test::RollFixture fresh;
        setUp (fresh, edited);
        // The grid only: the navigator's map has grown with the distance travelled.
        const auto grid = f.roll.getGridBounds().toNearestInt();
        EXPECT_GT (largestDifference (before.getClippedImage (grid), back.getClippedImage (grid)), 100) << c.name << ": the edit shows";
        EXPECT_EQ (largestDifference (back.getClippedImage (grid), paintOnce (fresh.roll).getClippedImage (grid)), 0) << c.name;
    }
    skins.restoreFromXml (*skinBefore);
    skins.setCustomName ("Custom");
}

// The notes and grid drawn from their pictures look as the painters draw them directly,
// whatever colour the Graphics holds when the roll starts to paint: pictures are drawn at
// the current colour's opacity, and a translucent colour left behind once faded every note.
TEST (LayerCaches, PicturesLookLikeTheLayersPaintedDirectly)
{
    for (const float zoomX : { 2.0f, 200.0f })
    {
        vt::test::RollFixture f;
        f.roll.helpOverlayOpen = false;
        f.store.replaceNotes (busySketch());
        f.roll.zoomX = zoomX;
        f.roll.scrollX = 3.0f;
        f.roll.scrollY = 50.3f;
        f.roll.selectedNoteIds = { 5, 9 };
        f.roll.selectedPoints = { { 5, 1 } };
        f.roll.activeNoteId = 5;
        const auto paintWith = [&f] (juce::Colour held) {
            juce::Image image (juce::Image::ARGB, 1000, 650, true);
            juce::Graphics g (image);
            g.setColour (held);
            f.roll.paintEntireComponent (g, false);
            return image;
        };
        const auto grid = f.roll.getGridBounds().toNearestInt();

        // Notes baked into the grid's pictures.
        const auto opaque = paintWith (juce::Colours::black);
        EXPECT_EQ (largestDifference (opaque, paintWith (juce::Colours::white.withAlpha (0.1f))), 0) << zoomX;

        // Notes in pictures of their own (a hook keeps every other layer out), against the
        // two layers painted directly.
        f.roll.layerHook = [] (juce::Graphics&, RollLayer layer) { return layer != RollLayer::grid && layer != RollLayer::notes; };
        const auto cached = paintWith (juce::Colours::white.withAlpha (0.1f));
        f.roll.layerHook = nullptr;
        const auto direct = vt::test::paintLayers (f.roll, { RollLayer::grid, RollLayer::notes });
        EXPECT_LE (largestDifference (cached.getClippedImage (grid), direct.getClippedImage (grid)), rounding) << zoomX;
    }
}
