/*
 * Checks the roll's background: the fade of grid lines with zoom, row colours, the shading before
 * the start bar and the predictor's tint. The fade functions are tested as plain numbers; the rest
 * is painted whole and sampled at single pixels. Most tests compare a sample with a plain spot or
 * an earlier picture, so they hold for different row colours. State is set first, then painted,
 * then sampled through the same layout.
 */
#include "pianoroll/RollTestSupport.h"
#include "services/SkinManager.h"
#include "pianoroll/view/RollColours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Closes the help overlay and the navigator so that neither can cover a sampled pixel, then
// refreshes the layout to match.
struct GridFixture : vt::test::RollFixture
{
    GridFixture()
    {
        roll.helpOverlayOpen = false;
        roll.navigatorShown = false;
        roll.updateLayoutMetrics();
    }

    juce::Image paint() { return vt::test::paintToImage (roll, 1000, 650); }

    /** The middle of a pitch's row at a beat. */
    juce::Point<int> at (double beat, int pitch) const
    {
        // Uses the roll's current zoom and layout, so a point must be worked out again after
        // either changes. The row's middle keeps the sample off the row's edges.
        return { static_cast<int> (roll.beatToX (beat)), static_cast<int> (roll.pitchToY (pitch) + roll.getRowHeight() * 0.5f) };
    }

    juce::Colour pixel (const juce::Image& image, double beat, int pitch) const
    {
        const auto p = at (beat, pitch);
        return image.getPixelAt (p.x, p.y);
    }
};
} // namespace

TEST (GridPainter, LinesFadeInWithTheZoom)
{
    EXPECT_EQ (vt::roll::gridBarFade (4.9f), 0.0f);
    // Bar lines fade in from 5 to 10 px per beat: (7.5 - 5) / 5 = 0.5. Beat lines do so from 12 to
    // 20: (16 - 12) / 8 = 0.5.
    EXPECT_FLOAT_EQ (vt::roll::gridBarFade (7.5f), 0.5f);
    EXPECT_EQ (vt::roll::gridBarFade (10.0f), 1.0f);
    EXPECT_EQ (vt::roll::gridBeatFade (12.0f), 0.0f);
    EXPECT_FLOAT_EQ (vt::roll::gridBeatFade (16.0f), 0.5f);
    EXPECT_EQ (vt::roll::gridBeatFade (20.0f), 1.0f);
    EXPECT_EQ (vt::roll::gridSubBeatAlpha (1, 30.0f), 0.0f);
    // Level 1 is still 0 at exactly 30 px, then starts from a base of 0.08 and not from 0: one
    // pixel further it is 0.08 + 0.32 / 30, about 0.091. Levels 2 and 4 likewise give 0 at exactly
    // 60 and 240.
    EXPECT_NEAR (vt::roll::gridSubBeatAlpha (1, 31.0f), 0.08f + 0.32f / 30.0f, 1.0e-6f);
    EXPECT_EQ (vt::roll::gridSubBeatAlpha (2, 60.0f), 0.0f);
    EXPECT_GT (vt::roll::gridSubBeatAlpha (2, 61.0f), 0.0f);
    EXPECT_GT (vt::roll::gridSubBeatAlpha (3, 121.0f), 0.0f);
    EXPECT_GT (vt::roll::gridSubBeatAlpha (4, 241.0f), 0.0f);
    EXPECT_EQ (vt::roll::gridSubBeatAlpha (4, 240.0f), 0.0f);
}

TEST (GridPainter, BelowFivePixelsPerBeatOnlyFourBarLinesRemain)
{
    GridFixture f;
    f.roll.zoomX = 0.25f; // the timeline grows with the view; the span stays 256 beats
    const auto image = f.paint();
    // An ASSERT, because the pixel checks below mean nothing if the zoom did not bring the scale
    // under 5 px.
    ASSERT_LT (f.roll.getPixelsPerBeat(), 5.0f);
    const int y = f.at (0.0, 60).y;
    const auto plain = image.getPixelAt (static_cast<int> (f.roll.beatToX (6.5)), y);
    EXPECT_EQ (image.getPixelAt (static_cast<int> (f.roll.beatToX (4.0)), y), plain) << "no bar line";
    EXPECT_NE (image.getPixelAt (static_cast<int> (f.roll.beatToX (16.0)), y), plain) << "four-bar line";
}

TEST (GridPainter, BeatLinesAppearWhenZoomedIn)
{
    GridFixture f;
    f.roll.zoomX = 2.0f; // 30 px per beat
    const auto image = f.paint();
    const int y = f.at (0.0, 60).y;
    // Half a beat is 15 px here; the extra 3 px keep the reference off the half-beat position as
    // well as off both beat lines.
    const auto plain = image.getPixelAt (static_cast<int> (f.roll.beatToX (2.5)) + 3, y);
    EXPECT_NE (image.getPixelAt (static_cast<int> (f.roll.beatToX (1.0)), y), plain);
}

TEST (GridPainter, RowsFollowTheDivisionAndTheScale)
{
    GridFixture f;
    // Beat 2.0 lies on a beat line, so the lines are switched off to leave the bare row colour
    // under the sample.
    f.roll.gridVisible = false;
    auto image = f.paint();
    EXPECT_NE (f.pixel (image, 2.0, 61), f.pixel (image, 2.0, 60)) << "C# is a black row with 12 divisions";

    f.roll.pitchDivision = 24;
    image = f.paint();
    EXPECT_EQ (f.pixel (image, 2.0, 61), f.pixel (image, 2.0, 60)) << "every step is even with 24";

    f.roll.pitchDivision = 12;
    f.roll.setScaleHighlight (true, 0, 0);
    image = f.paint();
    EXPECT_EQ (f.pixel (image, 2.0, 61).getARGB(), 0xff0c1018u) << "out of the scale";
    EXPECT_NE (f.pixel (image, 2.0, 62).getARGB(), 0xff0c1018u);
}

TEST (GridPainter, StartBarShadesTheTimeBeforeIt)
{
    GridFixture f;
    f.roll.gridVisible = false;
    const auto before = f.paint();
    // Bars count from 1 with four beats each: (2.5 - 1) x 4 = beat 6. The samples at 5.5 and 6.5
    // lie half a beat to either side.
    f.roll.loopStartBar = 2.5;
    const auto after = f.paint();
    EXPECT_NE (f.pixel (after, 5.5, 60), f.pixel (before, 5.5, 60)) << "beats 0..6 shaded";
    EXPECT_EQ (f.pixel (after, 6.5, 60), f.pixel (before, 6.5, 60));
}

TEST (GridPainter, PredictorTintsRowsByHowWellTheyFitTheActiveNote)
{
    GridFixture f;
    f.roll.gridVisible = false;
    // The note ends at beat 1 and the samples are taken at beat 8, so its body does not cover
    // them.
    const int id = f.store.addNote (60, 0.0, 1.0);
    f.roll.syncFromStore();
    const auto plain = f.paint();
    const juce::Colour accent (SkinManager::getInstance().getCurrentSkin().accent);
    // A row of the plain picture with the tint of alpha round (255 x weight x k) laid over it.
    const auto tinted = [&] (juce::Point<int> at, float weight, std::initializer_list<float> ks, juce::Colour colour = {}) {
        juce::Image one (juce::Image::ARGB, 1, 1, true);
        one.setPixelAt (0, 0, plain.getPixelAt (at.x, at.y));
        juce::Graphics g (one);
        for (const float k : ks)
        {
            const auto alpha = static_cast<juce::uint8> (std::lround (255.0f * std::clamp (weight * k, 0.0f, 1.0f)));
            g.setColour ((colour.isTransparent() ? accent : colour).withAlpha (alpha));
            g.fillRect (0, 0, 1, 1);
        }
        return one.getPixelAt (0, 0);
    };
    // Allows one step per channel for rounding in the blend; alpha is not compared.
    const auto near = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1 && std::abs (a.getBlue() - b.getBlue()) <= 1;
    };

    f.roll.scalePredictor = true;
    EXPECT_EQ (f.paint().getPixelAt (f.at (8.0, 67).x, f.at (8.0, 67).y), plain.getPixelAt (f.at (8.0, 67).x, f.at (8.0, 67).y))
        << "no tint without an active note";
    f.roll.activeNoteId = id;
    auto image = f.paint();
    // The unison, the fifth, the tritone and the major seventh above C.
    for (const auto& [pitch, weight] : { std::pair { 72, 1.0f }, { 67, 0.9f }, { 66, 0.08f }, { 71, 0.15f } })
    {
        const auto at = f.at (8.0, pitch);
        EXPECT_TRUE (near (image.getPixelAt (at.x, at.y), tinted (at, weight, { 0.15f })))
            << pitch << ": " << image.getPixelAt (at.x, at.y).toDisplayString (true) << " wanted " << tinted (at, weight, { 0.15f }).toDisplayString (true);
        // The 3-px strip at the grid's left edge takes the row's tint and its own, at half the weight.
        const juce::Point<int> strip { f.roll.keyboardWidth + 1, at.y };
        EXPECT_TRUE (near (image.getPixelAt (strip.x, strip.y), tinted (strip, weight, { 0.15f, 0.5f })))
            << pitch << ": " << image.getPixelAt (strip.x, strip.y).toDisplayString (true);
    }

    // The note's own colour tints when it has one.
    const juce::Colour red (0xffef4444);
    // Both colours are the same red, so the check does not depend on which of them the tint takes.
    f.store.setNoteColours (id, red.getARGB(), red.getARGB());
    f.roll.syncFromStore();
    image = f.paint();
    EXPECT_TRUE (near (image.getPixelAt (f.at (8.0, 67).x, f.at (8.0, 67).y), tinted (f.at (8.0, 67), 0.9f, { 0.15f }, red)));

    // With the highlight on, rows out of the scale stay untinted.
    f.roll.setScaleHighlight (true, 0, 0);
    image = f.paint();
    // An exact match is needed here: even the tritone's faint tint, alpha 3, would shift the red
    // channel of this dark colour.
    EXPECT_EQ (f.pixel (image, 8.0, 66).getARGB(), 0xff0c1018u);
    EXPECT_NE (f.pixel (image, 8.0, 67).getARGB(), f.pixel (plain, 8.0, 67).getARGB());

    // A deleted active note tints nothing.
    f.roll.setScaleHighlight (false, 0, 0);
    f.store.removeNote (id);
    f.roll.syncFromStore();
    // Set again after the sync, so the id surely names the removed note whatever the sync did to
    // it.
    f.roll.activeNoteId = id;
    image = f.paint();
    EXPECT_EQ (f.pixel (image, 8.0, 67), f.pixel (plain, 8.0, 67));
}
