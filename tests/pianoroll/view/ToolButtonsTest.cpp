#include "pianoroll/ToolPressSupport.h"
#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/ChromeTestSupport.h"

#include <gtest/gtest.h>

TEST (ToolButtons, GeometryScalesAndEndsSixPixelsFromTheRight)
{
    const auto at125 = vt::roll::toolButtonRects (1000.0f, 65.0f, 1.25f);
    EXPECT_FLOAT_EQ (at125[0].getWidth(), 45.0f);
    EXPECT_FLOAT_EQ (at125[0].getHeight(), 30.0f);
    EXPECT_FLOAT_EQ (at125[6].getRight(), 994.0f);
    EXPECT_FLOAT_EQ (at125[1].getX() - at125[0].getRight(), 5.0f);
    EXPECT_FLOAT_EQ (at125[3].getCentreY(), 32.5f);

    const auto at100 = vt::roll::toolButtonRects (1000.0f, 52.0f, 1.0f);
    EXPECT_FLOAT_EQ (at100[6].getRight() - at100[0].getX(), 282.0f);
    EXPECT_EQ (vt::roll::toolIconSquare (at100[0], 0, 1.0f).getWidth(), 16.0f);
    EXPECT_EQ (vt::roll::toolIconSquare (at100[1], 1, 1.0f).getWidth(), 18.0f);
    EXPECT_EQ (vt::roll::toolIconSquare (at100[1], 1, 1.0f).getCentre(), at100[1].getCentre());
}

TEST (ToolButtons, OnlyTheCurrentToolIsLitAndTheScaleIsClamped)
{
    vt::test::RollFixture f;
    f.world->options.uiScalePercent = 300; // clamps to 150 %
    f.roll.updateLayoutMetrics();
    const auto rects = vt::roll::toolButtonRects (1000.0f, static_cast<float> (f.roll.toolbarHeight), 1.5f);
    EXPECT_FLOAT_EQ (rects[0].getWidth(), 54.0f);

    auto litButtons = [&] {
        const auto image = vt::test::paintLayers (f.roll, { RollLayer::toolButtons });
        std::vector<int> lit;
        for (int i = 0; i < 7; ++i)
        {
            // Sample the body beside the icon.
            const auto r = rects[static_cast<size_t> (i)];
            if (vt::test::isAccent (image.getPixelAt (static_cast<int> (r.getX() + 4.0f), static_cast<int> (r.getCentreY()))))
                lit.push_back (i);
        }
        return lit;
    };
    vt::test::pickTool (f.roll, RollTool::cut);
    EXPECT_EQ (litButtons(), std::vector<int> { 3 });
    f.roll.selectTool (RollTool::camera);
    EXPECT_TRUE (litButtons().empty()) << "the Camera tool has no button here";
}

TEST (ToolButtons, IconsAreDrawnInsideTheirButtons)
{
    vt::test::RollFixture f;
    for (const auto& icon : f.roll.toolIcons)
        ASSERT_NE (icon, nullptr);
    const auto image = vt::test::paintLayers (f.roll, { RollLayer::toolButtons });
    const auto rects = vt::roll::toolButtonRects (1000.0f, static_cast<float> (f.roll.toolbarHeight), 1.0f);
    for (int i = 0; i < 7; ++i)
    {
        const auto square = vt::roll::toolIconSquare (rects[static_cast<size_t> (i)], i, 1.0f);
        EXPECT_GT (vt::test::countPixels (image, square, [] (juce::Colour c) { return c.getBrightness() > 0.8f; }), 5) << "tool " << i;
    }
}
