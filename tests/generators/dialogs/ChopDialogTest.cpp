/*
 * Operates the chop dialog in its two modes, even slices and rhythm, and compares the cut times it
 * sends to the preview callback. Tabs switch the mode, which also changes the dialog's height and
 * the controls shown. Typed label text goes through the same update as the sliders, with unusable
 * input refused. The fixture gathers previews in order, and the newest reflects the last action.
 */
#include "generators/dialogs/ChopDialog.h"
#include "../MouseEvents.h"
#include "../TempAppData.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
struct ChopFixture : ::testing::Test
{
    // Declared before the dialog so that it exists when the dialog is made and is destroyed after
    // it.
    TempAppData dir;
    std::unique_ptr<ChopDialog> dialog;
    std::vector<std::vector<double>> previews;

    void SetUp() override
    {
        dialog = std::make_unique<ChopDialog> (GeneratorLook {});
        dialog->setSize (440, 400);
        dialog->onPreview = [this] (std::vector<double> t) { previews.push_back (std::move (t)); };
    }

    void clickAt (juce::Rectangle<int> r) { click (*dialog, static_cast<float> (r.getCentreX()), static_cast<float> (r.getCentreY())); }
};
} // namespace

TEST_F (ChopFixture, SlicesModeCutsEvenly)
{
    EXPECT_EQ (dialog->getHeight(), 402);
    EXPECT_EQ (dialog->rhythms.size(), 13u);
    EXPECT_EQ (dialog->builtInRhythmCount, 13);
    ASSERT_TRUE (runUntil ([this] { return previews.size() >= 3; }));
    // Four slices have five boundaries, both ends included.
    ASSERT_EQ (previews.back().size(), 5u);
    EXPECT_NEAR (previews.back()[2], 0.5, 1e-9);

    dialog->slicesValueLabel.setText ("300", juce::sendNotificationSync);
    // An out-of-range entry is refused, not clamped: the slider stays at 4 instead of jumping to
    // its maximum.
    EXPECT_EQ (dialog->slicesSlider.getValue(), 4.0);
    dialog->slicesValueLabel.setText ("8", juce::sendNotificationSync);
    EXPECT_EQ (previews.back().size(), 9u);
    dialog->gapSlider.setValue (25, juce::sendNotificationSync);
    EXPECT_EQ (dialog->gapValueLabel.getText(), "25%");
}

TEST_F (ChopFixture, RhythmModeUsesTheChosenRhythmAndRate)
{
    clickAt (dialog->rhythmTab);
    EXPECT_EQ (dialog->mode, 1);
    // The height follows the mode, and going back to slices must restore 402.
    EXPECT_EQ (dialog->getHeight(), 496);
    EXPECT_TRUE (dialog->listViewport.isVisible());
    EXPECT_FALSE (dialog->slicesSlider.isVisible());
    EXPECT_EQ (previews.back().size(), 18u); // 8ths: 0, 8 gates, 1

    // Rows are 30 high, so y = 75 is the middle of the third row, index 2.
    click (dialog->listContent, 50.0f, 2 * 30 + 15.0f); // "Quarter"
    EXPECT_EQ (dialog->selectedRhythm, 2);
    const double expected[] = { 0, 0, 0.2125, 0.25, 0.4625, 0.5, 0.7125, 0.75, 0.9625, 1 };
    ASSERT_EQ (previews.back().size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_NEAR (previews.back()[i], expected[i], 1e-9);

    dialog->rateValueLabel.setText ("2.5x", juce::sendNotificationSync);
    EXPECT_EQ (dialog->rate, 2.5);
    EXPECT_EQ (dialog->rateValueLabel.getText(), "2.5x");
    // Text without a number leaves the rate alone, and the label is put back to the rate in force.
    dialog->rateValueLabel.setText ("abc", juce::sendNotificationSync);
    EXPECT_EQ (dialog->rate, 2.5);
    EXPECT_EQ (dialog->rateValueLabel.getText(), "2.5x");

    // A rhythm index that vanished yields nothing.
    dialog->selectedRhythm = 99;
    // The index is checked against the list, so a stale selection gives an empty result instead of
    // an access past the end.
    EXPECT_TRUE (dialog->getRhythmSliceTimes().empty());
    clickAt (dialog->slicesTab);
    EXPECT_EQ (dialog->mode, 0);
    EXPECT_EQ (dialog->getHeight(), 402);
}

TEST_F (ChopFixture, ButtonsCallBackAndFollowCurveToggles)
{
    const auto image = paintToImage (*dialog, 440, 402);
    EXPECT_GT (image.getPixelAt (220, 5).getAlpha(), 200);
    int saved = 0, baked = 0;
    dialog->onApply = [&] { ++saved; };
    dialog->onBake = [&] { ++baked; };
    dialog->onCancel = [this] { dialog.reset(); };
    clickChild (dialog->followButton);
    // Following the curve is on when the dialog opens, so one click turns it off.
    EXPECT_FALSE (dialog->followCurve);
    clickChild (dialog->saveButton);
    clickChild (dialog->bakeButton);
    // Saving and baking leave the dialog open, each reaching only its own callback; cancelling
    // deletes it, so nothing may touch it afterwards.
    EXPECT_EQ (saved, 1);
    EXPECT_EQ (baked, 1);
    clickChild (dialog->cancelButton);
    EXPECT_EQ (dialog, nullptr);
}
