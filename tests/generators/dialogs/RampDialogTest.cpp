/*
 * Exercises a ramp dialog through its painted cells, sliders, value labels and buttons, and checks
 * the curve it previews. The fixture builds a new dialog for each test and appends each onPreview
 * result to `previews`. Tests that need the opening state settled first run the message loop until
 * two previews have arrived, so queued slider reports cannot disturb later counts.
 */
#include "generators/algorithms/Ramp.h"
#include "generators/dialogs/RampDialog.h"
#include "../MouseEvents.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
struct RampFixture : ::testing::Test
{
    std::unique_ptr<RampDialog> dialog = std::make_unique<RampDialog> (GeneratorLook {});
    std::vector<std::vector<PitchPoint>> previews;

    void SetUp() override
    {
        dialog->setSize (480, 400);
        dialog->onPreview = [this] (std::vector<PitchPoint> p) { previews.push_back (std::move (p)); };
    }

    // Takes the cell's rectangle at the moment of the press, which matters because choosing a time
    // preset changes the dialog's height.
    void press (juce::Rectangle<float> r) { click (*dialog, r.getCentreX(), r.getCentreY()); }
};
} // namespace

TEST_F (RampFixture, OpensWithDepthSevenAndOneBeat)
{
    EXPECT_EQ (dialog->getHeight(), 503);
    ASSERT_TRUE (runUntil ([this] { return previews.size() >= 2; }));
    EXPECT_EQ (dialog->time, 1.0);
    EXPECT_EQ (dialog->depthValueLabel.getText(), "7.0");
    // One beat lasting 500 ms corresponds to 120 bpm. In the curve it spans 0.25 of the note, and
    // the rise starts at -3.5, half the depth of 7.
    EXPECT_EQ (dialog->timeValueLabel.getText(), "500ms");
    EXPECT_EQ (dialog->canvas.gridRows, 14);
    const auto& curve = previews.back();
    ASSERT_EQ (curve.size(), 2u);
    EXPECT_EQ (curve[0], PitchPoint (0.0, -3.5));
    EXPECT_EQ (curve[1], PitchPoint (0.25, 0.0));
}

TEST_F (RampFixture, PlacementTimePresetsAndOptions)
{
    ASSERT_TRUE (runUntil ([this] { return previews.size() >= 2; }));
    press (dialog->startEndCells[1]);
    EXPECT_TRUE (dialog->fromEnd);
    // The same quarter-note-length span is now counted back from the end: 1 - 0.25 = 0.75.
    EXPECT_NEAR (previews.back().front().t, 0.75, 1e-12);
    EXPECT_EQ (previews.back().front().value, 0.0); // the rise now ends the note
    const auto count = previews.size();
    press (dialog->startEndCells[1]); // already selected: nothing
    EXPECT_EQ (previews.size(), count);

    press (dialog->timeCells[3]); // 1/4
    EXPECT_FALSE (dialog->freeTime);
    EXPECT_EQ (dialog->time, 0.25);
    // A fixed time hides the slider and makes the dialog 36 px shorter, 503 down to 467. Going
    // back to free time keeps the preset's 0.25.
    EXPECT_FALSE (dialog->timeSlider.isVisible());
    EXPECT_EQ (dialog->getHeight(), 467);
    press (dialog->timeCells[0]);
    EXPECT_TRUE (dialog->freeTime);
    EXPECT_EQ (dialog->timeSlider.getValue(), 0.25);

    press (dialog->extendCells[0]);
    EXPECT_TRUE (dialog->extendMidi);
    press (dialog->randomCells[0]);
    ASSERT_TRUE (dialog->randomDepth);
    juce::Random rng (9);
    dialog->random = &rng;
    const int seed = dialog->seed;
    press (dialog->newSeedCell);
    EXPECT_NE (dialog->seed, seed);
    // The generator is a local and the dialog outlives the test body, so the plain pointer is set
    // back.
    dialog->random = &juce::Random::getSystemRandom();

    clickChild (dialog->presetButtons[1]);
    EXPECT_TRUE (dialog->presetButtons[1].selected);
    EXPECT_EQ (dialog->canvas.points.front().t, 0.0); // mirrored for the end
    EXPECT_EQ (dialog->canvas.points.front().value, 0.0);

    // 60 is out of range and leaves the depth at 7, while 12 is accepted and gives 2 * 12 = 24
    // grid rows.
    dialog->depthValueLabel.setText ("60", juce::sendNotificationSync);
    EXPECT_EQ (dialog->depthSlider.getValue(), 7.0);
    dialog->depthValueLabel.setText ("12", juce::sendNotificationSync);
    EXPECT_EQ (dialog->depthSlider.getValue(), 12.0);
    EXPECT_EQ (dialog->canvas.gridRows, 24);
}

TEST_F (RampFixture, ButtonsCallBackOnceAndPaints)
{
    const auto image = paintToImage (*dialog, 480, 503);
    EXPECT_GT (image.getPixelAt (240, 5).getAlpha(), 200);
    int applied = 0;
    dialog->onApply = [&] { ++applied; };
    // Destroys the dialog from within its own button click, so painting and Apply are checked
    // first.
    dialog->onCancel = [this] { dialog.reset(); };
    clickChild (dialog->applyButton);
    EXPECT_EQ (applied, 1);
    clickChild (dialog->cancelButton);
    EXPECT_EQ (dialog, nullptr);
}
