#include "NetworkTestSupport.h"
#include "OpenEditor.h"
#include "support/DesktopWindows.h"
#include "support/SharedSettingsGuards.h"
#include "support/TempFolder.h"
#include "editor/AudioExportResultComp.h"
#include "editor/DialogFit.h"
#include "editor/EditorLayout.h"
#include "editor/ModeOnboardingDialog.h"
#include "editor/MpeGuideDialog.h"
#include "editor/QuickStartPanel.h"
#include "editor/RoutingDialog.h"
#include "services/GlobalSettings.h"
#include "services/SkinManager.h"

#include <gtest/gtest.h>

// The window's own dialogs at every window size: their title, close box and finishing controls
// stand inside the window, below its header, and take presses; a dialog taller than its room
// keeps its finishing row in view and scrolls the part above it with the wheel.

using vt::test::OpenEditor;

namespace
{
struct WindowCase
{
    int width, height, scalePercent;
    bool shrunk; ///< opened at the default size, then the window became this size

    juce::String describe() const
    {
        return juce::String (width) + " x " + juce::String (height) + " at " + juce::String (scalePercent) + " %"
               + (shrunk ? ", shrunk to it from the default size with the dialog open" : "");
    }
};

constexpr WindowCase windowCases[] = {
    { 600, 400, 100, false },  { 750, 500, 125, false },  { 900, 600, 150, false },
    { 1400, 850, 100, false }, { 1400, 850, 125, false }, { 1400, 850, 150, false },
    { 600, 400, 100, true },   { 750, 500, 125, true },   { 900, 600, 150, true },
};

/** A process-wide settings state for one window: the interface scale, and nothing that opens
    by itself (the first-run chooser, the synth quick start). */
struct DialogFixture
{
    explicit DialogFixture (int scalePercent)
    {
        auto& settings = GlobalSettings::getInstance();
        settings.setUiScale (scalePercent);
        settings.showModeOnboarding = false;
        settings.showSynthQuickStart = false;
    }
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
};

/** One part of an open dialog as the window shows it. */
struct Part
{
    juce::String name;
    juce::Rectangle<float> shown; ///< in the window's coordinates
    bool whole = false;           ///< all of it in view: not cut off by the room or the scrolling
    std::function<bool (OpenEditor&)> ranWhenPressed; ///< null: not a control
    juce::Rectangle<float> natural; ///< where the dialog's own layout puts it, in the window's coordinates
};

/** A part of a fitted panel, from its natural rectangle in the dialog. */
Part partOf (const juce::String& name, const vt::roll::CardFit& fit, juce::Rectangle<float> natural, juce::Component& dialog,
             juce::Component& window, std::function<bool (OpenEditor&)> ran = {})
{
    const auto shown = fit.toShown (natural);
    const auto clip = (natural.getY() >= static_cast<float> (fit.footTop) ? fit.footClip : fit.bodyClip).toFloat();
    return { name, window.getLocalArea (&dialog, shown), clip.contains (shown), std::move (ran), window.getLocalArea (&dialog, natural) };
}

juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false);
}

/** A click at a point of the window, to whatever component the window has there. */
void clickAt (juce::Component& window, juce::Point<float> p)
{
    auto* target = window.getComponentAt (p.toInt());
    ASSERT_NE (target, nullptr);
    const auto local = target->getLocalPoint (&window, p);
    const juce::Component::SafePointer<juce::Component> safe (target);
    target->mouseDown (eventAt (*target, local));
    if (safe != nullptr)
        target->mouseUp (eventAt (*target, local));
}

/** A wheel step at a point of the window (negative: towards the bottom of the content). */
void wheelAt (juce::Component& window, juce::Point<float> p, float deltaY)
{
    auto* target = window.getComponentAt (p.toInt());
    ASSERT_NE (target, nullptr);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    target->mouseWheelMove (eventAt (*target, target->getLocalPoint (&window, p)), wheel);
}

/** Paints the window as it stands (its dialogs record what they drew). */
void paintWindow (juce::Component& window)
{
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    juce::Graphics g (image);
    window.paintEntireComponent (g, false);
}

struct DialogCase
{
    const char* name;
    /** Stands below the header; false: modal over the whole window, the header included, as
        it always was (it keeps inside the window). */
    bool belowHeader;
    /** Opens the dialog; `part` is the part about to be pressed (-1: none). */
    std::function<void (OpenEditor&, int part)> open;
    /** Its parts as the window shows them now (after a paint). */
    std::function<std::vector<Part> (OpenEditor&)> parts;
};

std::vector<Part> routingParts (OpenEditor& w)
{
    auto& d = *w.e().getRoutingDialog();
    const auto fit = d.currentFit();
    const auto closed = [] (OpenEditor& o) { return o.e().getRoutingDialog() == nullptr; };
    const auto titleRow = d.panelRect.withBottom (d.closeRect.getBottom());
    return { partOf ("title", fit, titleRow, d, w.e()), partOf ("close box", fit, d.closeRect, d, w.e(), closed),
             partOf ("Done", fit, d.doneRect, d, w.e(), closed) };
}

std::vector<Part> guideParts (OpenEditor& w, MpeGuideDialog& d, std::function<bool (OpenEditor&)> closed)
{
    const auto fit = d.currentFit();
    const auto titleRow = d.cardArea.withBottom (d.closeArea.getBottom());
    return { partOf ("title", fit, titleRow, d, w.e()), partOf ("close box", fit, d.closeArea, d, w.e(), closed),
             partOf ("OK", fit, d.okArea, d, w.e(), closed) };
}

std::vector<Part> onboardingParts (OpenEditor& w)
{
    auto& d = *w.e().getModeOnboarding();
    const auto fit = d.currentFit();
    const auto l = layoutOnboarding (static_cast<float> (d.getWidth()), static_cast<float> (d.getHeight()),
                                     GlobalSettings::getInstance().getUiScaleFactor());
    const auto chose = [] (int mode) {
        return [mode] (OpenEditor& o) {
            return vt::test::pumpUntil ([&o] { return o.e().getModeOnboarding() == nullptr; }) && o.processor.midiOutputMode.load() == mode;
        };
    };
    return { partOf ("title", fit, l.panel.withBottom (l.cards[0].getY()), d, w.e()),
             partOf ("MPE: Click to select", fit, l.buttons[0], d, w.e(), chose (0)),
             partOf ("Pitch Wheel: Click to select", fit, l.buttons[1], d, w.e(), chose (1)) };
}

std::vector<Part> quickStartParts (OpenEditor& w)
{
    const auto button = vt::editor::quickStartGotItBounds (w.e().getWidth(), w.e().getHeight(),
                                                           GlobalSettings::getInstance().getUiScaleFactor());
    return { { "Got it", button, true, [] (OpenEditor& o) { return ! o.e().quickStartVisible; }, button } };
}

const DialogCase dialogCases[] = {
    { "MIDI Settings", true, [] (OpenEditor& w, int) { w.e().showRoutingDialog(); }, routingParts },
    { "output-mode chooser", false,
      [] (OpenEditor& w, int part) {
          // The other mode first, so that a press visibly picks its own (1: MPE's button).
          w.processor.midiOutputMode = part == 1 ? 1 : 0;
          w.e().showModeOnboarding();
      },
      onboardingParts },
    { "parameter learn guide", true, [] (OpenEditor& w, int) { w.e().showParameterLearnHelp(); },
      [] (OpenEditor& w) {
          return guideParts (w, *w.e().getMpeGuide(), [] (OpenEditor& o) { return o.e().getMpeGuide() == nullptr; });
      } },
    { "synth browser guide", true,
      [] (OpenEditor& w, int) {
          w.processor.useBuiltInSynth = false; // no sound source yet: the synth view shows the browser
          w.e().setActiveTab (VeltrancioAudioProcessorEditor::Tab::Synth);
          w.e().hostedPluginEditor.showGuide ("Surge XT", "Open the menu,Choose MPE,Set the bend range to 48,Save it as the default,"
                                                          "Reload the patch,Play a chord,Slide a finger");
      },
      [] (OpenEditor& w) {
          return guideParts (w, *w.e().hostedPluginEditor.getGuideDialog(),
                             [] (OpenEditor& o) { return o.e().hostedPluginEditor.getGuideDialog() == nullptr; });
      } },
    { "synth quick start", false, [] (OpenEditor& w, int) { w.e().openQuickStartPanel(); }, quickStartParts },
};

/** Opens the dialog in a window of the case's size (opened at the default size first when the
    case shrinks the window under it) and paints it. */
void openAt (OpenEditor& w, const DialogCase& dialog, const WindowCase& c, int part)
{
    w.e().setSize (c.shrunk ? 1400 : c.width, c.shrunk ? 850 : c.height);
    dialog.open (w, part);
    if (c.shrunk)
        w.e().setSize (c.width, c.height);
    paintWindow (w.e());
}
} // namespace

TEST (EditorDialogRoom, TitleCloseAndFinishingControlsStayInsideBelowTheHeaderAndTakePresses)
{
    for (const auto& c : windowCases)
        for (const auto& dialog : dialogCases)
        {
            SCOPED_TRACE (juce::String (dialog.name) + ", " + c.describe());
            const DialogFixture fixture (c.scalePercent);
            VeltrancioAudioProcessor p;
            OpenEditor w (p);
            w.e().setVisible (true);
            const float s = static_cast<float> (c.scalePercent) / 100.0f;
            openAt (w, dialog, c, -1);
            ASSERT_EQ (w.e().getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
            const auto window = w.e().getLocalBounds().toFloat();
            const auto belowHeader = vt::editor::dialogRoom (c.width, c.height, s).toFloat();

            const auto parts = dialog.parts (w);
            for (const auto& part : parts)
            {
                SCOPED_TRACE (part.name);
                EXPECT_TRUE (window.contains (part.shown)) << part.shown.toString();
                EXPECT_TRUE (part.whole) << "in view, not cut off by the scrolling";
                if (part.ranWhenPressed != nullptr || dialog.belowHeader)
                    EXPECT_TRUE (belowHeader.contains (part.shown)) << part.shown.toString();
                if (c.width == 1400 && ! c.shrunk)
                    EXPECT_EQ (part.shown, part.natural) << "at the default size it stands where it always did";
            }
            for (int i = 0; i < static_cast<int> (parts.size()); ++i)
            {
                if (parts[(size_t) i].ranWhenPressed == nullptr)
                    continue;
                SCOPED_TRACE ("pressing " + parts[(size_t) i].name);
                openAt (w, dialog, c, i);
                const auto now = dialog.parts (w)[(size_t) i];
                clickAt (w.e(), now.shown.getCentre());
                EXPECT_TRUE (now.ranWhenPressed (w));
            }
        }
}

// At 600 x 400 each of these is taller than its room: the wheel over it scrolls what lies above
// its finishing row, which stays where it is, and scrolling back brings the title back.
TEST (EditorDialogRoom, AWheelScrollsATallDialogAboveItsFinishingRowAndBack)
{
    const WindowCase smallest { 600, 400, 100, false };
    for (const auto& dialog : dialogCases)
    {
        if (juce::String (dialog.name) == "synth quick start")
            continue; // it shrinks as a whole to the window instead
        SCOPED_TRACE (dialog.name);
        const DialogFixture fixture (smallest.scalePercent);
        VeltrancioAudioProcessor p;
        OpenEditor w (p);
        w.e().setVisible (true);
        openAt (w, dialog, smallest, -1);
        const auto before = dialog.parts (w);
        const auto& title = before.front();
        const auto& finish = before.back();
        ASSERT_TRUE (title.whole);

        const auto wheelTimes = [&] (int times, float deltaY) {
            for (int i = 0; i < times; ++i)
                wheelAt (w.e(), title.shown.getCentre(), deltaY);
            paintWindow (w.e());
            return dialog.parts (w);
        };
        const auto down = wheelTimes (20, -0.12f);
        EXPECT_FALSE (down.front().whole) << "the title scrolled away";
        EXPECT_EQ (down.back().shown, finish.shown) << "the finishing row stays";
        EXPECT_TRUE (down.back().whole);
        clickAt (w.e(), down.back().shown.getCentre());
        EXPECT_TRUE (down.back().ranWhenPressed (w)) << "and takes presses while the rest is scrolled";

        openAt (w, dialog, smallest, -1);
        wheelTimes (20, -0.12f);
        const auto back = wheelTimes (20, 0.12f);
        EXPECT_TRUE (back.front().whole);
        EXPECT_EQ (back.front().shown, title.shown);
    }
}

// What MIDI Settings draws at 600 x 400: nothing of its panel over the header (only the dimming
// veil), and the Done button where it takes presses.
TEST (EditorDialogRoom, MidiSettingsAt600By400DrawsNothingOverTheHeaderAndDoneWhereItIsPressed)
{
    const DialogFixture fixture (100);
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    w.e().setSize (600, 400);
    w.e().showRoutingDialog();
    auto& d = *w.e().getRoutingDialog();
    juce::Image image (juce::Image::ARGB, 600, 400, true);
    {
        juce::Graphics g (image);
        d.paintEntireComponent (g, false);
    }
    const int header = vt::editor::dialogRoom (600, 400, 1.0f).getY();
    ASSERT_GT (header, 0);
    const juce::Colour veil (0xcc000000);
    int paintedOverHeader = 0;
    for (int y = 0; y < header; ++y)
        for (int x = 0; x < 600; ++x)
            paintedOverHeader += image.getPixelAt (x, y) != veil ? 1 : 0;
    EXPECT_EQ (paintedOverHeader, 0);

    const auto done = d.currentFit().toShown (d.doneRect);
    const auto distance = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    };
    const juce::Colour accent (SkinManager::getInstance().getAccentColour());
    const auto y = juce::roundToInt (done.getCentreY());
    const auto inButton = image.getPixelAt (juce::roundToInt (done.getX()) + 6, y);
    const auto besideIt = image.getPixelAt (juce::roundToInt (done.getX()) - 6, y);
    EXPECT_LT (distance (inButton, accent.darker (0.25f)), distance (besideIt, accent.darker (0.25f)))
        << "the button is drawn at " << done.toString();
    EXPECT_TRUE (vt::editor::dialogRoom (600, 400, 1.0f).toFloat().contains (done));

    // The slim bar at the panel's right edge shows how far it is scrolled, down to its end.
    for (const float deltaY : { 0.0f, -0.12f, -5.0f })
    {
        SCOPED_TRACE (deltaY);
        d.setVisible (true);
        wheelAt (d, d.currentFit().shown.getCentre().toFloat(), deltaY);
        const auto fit = d.currentFit();
        ASSERT_TRUE (fit.scrolls());
        EXPECT_EQ (fit.scroll, deltaY == 0.0f ? 0 : (deltaY < -1.0f ? fit.maxScroll : vt::roll::cardWheelStep (deltaY)));
        image.clear (image.getBounds());
        {
            juce::Graphics g (image);
            d.paintEntireComponent (g, false);
        }
        const auto bar = vt::roll::scrollIndicatorBounds (fit);
        ASSERT_FALSE (bar.isEmpty());
        const auto at = bar.getCentre().toInt();
        EXPECT_GT (image.getPixelAt (at.x, at.y).getBrightness(), image.getPixelAt (at.x - 4, at.y).getBrightness() + 0.05f);
    }
}

// The export result is a window of its own: it stands over the roll (inside the window, below
// the header), follows the roll when the window shrinks under it, and its buttons take presses.
TEST (EditorDialogRoom, ExportResultWindowStandsOverTheRollAndItsButtonsTakePresses)
{
    VT_SKIP_WITHOUT_DESKTOP()
    for (const auto& c : windowCases)
        for (const auto& [button, result] : { std::pair<const char*, int> { "Save As...", 1 }, { "Close", 0 } })
        {
            SCOPED_TRACE (c.describe() + ", " + button);
            const DialogFixture fixture (c.scalePercent);
            VeltrancioAudioProcessor p;
            OpenEditor w (p);
            ASSERT_TRUE (vt::test::showOnDesktop (w.e()));
            w.e().setSize (c.shrunk ? 1400 : c.width, c.shrunk ? 850 : c.height);
            const auto environment = makeJuceEditorEnvironment();
            const auto answer = std::make_shared<int> (-1); // outlives the test when the window does
            environment->showContentWindow ("Export Audio", std::make_unique<AudioExportResultComp> ("/nowhere/take.wav", "1.0s", "0.1 MB"),
                                            "Save As...", "Close", &w.roll(), [answer] (int r) { *answer = r; });
            auto* alert = vt::test::findDesktopWindow<juce::AlertWindow> (&w.e());
            ASSERT_NE (alert, nullptr);
            if (c.shrunk)
                w.e().setSize (c.width, c.height);

            const auto room = vt::editor::dialogRoom (c.width, c.height, static_cast<float> (c.scalePercent) / 100.0f)
                                  + w.e().getScreenPosition();
            EXPECT_TRUE (w.roll().getScreenBounds().contains (alert->getScreenBounds())) << alert->getScreenBounds().toString();
            EXPECT_TRUE (room.contains (alert->getScreenBounds()));

            juce::Button* pressed = nullptr;
            for (auto* child : alert->getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == button)
                    pressed = b;
            ASSERT_NE (pressed, nullptr);
            const auto at = alert->getLocalPoint (pressed, pressed->getLocalBounds().getCentre()).toFloat();
            auto* peer = alert->getPeer();
            ASSERT_NE (peer, nullptr);
            auto time = juce::Time::currentTimeMillis();
            const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
            peer->handleMouseEvent (mouse, at, {}, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, ++time);
            peer->handleMouseEvent (mouse, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, ++time);
            peer->handleMouseEvent (mouse, at, {}, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, ++time);
            EXPECT_TRUE (vt::test::pumpUntil ([answer] { return *answer >= 0; }));
            EXPECT_EQ (*answer, result);
            EXPECT_TRUE (vt::test::pumpUntil ([&w] { return vt::test::findDesktopWindow<juce::AlertWindow> (&w.e()) == nullptr; }));
        }
}
