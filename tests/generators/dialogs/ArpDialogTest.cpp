/*
 * Drives the arpeggio dialog through mouse clicks and slider changes and reads the result from its
 * preview callback. The fixture holds a two-beat chord and stores each preview in order, so a test
 * looks at the newest one to see what its last action did. Opening previews arrive only once the
 * message loop runs, whereas clicks and synchronous slider changes report before they return.
 */
#include "generators/dialogs/ArpDialog.h"
#include "../MouseEvents.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
NoteData held (int pitch)
{
    NoteData n;
    n.nn = pitch;
    n.start = 0;
    n.len = 2;
    return n;
}

struct ArpFixture : ::testing::Test
{
    std::unique_ptr<ArpDialog> dialog = std::make_unique<ArpDialog> (GeneratorLook {});
    std::vector<std::vector<NoteData>> previews;

    void SetUp() override
    {
        // Pitches are given unsorted, so the upward pattern has to order them itself.
        dialog->notes = { held (67), held (60), held (64) };
        dialog->setSize (440, 360);
        dialog->onPreview = [this] (std::vector<NoteData> v) { previews.push_back (std::move (v)); };
    }

    void press (juce::Rectangle<float> r) { click (*dialog, r.getCentreX(), r.getCentreY()); }
};
} // namespace

TEST_F (ArpFixture, LaysOutAndOpensOnEighths)
{
    // The dialog settles its own height; the 360 given in SetUp does not stick.
    EXPECT_EQ (dialog->getHeight(), 300);
    EXPECT_EQ (dialog->rateSlider.getPosition(), juce::Point<int> (76, 54));
    EXPECT_EQ (dialog->gateSlider.getX(), 296);
    EXPECT_FLOAT_EQ (dialog->typeButtonBounds[0].getX(), 71.0f);
    EXPECT_FLOAT_EQ (dialog->typeButtonBounds[0].getWidth(), 119.0f);
    EXPECT_FLOAT_EQ (dialog->patternButtonBounds[0].getWidth(), 59.5f);
    EXPECT_EQ (dialog->applyButton.getPosition(), juce::Point<int> (222, 254));
    EXPECT_EQ (dialog->cancelButton.getPosition(), juce::Point<int> (328, 254));

    ASSERT_TRUE (runUntil ([this] { return previews.size() >= 2; }));
    const auto& notes = previews.back();
    // Two beats of eighths make 4 notes: 60, 64, 67 and then 60 again. Each is 0.5 beats long at a
    // gate of 80 %, hence 0.4.
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_EQ (notes[3].nn, 60);
    EXPECT_NEAR (notes[1].start, 0.5, 1e-12);
    EXPECT_NEAR (notes[1].len, 0.4, 1e-12);
    EXPECT_EQ (dialog->rateValueLabel.getText(), "1/8");
    EXPECT_EQ (dialog->gateValueLabel.getText(), "80%");
}

TEST_F (ArpFixture, RowsAndKnobsChangeThePreview)
{
    press (dialog->patternButtonBounds[1]);
    EXPECT_EQ (dialog->pattern, 1);
    EXPECT_EQ (previews.back().front().nn, 67);
    press (dialog->typeButtonBounds[1]);
    EXPECT_EQ (dialog->noteType, 1);
    // The second note type is dotted: 0.5 x 1.5 = 0.75 beats between notes.
    EXPECT_NEAR (previews.back()[1].start, 0.75, 1e-12);

    dialog->rateSlider.setValue (2, juce::sendNotificationSync);
    EXPECT_EQ (dialog->rateValueLabel.getText(), "1/4");
    dialog->gateSlider.setValue (50, juce::sendNotificationSync);
    EXPECT_EQ (dialog->gateValueLabel.getText(), "50%");
    EXPECT_NEAR (previews.back()[0].len, 0.75, 1e-12); // dotted quarter x 50 %

    // A fixed seed makes the draw repeatable. Pressing the random pattern again while it is
    // already chosen must draw a new seed.
    juce::Random rng (5);
    dialog->random = &rng;
    press (dialog->patternButtonBounds[5]);
    const int seed = dialog->seed;
    press (dialog->patternButtonBounds[5]);
    EXPECT_NE (dialog->seed, seed);
    // The dialog holds a pointer to the local generator and outlives this test body, so the
    // pointer is set back before rng goes out of scope.
    dialog->random = &juce::Random::getSystemRandom();

    const auto before = previews.size();
    // This spot lies outside the buttons, so no new preview may follow.
    click (*dialog, 5.0f, 200.0f);
    EXPECT_EQ (previews.size(), before);
}

TEST_F (ArpFixture, ButtonsCallBackOnceAndPaints)
{
    const auto image = paintToImage (*dialog, 440, 300);
    EXPECT_GT (image.getPixelAt (220, 5).getAlpha(), 200);
    int applied = 0;
    dialog->onApply = [&] { ++applied; };
    // Cancelling destroys the dialog from inside its own button's callback, which the dialog must
    // survive; that is why this click comes last.
    dialog->onCancel = [this] { dialog.reset(); };
    clickChild (dialog->applyButton);
    EXPECT_EQ (applied, 1);
    clickChild (dialog->cancelButton);
    EXPECT_EQ (dialog, nullptr);
}
