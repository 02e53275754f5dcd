/*
 * Clicks through the strum dialog and checks that each setting reaches its public field, its value
 * label and the preview callback. The fixture counts previews and sizes the dialog so that its
 * cells have bounds to click. Cells are painted areas pressed through the dialog itself, while
 * curve, apply and cancel buttons are child components clicked directly.
 */
#include "generators/dialogs/StrumDialog.h"
#include "generators/algorithms/Ramp.h"
#include "../MouseEvents.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
struct StrumFixture : ::testing::Test
{
    std::unique_ptr<StrumDialog> dialog = std::make_unique<StrumDialog> (GeneratorLook {});
    int previews = 0;

    void SetUp() override
    {
        dialog->setSize (480, 400);
        dialog->onPreview = [this] { ++previews; };
    }

    void press (juce::Rectangle<float> r) { click (*dialog, r.getCentreX(), r.getCentreY()); }
};
} // namespace

TEST_F (StrumFixture, OpensWithItsDefaultsAndPreviewsOnce)
{
    // At the opening tempo a beat lasts 500 ms, so the default amount of 0.125 beats is 62.5 ms
    // and shows rounded up.
    EXPECT_EQ (dialog->amountValueLabel.getText(), "63ms");
    EXPECT_EQ (dialog->curveCanvas.points, vt::ramp::presetShape (1));
    EXPECT_TRUE (dialog->curveButtons[0].selected);
    // The opening preview arrives later through the message loop, so the test has to wait for it.
    ASSERT_TRUE (runUntil ([this] { return previews >= 1; }));
    EXPECT_TRUE (dialog->amountFromSlider);
    EXPECT_EQ (dialog->amount, 0.125);
}

TEST_F (StrumFixture, RowsSetTheSettingsAndPreview)
{
    juce::Random rng (3);
    dialog->random = &rng;
    press (dialog->directionCells[1]);
    EXPECT_EQ (dialog->direction, 1);
    press (dialog->directionCells[2]);
    EXPECT_EQ (dialog->direction, 2);
    const int seed = dialog->seed;
    press (dialog->directionCells[2]);
    EXPECT_NE (dialog->seed, seed); // a new seed on every Random click
    press (dialog->amountCells[3]);
    EXPECT_EQ (dialog->amount, 0.25);
    EXPECT_FALSE (dialog->amountFromSlider);
    EXPECT_EQ (dialog->amountValueLabel.getText(), "125ms");
    press (dialog->endModeCells[1]);
    EXPECT_EQ (dialog->endMode, 1);
    // Five presses have hit a cell so far, the repeated Random click included, and each gave one
    // preview.
    EXPECT_EQ (previews, 5);
    click (*dialog, 5.0f, 320.0f); // on nothing
    EXPECT_EQ (previews, 5);

    clickChild (dialog->curveButtons[2]);
    EXPECT_EQ (dialog->curveCanvas.points, vt::ramp::presetShape (5));
    EXPECT_TRUE (dialog->curveButtons[2].selected);
    EXPECT_FALSE (dialog->curveButtons[0].selected);
    EXPECT_EQ (previews, 6);

    dialog->bpm = 60.0;
    // At 60 bpm a beat lasts one second, so 2 beats read as 2.0s; from a second upwards the label
    // changes unit.
    dialog->amountSlider.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (dialog->amountValueLabel.getText(), "2.0s");
    EXPECT_TRUE (dialog->amountFromSlider);
    // The dialog belongs to the fixture and outlives rng, so its pointer must be moved off the
    // local generator before the test returns.
    dialog->random = &juce::Random::getSystemRandom();
}

TEST_F (StrumFixture, ButtonsCallBackOnceAndPaints)
{
    const auto image = paintToImage (*dialog, 480, 400);
    EXPECT_GT (image.getPixelAt (240, 5).getAlpha(), 200);
    int applied = 0;
    dialog->onApply = [&] { ++applied; };
    dialog->onCancel = [this] { dialog.reset(); };
    clickChild (dialog->applyButton);
    EXPECT_EQ (applied, 1);
    clickChild (dialog->cancelButton);
    EXPECT_EQ (dialog, nullptr);
}
