/*
 * Follows a hint banner through its life: a show call sets the texts and resets the fade, repeated
 * fadeHintBanner calls lower the alpha and raise the banner until it hides, and the painter draws
 * it only while it is visible and has alpha. The first two tests read the roll's fields, the last
 * one counts bright pixels.
 */
#include "pianoroll/view/ChromeTestSupport.h"

#include <gtest/gtest.h>

TEST (HintBanner, EachShowSetsItsTextsAndStartsOpaqueAtTheCentre)
{
    vt::test::RollFixture f;
    struct Case { void (PianoRollEditor::*show)(); const char* title; const char* subtitle; };
    const Case cases[] = {
        { &PianoRollEditor::showStuckNotesHint, "Stuck notes detected", "Press ESC to kill all notes" },
        { &PianoRollEditor::showPolyphonyHint, "Max polyphony reached (15 voices)", "Some notes may be cut off -- reduce overlapping notes at the playhead" },
        { &PianoRollEditor::showOutputDisabledHint, "Output is disabled", "Right-click the loop bar to re-enable output" },
        { &PianoRollEditor::showPauseDawHint, "Pause the DAW to use plugin playback", "Drag the playhead to set a start location" },
        { &PianoRollEditor::showPitchModeHint, "Switch to Pitch mode to place notes", "Click the Pitch lane button" },
    };
    for (const auto& c : cases)
    {
        // From the second case on, these ticks leave the previous banner part faded and risen, so
        // the checks for alpha 1 and rise 0 prove a real reset.
        for (int i = 0; i < 30; ++i)
            f.roll.fadeHintBanner(); // a banner already fading is restarted
        (f.roll.*c.show)();
        EXPECT_EQ (f.roll.hintTitle, c.title);
        EXPECT_EQ (f.roll.hintSubtitle, c.subtitle);
        EXPECT_TRUE (f.roll.hintVisible);
        EXPECT_EQ (f.roll.hintAlpha, 1.0f);
        EXPECT_EQ (f.roll.hintRise, 0.0f);
    }
}

TEST (HintBanner, FadesOutOverAbout182TicksRisingAbout73Pixels)
{
    vt::test::RollFixture f;
    f.roll.showStuckNotesHint();
    int ticks = 0;
    // The limit of 1000 ends the loop if the banner never hides.
    while (f.roll.hintVisible && ticks < 1000)
    {
        f.roll.fadeHintBanner();
        ++ticks;
    }
    // The two figures belong together: 72.8 px over 182 ticks is 0.4 px a tick.
    EXPECT_NEAR (ticks, 182, 1);
    EXPECT_NEAR (f.roll.hintRise, 72.8f, 0.5f);
    EXPECT_EQ (f.roll.hintAlpha, 0.0f);
    const float rise = f.roll.hintRise;
    f.roll.fadeHintBanner();
    EXPECT_EQ (f.roll.hintRise, rise) << "a hidden banner does not move";
}

TEST (HintBanner, DrawnAtTheCentreWhileVisibleWithAlpha)
{
    vt::test::RollFixture f;
    // Paints the banner's layer alone and counts bright pixels around x 500, y 325. The brightness
    // limit picks out the white text and not the darker card.
    auto cardPixels = [&f] {
        const auto image = vt::test::paintLayers (f.roll, { RollLayer::hintBanner });
        return vt::test::countPixels (image, { 500.0f - 270.0f, 325.0f - 35.0f, 540.0f, 60.0f },
                                      [] (juce::Colour c) { return c.getBrightness() > 0.8f; });
    };
    EXPECT_EQ (cardPixels(), 0);
    f.roll.showPauseDawHint();
    EXPECT_GT (cardPixels(), 50) << "white text over the card";
    // Set directly, so hintVisible stays true and alpha alone must stop the drawing.
    f.roll.hintAlpha = 0.0f;
    EXPECT_EQ (cardPixels(), 0) << "visible with alpha 0 draws nothing";
}
