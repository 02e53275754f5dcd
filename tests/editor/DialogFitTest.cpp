#include "OpenEditor.h"
#include "editor/ModeOnboardingDialog.h"
#include "editor/MpeGuideDialog.h"
#include "editor/RoutingDialog.h"
#include "services/GlobalSettings.h"
#include "support/PaintToImage.h"
#include "support/SharedSettingsGuards.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// The window's own dialogs stand on an opaque ground where they cover the roll: nothing the roll
// draws under one (its notes, their labels) shows through the dialog's panel.

// Named, not anonymous: a unity batch puts other test files' helpers beside these.
namespace editor_dialog_ground_test
{
using vt::test::OpenEditor;

struct GroundCase
{
    const char* name;
    /** Opens the dialog and returns where its panel is shown, in the window (empty when it did
        not open). */
    std::function<juce::Rectangle<int> (OpenEditor&)> open;
};

std::vector<GroundCase> groundCases()
{
    return {
        { "MIDI Settings",
          [] (OpenEditor& w) {
              w.e().showRoutingDialog();
              const auto* d = w.e().getRoutingDialog();
              return d != nullptr ? d->currentFit().shown + d->getPosition() : juce::Rectangle<int>();
          } },
        { "parameter learn guide",
          [] (OpenEditor& w) {
              w.e().showParameterLearnHelp();
              const auto* d = w.e().getMpeGuide();
              return d != nullptr ? d->currentFit().shown + d->getPosition() : juce::Rectangle<int>();
          } },
        { "output-mode chooser",
          [] (OpenEditor& w) {
              w.e().showModeOnboarding();
              const auto* d = w.e().getModeOnboarding();
              return d != nullptr ? d->currentFit().shown + d->getPosition() : juce::Rectangle<int>();
          } },
    };
}

struct Size
{
    int width, height, percent;
};

/** How many pixels of an area differ by more than 1 in a channel between two pictures. */
int differing (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = da.getPixelColour (x, y), q = db.getPixelColour (x, y);
            if (std::abs (p.getRed() - q.getRed()) > 1 || std::abs (p.getGreen() - q.getGreen()) > 1
                || std::abs (p.getBlue() - q.getBlue()) > 1)
                ++n;
        }
    return n;
}

TEST (EditorDialogGround, NothingOfTheRollShowsThroughTheWindowsDialogs)
{
    const Size sizes[] = { { 1400, 850, 100 }, { 900, 600, 150 }, { 600, 400, 100 } };
    for (const auto& c : groundCases())
        for (const auto& s : sizes)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (s.width) + "x" + juce::String (s.height) + ", "
                          + juce::String (s.percent) + " %");
            const vt::test::TempFolder temp;
            const vt::test::ScopedGlobalSettings keepSettings;
            auto& settings = GlobalSettings::getInstance();
            settings.setUiScale (s.percent);
            settings.showModeOnboarding = false;
            settings.showSynthQuickStart = false;
            VeltrancioAudioProcessor p;
            p.useBuiltInSynth = true; // no quick start over the roll
            OpenEditor w (p);
            w.e().setVisible (true);
            w.e().setSize (s.width, s.height);
            const auto panel = c.open (w).getIntersection (w.e().getLocalBounds());
            ASSERT_FALSE (panel.isEmpty()) << "it did not open";
            const auto paint = [&w] { return vt::test::paintToImage (w.e(), w.e().getWidth(), w.e().getHeight()); };
            const auto bare = paint();

            // Notes on every row and beat the roll shows, many of them under the panel.
            for (int pitch = 0; pitch < 128; ++pitch)
                for (int beat = 0; beat < 48; beat += 2)
                    p.sketchStore.addNote (pitch, beat, 1.5);
            w.roll().syncFromStore();
            const auto withNotes = paint();

            const auto roll = w.e().getLocalArea (&w.roll(), w.roll().getLocalBounds());
            ASSERT_GT (differing (bare, withNotes, roll), 0) << "no note was drawn";
            // Inside the panel, clear of its anti-aliased edge.
            EXPECT_EQ (differing (bare, withNotes, panel.getIntersection (roll).reduced (2)), 0)
                << "the notes show through the dialog";
        }
}
} // namespace editor_dialog_ground_test
