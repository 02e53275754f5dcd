/*
 * Checks that the unison dialog turns its voice count, detune, unit and depth curve into a set of
 * detuned copies of the source note. A control change calls onPreview with the complete voice
 * list, and the fixture stores these lists so that the tests can inspect the latest. The source
 * note has a flat pitch line at 0, so the pitch values in a preview are the detune offsets
 * themselves.
 */
#include "generators/dialogs/UnisonDialog.h"
#include "../MouseEvents.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
struct UnisonFixture : ::testing::Test
{
    std::unique_ptr<UnisonDialog> dialog = std::make_unique<UnisonDialog> (GeneratorLook {});
    std::vector<std::vector<NoteData>> previews;

    void SetUp() override
    {
        dialog->sourceNote.PP = { PitchPoint (0, 0), PitchPoint (1, 0) };
        dialog->setSize (440, 400);
        dialog->onPreview = [this] (std::vector<NoteData> v) { previews.push_back (std::move (v)); };
    }
};
} // namespace

TEST_F (UnisonFixture, DefaultsGiveThreeVoicesTwoSemitonesApart)
{
    ASSERT_TRUE (runUntil ([this] { return previews.size() >= 2; }));
    const auto& v = previews.back();
    ASSERT_EQ (v.size(), 3u);
    // Voices are spread evenly from minus to plus the detune: three voices at 2 semitones lie at
    // -2, 0 and 2.
    EXPECT_EQ (v[0].PP, (std::vector<PitchPoint> { PitchPoint (0, -2), PitchPoint (1, -2) }));
    EXPECT_EQ (v[1].PP, (std::vector<PitchPoint> { PitchPoint (0, 0), PitchPoint (1, 0) }));
    EXPECT_EQ (v[2].PP, (std::vector<PitchPoint> { PitchPoint (0, 2), PitchPoint (1, 2) }));
    EXPECT_EQ (dialog->voicesValueLabel.getText(), "3");
    EXPECT_EQ (dialog->detuneValueLabel.getText(), "2.00 st");
    // The dialog sets its own height, whatever the 400 given in SetUp.
    EXPECT_EQ (dialog->getHeight(), 329);
}

TEST_F (UnisonFixture, ControlsChangeTheVoices)
{
    dialog->voicesSlider.setValue (4, juce::sendNotificationSync);
    dialog->detuneSlider.setValue (1.5, juce::sendNotificationSync);
    ASSERT_EQ (previews.back().size(), 4u);
    // Four voices across -1.5 to 1.5 are one semitone apart: -1.5, -0.5, 0.5, 1.5.
    EXPECT_NEAR (previews.back()[1].PP[0].value, -0.5, 1e-12);

    dialog->voicesValueLabel.setText ("12", juce::sendNotificationSync);
    // An entry out of range is rejected and not clamped, so the count stays at 4.
    EXPECT_EQ (dialog->voiceCount(), 4);
    dialog->voicesValueLabel.setText ("6", juce::sendNotificationSync);
    EXPECT_EQ (dialog->voiceCount(), 6);

    // The curve scales the detune over the note. Its middle point is 0, so a pitch point has to be
    // added at 0.5, where the source line has none.
    dialog->depthCanvas.setPoints ({ PitchPoint (0, 1), PitchPoint (0.5, 0), PitchPoint (1, 1) });
    const auto& v = previews.back()[0];
    ASSERT_EQ (v.PP.size(), 3u);
    EXPECT_EQ (v.PP[1], PitchPoint (0.5, 0.0)); // the voices meet mid-note
}

TEST_F (UnisonFixture, UnitToggleConvertsByThePreviousUnit)
{
    dialog->detuneSlider.setValue (2.37, juce::sendNotificationSync);
    click (*dialog, dialog->unitToggleBounds[1].getCentreX(), dialog->unitToggleBounds[1].getCentreY());
    EXPECT_TRUE (dialog->isCentsMode());
    EXPECT_NEAR (dialog->detuneSlider.getValue(), 237.0, 1e-9);
    EXPECT_EQ (dialog->detuneValueLabel.getText(), "237 c");
    click (*dialog, dialog->unitToggleBounds[1].getCentreX(), dialog->unitToggleBounds[1].getCentreY());
    // Clicking the unit already in use must not convert again, or 237 would be multiplied a second
    // time.
    EXPECT_NEAR (dialog->detuneSlider.getValue(), 237.0, 1e-9);

    dialog->detuneSlider.setValue (10.0, juce::sendNotificationSync);
    click (*dialog, dialog->unitToggleBounds[0].getCentreX(), dialog->unitToggleBounds[0].getCentreY());
    EXPECT_FALSE (dialog->isCentsMode());
    EXPECT_NEAR (dialog->detuneSlider.getValue(), 0.1, 1e-9); // 10 cents stay 10 cents
    // Voice 2 of three is the top one and carries the full detune; previews are in semitones
    // whichever unit the slider shows.
    EXPECT_NEAR (previews.back()[2].PP[0].value, 0.1, 1e-9);
}

TEST_F (UnisonFixture, ButtonsCallBackOnceAndPaints)
{
    int applied = 0;
    dialog->onApply = [&] { ++applied; };
    dialog->onCancel = [this] { dialog.reset(); };
    const auto image = paintToImage (*dialog, 440, 329);
    EXPECT_GT (image.getPixelAt (220, 5).getAlpha(), 200);
    clickChild (dialog->applyButton);
    EXPECT_EQ (applied, 1);
    // onCancel destroys the dialog, and this button with it, during the click, so neither may be
    // used after the callback.
    clickChild (dialog->cancelButton);
    EXPECT_EQ (dialog, nullptr);
}
