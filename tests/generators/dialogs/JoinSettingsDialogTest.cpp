/*
 * Tests a join settings dialog by clicking at computed pixel positions and reading back its state
 * and the settings it was given. A test fills in the settings first, then calls open() to build
 * the dialog on them, then clicks. A preset click outside randomize mode shows up in the settings
 * at once, while the randomised range is carried over by copyRandomiseInto.
 */
#include "generators/dialogs/JoinSettingsDialog.h"
#include "../MouseEvents.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
struct JoinFixture : ::testing::Test
{
    JoinSettings settings;
    std::unique_ptr<JoinSettingsDialog> dialog;

    void open()
    {
        dialog = std::make_unique<JoinSettingsDialog> (settings, GeneratorLook {});
        dialog->setBounds (10, 10, 420, 300);
    }

    // Clicks the middle of a preset cell. With randomize on, a row holds eight cells of 43.75 px
    // from x = 56, so index 3 is clicked at 56 + 3.5 * 43.75 = 209.125. Otherwise there are two
    // rows of four cells, 98 px wide, and index 7 lands at x = 357, in the second row 34 px
    // further down.
    void pressPreset (int index, int rowY)
    {
        const float c = dialog->randomize ? (420.0f - 70) / 8 : (420.0f - 28) / 4;
        const float x = dialog->randomize ? 56 + (static_cast<float> (index) + 0.5f) * c : 14 + (static_cast<float> (index % 4) + 0.5f) * c;
        const float y = static_cast<float> (rowY) + (dialog->randomize ? 13.0f : (index < 4 ? 15.0f : 49.0f));
        click (*dialog, x, y);
    }
};
} // namespace

TEST_F (JoinFixture, PresetsSetTheLengthAndTheValueText)
{
    open();
    EXPECT_EQ (dialog->getHeight(), 252);
    EXPECT_EQ (dialog->valueText(), "0.500 beats");
    pressPreset (0, dialog->presetRowY);
    EXPECT_EQ (settings.transitionLength, 0.01);
    EXPECT_EQ (dialog->valueText(), "Instant");
    pressPreset (2, dialog->presetRowY);
    EXPECT_EQ (dialog->valueText(), "0.125 beats");
    pressPreset (7, dialog->presetRowY);
    EXPECT_EQ (settings.transitionLength, 4.0);
    EXPECT_EQ (dialog->presetAt (5, 5, dialog->presetRowY), -1);
}

TEST_F (JoinFixture, RandomizeRowsKeepMinBelowMax)
{
    open();
    click (*dialog, dialog->onCell.getCentreX(), dialog->onCell.getCentreY());
    EXPECT_TRUE (dialog->randomize);
    EXPECT_EQ (dialog->getHeight(), 248);
    pressPreset (3, dialog->minRowY); // Min 1/4
    pressPreset (2, dialog->maxRowY); // Max 1/8 lowers Min
    EXPECT_EQ (dialog->minIndex, 2);
    EXPECT_EQ (dialog->maxIndex, 2);
    EXPECT_EQ (dialog->valueText(), juce::String::fromUTF8 ("1/8 \xe2\x80\x93 1/8"));
    EXPECT_EQ (dialog->randomMin, 0.125);
    EXPECT_EQ (dialog->randomMax, 0.125);
    const auto image = paintToImage (*dialog, 420, 248);
    EXPECT_GT (image.getPixelAt (210, 5).getAlpha(), 200);
}

TEST_F (JoinFixture, OpensOnTheSavedRandomiseAndDoneKeepsIt)
{
    settings.randomize = true;
    settings.randomMin = 0.3;   // nearest 1/4
    settings.randomMax = 1.7;   // nearest 2
    open();
    EXPECT_TRUE (dialog->randomize);
    EXPECT_EQ (dialog->minIndex, 3);
    EXPECT_EQ (dialog->maxIndex, 6);
    // The Done button runs this callback. The copy has to come before reset(), which destroys the
    // dialog that holds the values.
    dialog->onCancel = [this] {
        dialog->copyRandomiseInto (settings);
        dialog.reset();
    };
    clickChild (dialog->doneButton);
    EXPECT_EQ (dialog, nullptr);
    EXPECT_TRUE (settings.randomize);
    EXPECT_EQ (settings.randomMin, 0.25);
    EXPECT_EQ (settings.randomMax, 2.0);
}

TEST_F (JoinFixture, JoinNeedsASelection)
{
    open();
    int joins = 0;
    dialog->onApply = [&] { ++joins; };
    clickChild (dialog->joinButton);
    EXPECT_EQ (joins, 0);
    dialog->setHasSelection (true);
    clickChild (dialog->joinButton);
    EXPECT_EQ (joins, 1);
}
