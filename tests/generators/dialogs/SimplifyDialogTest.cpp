/*
 * Drives the simplify dialog with synthetic mouse and key events and checks the point count, the
 * two toggles and the apply and cancel callbacks. The fixture paints the dialog once before each
 * test, because the tests press at the centres of boxes that painting fills in. Presses change the
 * dialog's public state and report through onPreview, whose counts the fixture gathers in order.
 */
#include "generators/dialogs/SimplifyDialog.h"
#include "../MouseEvents.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
struct SimplifyFixture : ::testing::Test
{
    std::unique_ptr<SimplifyDialog> dialog = createSimplifyDialog();
    std::vector<int> previews;
    int applied = 0, cancelled = 0;

    void SetUp() override
    {
        dialog->maxPoints = 20;
        dialog->onPreview = [this] (int n) { previews.push_back (n); };
        dialog->onApply = [this] { ++applied; };
        dialog->onCancel = [this] { ++cancelled; };
        paintToImage (*dialog, 340, 196); // lays out the hit boxes
    }

    void press (juce::Point<float> p) { dialog->mouseDown (mouseAt (*dialog, p.x, p.y)); }
};
} // namespace

TEST_F (SimplifyFixture, InfoLineCountsPointsAndNotes)
{
    EXPECT_EQ (SimplifyDialog::infoText (12, 1), "12 points on 1 note");
    EXPECT_EQ (SimplifyDialog::infoText (30, 3), "30 points across 3 notes");
}

TEST_F (SimplifyFixture, SliderMapsTheTrackToTwoThroughMax)
{
    press ({ 20.0f, 85.0f });
    EXPECT_EQ (dialog->points, 2);
    // x 400 lies beyond the 340 wide dialog, so the count clamps to maxPoints.
    dialog->mouseDrag (mouseAt (*dialog, 400.0f, 85.0f));
    EXPECT_EQ (dialog->points, 20);
    dialog->mouseDrag (mouseAt (*dialog, 400.0f, 85.0f));
    dialog->mouseDrag (mouseAt (*dialog, 320.0f, 85.0f));
    dialog->mouseUp (mouseAt (*dialog, 320.0f, 85.0f));
    dialog->mouseDrag (mouseAt (*dialog, 100.0f, 85.0f));
    // Only changes are previewed; the drag ends with the release.
    EXPECT_EQ (previews, (std::vector<int> { 2, 20 }));

    // With maxPoints at 2 the range has no width, yet the count must still come out as 2.
    dialog->maxPoints = 2;
    dialog->setPointsFromX (300.0f);
    EXPECT_EQ (dialog->points, 2);
}

TEST_F (SimplifyFixture, TogglesPreviewWithTheSameCount)
{
    press (dialog->bezierBox.getCentre());
    EXPECT_TRUE (dialog->removeBeziers);
    press (dialog->roundBox.getCentre());
    EXPECT_TRUE (dialog->roundToSemitone);
    // The slider is untouched here, so both previews carry the opening count of 8.
    EXPECT_EQ (previews, (std::vector<int> { 8, 8 }));
}

TEST_F (SimplifyFixture, ButtonsAndKeys)
{
    press (dialog->applyBox.getCentre());
    press (dialog->cancelBox.getCentre());
    press (dialog->closeBox.getCentre());
    EXPECT_EQ (applied, 1);
    EXPECT_EQ (cancelled, 2);
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (applied, 2);
    EXPECT_EQ (cancelled, 3);
    // The callback destroys the dialog while keyPressed is still running, so keyPressed must not
    // touch its members after making the call.
    dialog->onApply = [this] { dialog.reset(); };
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (dialog, nullptr);
}
