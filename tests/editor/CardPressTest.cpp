#include "OpenEditor.h"
#include "support/DesktopWindows.h"
#include "support/PumpUntil.h"
#include "support/SharedSettingsGuards.h"
#include "support/TempFolder.h"
#include "editor/QuickStartPanel.h"
#include "services/GlobalSettings.h"

#include <gtest/gtest.h>

// A press that closes the synth quick-start card belongs to the card, whole: none of it draws on
// the roll, neither a second press of a double-click nor the press arriving late, after the view
// changed to the roll. Presses go through the window's real pointer, as the X server's do.

using Tab = VeltrancioAudioProcessorEditor::Tab;

namespace
{
/** Nothing opens by itself over the window: the test opens the card. */
struct QuietSettings
{
    QuietSettings()
    {
        auto& settings = GlobalSettings::getInstance();
        settings.setUiScale (100);
        settings.showModeOnboarding = false;
        settings.showSynthQuickStart = false;
        settings.setShowQuickStartOnOpen (false);
    }
};

struct CardWindow
{

    VeltrancioAudioProcessorEditor& e() { return w.e(); }
    std::size_t notes() const { return p.sketchStore.getNotes().size(); }

    /** A press or release of the left button at a point of the window, stamped `ms`. */
    void button (juce::Point<float> at, bool down, std::int64_t ms)
    {
        auto* peer = e().getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, ms);
    }
    void click (juce::Point<float> at, std::int64_t ms)
    {
        button (at, true, ms);
        button (at, false, ms + 60);
    }

    juce::Point<float> gotIt()
    {
        return vt::editor::quickStartGotItBounds (e().getWidth(), e().getHeight(), GlobalSettings::getInstance().getUiScaleFactor()).getCentre();
    }

    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    const QuietSettings quiet;
    VeltrancioAudioProcessor p;
    vt::test::OpenEditor w { p };
};
} // namespace

TEST (CardPress, NoPressThatClosedTheQuickStartCardDrawsOnTheRoll)
{
    VT_SKIP_WITHOUT_DESKTOP()
    struct Case
    {
        const char* name;
        bool overTheRoll; ///< opened over the roll (else on the Synth tab, the roll out of view)
        /** Closes the card with a press on "Got it" at `t` and brings the roll into view. */
        std::function<void (CardWindow&, std::int64_t t)> closeAndShowRoll;
        /** What reaches the window after: the press that must not draw. */
        std::function<void (CardWindow&, std::int64_t t)> stray;
    };
    const Case cases[] = {
        { "a press on Got it delivered again after the tab changed to the roll", false,
          [] (CardWindow& c, std::int64_t t) {
              c.click (c.gotIt(), t);
              c.click (c.e().synthTabButton.getBounds().getCentre().toFloat(), t + 2000);
          },
          // Its time is the press's own: it went down before the roll came into view.
          [] (CardWindow& c, std::int64_t t) { c.click (c.gotIt(), t + 10); } },
        { "a press on Got it over the roll, dragged across the grid before it is let go", true,
          [] (CardWindow& c, std::int64_t t) {
              c.button (c.gotIt(), true, t);
              for (int i = 1; i <= 4; ++i)
              {
                  c.button (c.gotIt() - juce::Point<float> (30.0f * static_cast<float> (i), 0.0f), true, t + 20 * i);
                  EXPECT_TRUE (c.e().quickStartVisible) << "the card stays for the whole press";
              }
              c.button (c.gotIt() - juce::Point<float> (120.0f, 0.0f), false, t + 100);
          },
          [] (CardWindow&, std::int64_t) {} },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        CardWindow c;
        ASSERT_TRUE (vt::test::showOnDesktop (c.e()));
        c.e().setActiveTab (k.overTheRoll ? Tab::PianoRoll : Tab::Synth);
        c.e().openQuickStartPanel();
        ASSERT_TRUE (c.e().quickStartVisible);
        // Stamps in the past: the window's pointer is shared with the tests that follow.
        const auto t = juce::Time::currentTimeMillis() - 20000;
        k.closeAndShowRoll (c, t);
        EXPECT_FALSE (c.e().quickStartVisible);
        ASSERT_EQ (c.e().getActiveTab(), Tab::PianoRoll);
        ASSERT_TRUE (c.w.roll().isShowing());
        ASSERT_EQ (c.e().getComponentAt (c.gotIt().toInt()), &c.w.roll()) << "the button stands over the roll's grid";

        k.stray (c, t);
        vt::test::PumpUntil {} ([] { return false; }, 200);
        EXPECT_EQ (c.notes(), 0u) << "a note the musician never drew";

        // The roll takes a press of its own at once: the pencil draws.
        c.click (c.gotIt() - juce::Point<float> (120.0f, 60.0f), t + 5000);
        EXPECT_TRUE (vt::test::PumpUntil {} ([&c] { return c.notes() == 1; }));
    }
}
