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
    roll.gridImageCache.invalidate();
    return vt::test::paintToImage (roll, 1000, 650);
}

juce::Image paintOnce (PianoRollEditor& roll) { return vt::test::paintToImage (roll, 1000, 650); }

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
