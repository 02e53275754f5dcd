/*
 * Tests the onboarding dialog at two levels: card geometry and hover on a dialog standing alone,
 * then its life inside an open editor. The editor posts both the dialog's creation and its
 * removal, so the tests pump the message queue between steps. GlobalSettings is shared state whose
 * showModeOnboarding flag decides whether an editor shows the dialog; making a choice clears it.
 */
#include "NetworkTestSupport.h"
#include "support/SharedSettingsGuards.h"
#include "OpenEditor.h"
#include "support/TempFolder.h"
#include "services/GlobalSettings.h"
#include "editor/ModeOnboardingDialog.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using vt::test::OpenEditor;

TEST (ModeOnboarding, CardsOfA600By500Window)
{
    const auto layout = layoutOnboarding (600.0f, 500.0f, 1.0f);
    EXPECT_EQ (layout.panel, juce::Rectangle<float> (20.0f, 20.0f, 560.0f, 460.0f));
    // Side margins of 32 and a gap of 16: the first card spans x 52 to 292, the second 308 to 548,
    // and the panel ends at 580.
    EXPECT_EQ (layout.cards[0], juce::Rectangle<float> (52.0f, 166.0f, 240.0f, 292.0f));
    EXPECT_EQ (layout.cards[1], juce::Rectangle<float> (308.0f, 166.0f, 240.0f, 292.0f));

    ModeOnboardingDialog d;
    vt::test::paintToImage (d, 600, 500);
    int chosen = -1;
    d.onChoose = [&] (int m) { chosen = m; };
    EXPECT_EQ (d.cardAt ({ 30, 30 }), -1);
    EXPECT_EQ (d.cardAt ({ 300, 300 }), -1) << "the gap between the cards";
    EXPECT_EQ (d.cardAt ({ 52, 166 }), 0);
    EXPECT_EQ (d.cardAt ({ 548, 300 }), -1) << "right edge excluded";
    // The last whole pixel of the second card: 308 + 240 = 548 and 166 + 292 = 458 are both just
    // outside.
    EXPECT_EQ (d.cardAt ({ 547, 457 }), 1);

    EXPECT_TRUE (d.hoverAt ({ 100, 200 }));
    EXPECT_FALSE (d.hoverAt ({ 120, 220 })) << "moving within one card repaints nothing";
    EXPECT_TRUE (d.hoverAt ({ 400, 200 }));
    // Leaving the cards counts as a change too, since the card left behind must lose its
    // highlight.
    EXPECT_TRUE (d.hoverAt ({ 5, 5 }));
    EXPECT_EQ (chosen, -1);
}

TEST (ModeOnboarding, ShownAfterOpeningAndAChoiceAppliesTheModeAndGoes)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    auto& settings = GlobalSettings::getInstance();
    settings.showModeOnboarding = true;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    EXPECT_EQ (w.e().getModeOnboarding(), nullptr) << "posted, not built in the constructor";
    ASSERT_TRUE (vt::test::pumpUntil ([&] { return w.e().getModeOnboarding() != nullptr; }));
    auto& d = *w.e().getModeOnboarding();
    EXPECT_EQ (d.getBounds(), w.e().getLocalBounds());
    vt::test::paintToImage (d, w.e().getWidth(), w.e().getHeight());

    // Calls the handler directly in place of a click. The reference d is good only until the pump
    // below, which runs the posted removal.
    d.onChoose (1);
    EXPECT_EQ (p.midiOutputMode.load(), 1);
    EXPECT_TRUE (w.e().outputModePill.pitchWheelMode);
    EXPECT_FALSE (settings.showModeOnboarding);
    EXPECT_EQ (w.hostConfigurations, std::vector<int> { 0 }) << "the same path as the MIDI settings";
    EXPECT_EQ (w.engineResets, 1);
    EXPECT_NE (w.e().getModeOnboarding(), nullptr) << "removed after the click handler returns";
    ASSERT_TRUE (vt::test::pumpUntil ([&] { return w.e().getModeOnboarding() == nullptr; }));

    OpenEditor again (p);
    // The queue runs in order, so a dialog posted by this editor's opening would exist by now.
    EXPECT_TRUE (vt::test::flushMessages());
    EXPECT_EQ (again.e().getModeOnboarding(), nullptr);
}

TEST (ModeOnboarding, AWindowClosedBeforeThePostedStepKeepsTheFlag)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    auto& settings = GlobalSettings::getInstance();
    settings.showModeOnboarding = true;
    VeltrancioAudioProcessor p;
    {
        // No messages run inside this block, so the posted step gets its turn only after its
        // editor is gone.
        OpenEditor w (p);
    }
    EXPECT_TRUE (vt::test::flushMessages());
    EXPECT_TRUE (settings.showModeOnboarding);
}
