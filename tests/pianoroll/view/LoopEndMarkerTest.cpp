/*
 * Checks where the loop's end marker stands and how strongly it is drawn, by painting the marker's
 * layer alone and comparing pixels with the background colour. The tests combine the flags for a
 * disabled marker and a manual end with the beat of that end. The beats themselves are checked
 * through the getters without painting, including the automatic end that follows the notes.
 */
#include "pianoroll/view/ChromeTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct MarkerFixture : vt::test::RollFixture
{
    MarkerFixture()
    {
        roll.helpOverlayOpen = false;
        // The fixed pixel positions in the tests rely on this size, such as the 650 in the
        // expanded panel test.
        roll.setSize (1000, 650);
        roll.syncFromStore(); // notes set by a test stay until the store changes
    }
    juce::Image paint() { return vt::test::paintLayers (roll, { RollLayer::loopEndMarker }); }
    float markerX() const { return roll.beatToX (roll.getLoopMarkerBeat()); }
    /** How far a pixel stands out from the background. */
    int strength (juce::Colour c) const
    {
        // Sum of the channel differences, so a pixel of plain background gives 0.
        const auto bg = roll.currentBackgroundColour();
        return std::abs (c.getRed() - bg.getRed()) + std::abs (c.getGreen() - bg.getGreen()) + std::abs (c.getBlue() - bg.getBlue());
    }
    /** The flag's body, left of its point. */
    juce::Colour flagBody (const juce::Image& image) const
    {
        return image.getPixelAt (static_cast<int> (markerX() - 3.0f), roll.gridTop - 18);
    }
};
} // namespace

TEST (LoopEndMarker, DisabledMarkerStandsWhereItWouldAndShadesNothing)
{
    MarkerFixture f;
    f.roll.loopMarkerDisabled = true;
    f.roll.loopEndManual = false;
    EXPECT_DOUBLE_EQ (f.roll.getLoopMarkerBeat(), 16.0) << "no notes";

    NoteData n;
    n.start = 9.0;
    n.len = 1.5;
    f.roll.setRollNotes ({ n });
    // The note ends at 9 + 1.5 = 10.5, and the next multiple of four beats is 12.
    EXPECT_DOUBLE_EQ (f.roll.getLoopMarkerBeat(), 12.0) << "the last end rounded up to a bar";
    f.roll.loopEndManual = true;
    f.roll.loopEndBeat = 7.0;
    // A manual end is taken as it is, without rounding to a bar, even while the marker is
    // disabled.
    EXPECT_DOUBLE_EQ (f.roll.getLoopMarkerBeat(), 7.0);
    // Without notes the automatic marker goes back to beat 16, where the enabled one is put below,
    // so both images are probed at the same places.
    f.roll.setRollNotes ({});
    f.roll.loopEndManual = false;

    const auto disabled = f.paint();
    const int probeY = static_cast<int> (f.roll.getGridBounds().getCentreY());
    const int right = static_cast<int> (f.markerX()) + 40;
    EXPECT_EQ (disabled.getPixelAt (right, probeY), f.roll.currentBackgroundColour()) << "no end shading while disabled";
    const auto weakFlag = f.flagBody (disabled);

    f.roll.loopMarkerDisabled = false;
    f.roll.loopEndManual = true;
    f.roll.loopEndBeat = 16.0;
    const auto enabled = f.paint();
    EXPECT_LT (enabled.getPixelAt (right, probeY).getBrightness(), f.roll.currentBackgroundColour().getBrightness());
    // Full strength against 20 % would be a factor of about five; asking for three leaves room for
    // blending and rounding.
    EXPECT_GT (f.strength (f.flagBody (enabled)), 3 * f.strength (weakFlag)) << "a disabled flag is drawn at 20 %";
}

TEST (LoopEndMarker, HoveredAutomaticFlagIsDrawnAtFullStrength)
{
    MarkerFixture f;
    f.roll.loopMarkerDisabled = false;
    f.roll.loopEndManual = false;
    // The marker must stand right of the keyboard, since a marker left of the grid draws no flag
    // to compare.
    ASSERT_GT (f.markerX(), static_cast<float> (f.roll.keyboardWidth));
    const auto idle = f.flagBody (f.paint());
    f.roll.loopMarkerHovered = true;
    const auto hovered = f.flagBody (f.paint());
    EXPECT_GT (f.strength (hovered), f.strength (idle) * 3 / 2);
}

TEST (LoopEndMarker, EndLeftOfTheGridShadesItAllAndDrawsNoFlag)
{
    MarkerFixture f;
    f.roll.loopMarkerDisabled = false;
    f.roll.loopEndManual = true;
    f.roll.loopEndBeat = 4.0;
    // The view now starts at beat 10, so the end at beat 4 is out of sight to the left and the
    // whole visible grid lies after it.
    f.roll.scrollX = 10.0f;
    const auto image = f.paint();
    const auto grid = f.roll.getGridBounds();
    const auto bg = f.roll.currentBackgroundColour();
    EXPECT_LT (image.getPixelAt (f.roll.keyboardWidth + 2, static_cast<int> (grid.getCentreY())).getBrightness(), bg.getBrightness());
    // Not one pixel in the full width above the grid may differ from the background.
    EXPECT_EQ (vt::test::countPixels (image, { 0.0f, 0.0f, 1000.0f, static_cast<float> (f.roll.gridTop) },
                                      [bg] (juce::Colour c) { return c != bg; }), 0);
}

TEST (LoopEndMarker, ExpandedPanelShortensShadingAndLine)
{
    MarkerFixture f;
    f.roll.loopMarkerDisabled = false;
    f.roll.loopEndManual = true;
    f.roll.loopEndBeat = 8.0;
    const int x = static_cast<int> (f.markerX()) + 30;
    const int y = 650 - 34 - 60; // inside the expanded panel's lanes
    EXPECT_NE (f.paint().getPixelAt (x, y), f.roll.currentBackgroundColour());
    f.roll.exprPanelExpanded = true;
    // Only the marker's layer is painted, so the panel itself is not in the image and the pixel
    // shows plain background once the shading stops above it.
    EXPECT_EQ (f.paint().getPixelAt (x, y), f.roll.currentBackgroundColour());
}

TEST (LoopEndMarker, CueLoopEndIsTheLastNoteEndRoundedUpToABar)
{
    MarkerFixture f;
    f.roll.loopMarkerDisabled = false;
    f.roll.loopEndManual = false;
    EXPECT_DOUBLE_EQ (f.roll.getLoopEndBeat(), 16.0) << "no notes";
    // Each case lists start and length pairs, then the expected end. 4 + 4 = 8 is already on a bar
    // and stays, 8.01 goes up to 12, and the ends -2 and 0 give 0.
    const std::pair<std::vector<std::pair<double, double>>, double> cases[] = {
        { { { 4.0, 4.0 } }, 8.0 }, { { { 4.0, 4.01 } }, 12.0 }, { { { 0.0, 0.5 } }, 4.0 }, { { { -4.0, 2.0 }, { -1.0, 1.0 } }, 0.0 },
    };
    for (const auto& [spans, expected] : cases)
    {
        std::vector<NoteData> notes;
        for (const auto& [start, len] : spans)
        {
            NoteData n;
            n.start = start;
            n.len = len;
            // The size is read before the note is added, so this marks the second note of a case.
            n.ghosted = notes.size() == 1; // ghosts count too
            notes.push_back (n);
        }
        f.roll.setRollNotes (notes);
        EXPECT_DOUBLE_EQ (f.roll.getLoopEndBeat(), expected) << spans.back().first;
    }
    // A manual end of 0 or less is ignored; a positive one wins.
    f.roll.loopEndManual = true;
    f.roll.loopEndBeat = 0.0;
    // The roll still holds the notes of the last case, whose automatic end is 0.
    EXPECT_DOUBLE_EQ (f.roll.getLoopEndBeat(), 0.0);
    f.roll.loopEndBeat = -3.0;
    f.roll.setRollNotes ({ NoteData {} });
    // The manual -3 is passed over, and the end of the default note is rounded up to the first
    // bar.
    EXPECT_DOUBLE_EQ (f.roll.getLoopEndBeat(), 4.0);
    f.roll.loopEndBeat = 6.0;
    EXPECT_DOUBLE_EQ (f.roll.getLoopEndBeat(), 6.0);
}
