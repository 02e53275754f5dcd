#include "pianoroll/RollTestSupport.h"
#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/panels/ImageOverlayPanel.h"
#include "pianoroll/tools/PointerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace vt::roll;

namespace
{
struct ImageFixture : vt::test::PointerFixture
{
    ImageFixture()
    {
        roll.imageOverlay = juce::Image (juce::Image::ARGB, 20, 10, true);
        roll.imageOverlayShown = true;
        paint();
    }
    void paint() { vt::test::paintToImage (roll, 1000, 650); }
    ImagePanelLayout layout() const { return imagePanelLayout (roll); }
    juce::Point<float> on (int slider, float p) const
    {
        const auto l = layout();
        return { l.trackX + l.trackWidth * p, l.sliderHits[static_cast<size_t> (slider)].getCentreY() };
    }
};
} // namespace

TEST (ImagePanelLayout, CentredOnTheGridOrUnderTheScanPanel)
{
    const juce::Rectangle<float> grid (60.0f, 80.0f, 900.0f, 500.0f);
    const auto centred = layoutImagePanel (1000.0f, grid, {});
    // 8 px left of the side action bar's 40 px column.
    EXPECT_EQ (centred.panel, juce::Rectangle<float> (802.0f, grid.getCentreY() - 105.0f, 150.0f, 210.0f));
    const auto under = layoutImagePanel (1000.0f, grid, { 700.0f, 100.0f, 210.0f, 30.0f });
    EXPECT_EQ (under.panel, juce::Rectangle<float> (802.0f, 138.0f, 150.0f, 210.0f));
    // Too near the grid's bottom for the panel under it: above it.
    const auto above = layoutImagePanel (1000.0f, grid, { 700.0f, 400.0f, 210.0f, 30.0f });
    EXPECT_EQ (above.panel, juce::Rectangle<float> (802.0f, 182.0f, 150.0f, 210.0f));
    // The scan panel at its home fills the grid's height: beside it, on its left, centred.
    const juce::Rectangle<float> home (698.0f, 138.0f, 210.0f, 430.0f);
    const auto beside = layoutImagePanel (1000.0f, grid, home);
    EXPECT_EQ (beside.panel, juce::Rectangle<float> (540.0f, grid.getCentreY() - 105.0f, 150.0f, 210.0f));
    EXPECT_FALSE (beside.panel.intersects (home));
    // A grid lower than the panel: its top edge wins.
    const juce::Rectangle<float> low (60.0f, 80.0f, 900.0f, 150.0f);
    EXPECT_FLOAT_EQ (layoutImagePanel (1000.0f, low, { 700.0f, 90.0f, 210.0f, 30.0f }).panel.getY(), 80.0f);
    EXPECT_FLOAT_EQ (layoutImagePanel (1000.0f, low, {}).panel.getY(), 80.0f) << "not over the ruler or the toolbar";
    // A roll narrower than the panel and the side bar: the grid's left edge wins.
    EXPECT_FLOAT_EQ (layoutImagePanel (200.0f, { 60.0f, 80.0f, 140.0f, 500.0f }, {}).panel.getX(), 60.0f);
}

TEST (ImagePanelLayout, StepsLeftOfTheCornerButtonsAndOfTheScanPanelItWouldThenCover)
{
    const juce::Rectangle<float> grid (60.0f, 80.0f, 900.0f, 500.0f);
    const juce::Rectangle<float> button (900.0f, 400.0f, 24.0f, 24.0f), elsewhere (900.0f, 20.0f, 24.0f, 24.0f);
    EXPECT_FLOAT_EQ (layoutImagePanel (1000.0f, grid, {}, { elsewhere }).panel.getX(), 802.0f) << "clear of it: where it stood";
    EXPECT_FLOAT_EQ (layoutImagePanel (1000.0f, grid, {}, { button, {} }).panel.getX(), 742.0f) << "8 px left of the button";
    // A scan panel as tall as the grid, just left of the image panel: stepped clear of the
    // button, the image panel would lie over it, so it goes on past its left edge.
    const juce::Rectangle<float> scan (560.0f, 90.0f, 210.0f, 480.0f);
    EXPECT_FLOAT_EQ (layoutImagePanel (1000.0f, grid, scan).panel.getX(), 802.0f);
    const auto l = layoutImagePanel (1000.0f, grid, scan, { button });
    EXPECT_FLOAT_EQ (l.panel.getX(), 402.0f);
    EXPECT_FLOAT_EQ (l.clearButton.getX(), 408.0f) << "its parts go with it";
    // No room left of them: the grid's left edge wins.
    EXPECT_FLOAT_EQ (layoutImagePanel (1000.0f, grid, {}, { { 100.0f, 300.0f, 860.0f, 24.0f } }).panel.getX(), 60.0f);
}

// With the scan panel at its home the image panel is drawn inside the grid, clear of the scan
// panel, and its buttons answer (it was placed under the scan panel, past the grid's bottom).
TEST (ImagePanel, BesideTheScanPanelInsideTheGridAndWorking)
{
    vt::test::ScannedTone tone;
    ImageFixture f;
    f.roll.audioScan = &tone.scan;
    f.paint();
    const auto scanPanel = f.roll.scanPanelBounds;
    const auto image = f.roll.imagePanelBounds;
    ASSERT_FALSE (scanPanel.isEmpty());
    ASSERT_FALSE (image.isEmpty());
    EXPECT_TRUE (f.roll.getGridBounds().contains (image));
    EXPECT_FALSE (image.intersects (scanPanel));
    const auto clear = f.layout().clearButton.getCentre();
    f.click (clear.x, clear.y);
    EXPECT_FALSE (f.roll.imageOverlayShown);
    f.roll.audioScan = nullptr;
}

TEST (ImagePanelValues, PositionsAndTexts)
{
    EXPECT_EQ (imageSliderText (2, 60.0f), "60");
    EXPECT_FLOAT_EQ (imageSliderPosition (2, 60.0f, 64.0f), 80.0f / 167.0f);
    EXPECT_EQ (imageSliderText (3, 1.0f), "1.00x");
    EXPECT_FLOAT_EQ (imageSliderPosition (3, 1.0f, 64.0f), 0.9f / 9.9f);
    EXPECT_EQ (imageSliderText (0, 0.5f), "50%");
    EXPECT_EQ (imageSliderText (1, 12.26f), "12.3b");
    EXPECT_FLOAT_EQ (imageSliderPosition (1, 100.0f, 64.0f), 1.0f);
    EXPECT_FLOAT_EQ (imageSliderPosition (1, 0.5f, 1.0f), 0.5f);
    for (int s = 0; s < 5; ++s)
    {
        EXPECT_NEAR (imageSliderPosition (s, imageSliderValue (s, 0.3f, 64.0f), 64.0f), 0.3f, 1.0e-5f) << s;
        EXPECT_FLOAT_EQ (imageSliderValue (s, 2.0f, 64.0f), imageSliderValue (s, 1.0f, 64.0f)) << s;
    }
}

TEST (ImagePanel, PaintedOnlyWithAnImage)
{
    ImageFixture f;
    EXPECT_EQ (f.roll.imagePanelBounds, f.layout().panel);
    f.roll.imageOverlayShown = false;
    f.paint();
    EXPECT_TRUE (f.roll.imagePanelBounds.isEmpty());
}

TEST (ImagePanel, SlidersAndTheScaleLink)
{
    ImageFixture f;
    f.click (f.on (0, 0.25f).x, f.on (0, 0.25f).y);
    EXPECT_NEAR (f.roll.imageOverlayOpacity, 0.25f, 0.01f);
    const auto w = f.on (3, 0.5f);
    f.click (w.x, w.y);
    EXPECT_NEAR (f.roll.imageOverlayScaleX, 5.05f, 0.05f);
    EXPECT_FLOAT_EQ (f.roll.imageOverlayScaleY, f.roll.imageOverlayScaleX);

    const auto lock = f.layout().lockButton.getCentre();
    f.click (lock.x, lock.y);
    EXPECT_FALSE (f.roll.imageOverlayScalesLinked);
    const auto h = f.on (4, 0.0f);
    f.click (h.x, h.y);
    EXPECT_FLOAT_EQ (f.roll.imageOverlayScaleY, 0.1f);
    EXPECT_NEAR (f.roll.imageOverlayScaleX, 5.05f, 0.05f);
    f.click (lock.x, lock.y);
    EXPECT_TRUE (f.roll.imageOverlayScalesLinked);
    EXPECT_FLOAT_EQ (f.roll.imageOverlayScaleY, f.roll.imageOverlayScaleX);

    // A drag keeps moving the grabbed slider; the release lets it go.
    const auto y = f.on (2, 0.0f);
    f.press (y.x, y.y);
    f.drag (f.on (2, 1.0f).x, y.y);
    EXPECT_FLOAT_EQ (f.roll.imageOverlayPitch, 147.0f);
    f.release (y.x, y.y);
    EXPECT_EQ (f.roll.imageSliderGrabbed, -1);
}

/** At 125 and 150 % the panel grows with the interface scale, as its text does, stays inside the
    grid, and its sliders and buttons answer where they are drawn. */
TEST (ImagePanel, GrowsWithTheInterfaceScaleAndAnswersWhereItIsDrawn)
{
    ImageFixture full;
    const auto atFull = full.roll.imagePanelBounds;
    for (const int percent : { 125, 150 })
    {
        SCOPED_TRACE (std::to_string (percent) + " %");
        const float scale = static_cast<float> (percent) / 100.0f;
        ImageFixture f;
        f.world->options.uiScalePercent = percent;
        f.paint();
        const auto panel = f.roll.imagePanelBounds;
        EXPECT_NEAR (panel.getWidth(), atFull.getWidth() * scale, 1.0f);
        EXPECT_NEAR (panel.getHeight(), atFull.getHeight() * scale, 1.0f);
        EXPECT_TRUE (f.roll.getGridBounds().contains (panel)) << panel.toString();
        const auto opacity = f.on (0, 0.25f);
        ASSERT_TRUE (panel.contains (opacity));
        f.click (opacity.x, opacity.y);
        EXPECT_NEAR (f.roll.imageOverlayOpacity, 0.25f, 0.01f);
        const auto lock = f.layout().lockButton.getCentre();
        f.click (lock.x, lock.y);
        EXPECT_FALSE (f.roll.imageOverlayScalesLinked);
    }
}

// The panel lies over the side action bar's rows; a press at the right end of a slider must
// move the slider, not press the bar's button that the panel covers.
TEST (ImagePanel, TheRightEndOfEverySliderTakesItsPressBesideTheSideBar)
{
    ImageFixture f;
    f.roll.timelineBeats = 64.0;
    f.paint();
    float sideBarLeft = 1.0e9f;
    for (const auto& r : f.roll.quickBarButtonBounds)
        if (! r.isEmpty())
            sideBarLeft = std::min (sideBarLeft, r.getX());
    const auto l = f.layout();
    ASSERT_LT (l.panel.getY(), f.roll.quickBarButtonBounds[6].getBottom()) << "the panel reaches the side bar's rows";
    EXPECT_LT (l.panel.getRight(), sideBarLeft);
    f.roll.imageOverlayScalesLinked = false;
    for (int s = 0; s < 5; ++s)
    {
        const auto p = f.on (s, 1.0f) - juce::Point<float> (0.5f, 0.0f);
        f.click (p.x, p.y);
        f.paint();
    }
    EXPECT_NEAR (f.roll.imageOverlayOpacity, 1.0f, 0.01f);
    EXPECT_NEAR (f.roll.imageOverlayBeat, 64.0f, 0.5f);
    EXPECT_NEAR (f.roll.imageOverlayPitch, 147.0f, 1.0f);
    EXPECT_NEAR (f.roll.imageOverlayScaleX, 10.0f, 0.05f);
    EXPECT_NEAR (f.roll.imageOverlayScaleY, 10.0f, 0.05f);
}

TEST (ImagePanel, ClearImageLetsTheNextPressReachTheGrid)
{
    ImageFixture f;
    const auto clear = f.layout().clearButton.getCentre();
    f.click (clear.x, clear.y);
    EXPECT_FALSE (f.roll.imageOverlayShown);
    EXPECT_FALSE (f.roll.imageOverlay.isValid());
    EXPECT_TRUE (f.roll.imagePanelBounds.isEmpty());
    const auto before = f.store.getNotes().size();
    const auto p = f.layout().panel.getCentre();
    f.click (p.x, p.y);
    EXPECT_EQ (f.store.getNotes().size(), before + 1);
}
