#include "pianoroll/RollTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "services/GlobalSettings.h"
#include "services/ShortcutRegistry.h"
#include "support/TempFolder.h"
#include "pianoroll/panels/HelpOverlay.h"
#include "pianoroll/panels/settings/CameraSettingsPanel.h"
#include "pianoroll/panels/settings/MpeDefaultsPanel.h"
#include "pianoroll/panels/settings/MpeRecordingPanel.h"
#include "pianoroll/panels/settings/PlaybackSettingsPanel.h"
#include "pianoroll/panels/settings/PreferencesPanel.h"
#include "pianoroll/panels/settings/TuningSnapPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The stacked cards (Help, Export, Set Pitch and the settings panels) stand between the roll's
// toolbar and its bottom bar at every window size: their title, close button and finishing
// controls are in view and take presses; a card taller than that room keeps its finishing row
// at the room's bottom and scrolls the rest with the wheel.

// A named namespace: the test batches compile several test files together.
namespace stacked_card_fit_test
{
using Rect = juce::Rectangle<float>;
using L = RollLayer;
using vt::test::defaultSize;
using vt::test::smallest100;
using vt::test::WindowSize;

/** The room the cards get in the roll at a window size: below the toolbar (52 at 100 %, scaled)
    and above the bottom bar (34, grown by 0.4 of the scale's growth and truncated). */
juce::Rectangle<int> roomIn (const WindowSize& size)
{
    struct Bars
    {
        int percent, toolbar, bottomBar;
    };
    constexpr Bars bars[] = { { 100, 52, 34 }, { 125, 65, 37 }, { 150, 78, 40 } };
    for (const auto& b : bars)
        if (b.percent == size.percent)
            return { 0, b.toolbar, size.rollWidth, size.rollHeight - b.toolbar - b.bottomBar };
    ADD_FAILURE() << "no bars known at " << size.percent << " %";
    return {};
}

/** A roll at one of those sizes, its shared preferences in a settings file of its own. */
struct FitFixture
{
    explicit FitFixture (const WindowSize& size)
    {
        settings = std::make_unique<GlobalSettings> (folder.get().getChildFile ("settings.json"), registry);
        settings->uiScale = size.percent;
        world->settings = settings.get();
        roll.setEnvironment (std::make_unique<vt::test::FakeRollEnvironment> (world));
        roll.setPreviewSink (&sink);
        roll.stopTimer();
        roll.helpOverlayOpen = false;
        roll.onExportMidi = [this] (int format) { midiExports.push_back (format); };
        resize (size.rollWidth, size.rollHeight);
    }
    ~FitFixture() { world->settings = nullptr; }

    void resize (int w, int h)
    {
        roll.setSize (w, h);
        // The bars take their heights from the interface scale, as the roll's timer does.
        roll.updateLayoutMetrics();
        roll.timerCallback();
    }
    juce::Image shot() { return vt::test::paintToImage (roll, roll.getWidth(), roll.getHeight()); }
    /** The roll painted with only one layer drawn over its background. */
    juce::Image shotOfOnly (L layer)
    {
        roll.layerHook = [layer] (juce::Graphics&, L l) { return l != layer; };
        auto image = shot();
        roll.layerHook = nullptr;
        return image;
    }
    void click (juce::Point<float> p)
    {
        roll.onPress ({ p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1 });
        roll.onRelease ({ p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1 });
    }
    void wheel (juce::Point<float> p, float deltaY) { roll.applyWheel ({ p, {}, 1 }, 0.0f, deltaY); }

    vt::test::TempFolder folder;
    ShortcutRegistry registry;
    std::unique_ptr<GlobalSettings> settings;
    std::shared_ptr<vt::test::FakeRollEnvironment::Shared> world = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    SketchStore store;
    PianoRollEditor roll { store };
    vt::test::RecordingSink sink;
    std::vector<int> midiExports;
};

/** A control of a card (its close button or a finishing control): where its layout puts it
    and what a press on it does. */
struct Control
{
    const char* name;
    std::function<Rect (FitFixture&)> natural;
    std::function<bool (FitFixture&)> ran;
};

struct CardCase
{
    const char* name;
    L layer;
    std::function<void (FitFixture&)> open;
    std::function<Rect (FitFixture&)> title;
    std::vector<Control> controls;
    bool tallerThanSmallestRoom = true; ///< at 600 x 400 the card scrolls
};

Rect setPitchAt (const FitFixture& f, float x, float y, float w, float h)
{
    return { f.roll.setPitchPanelBounds.getX() + x, f.roll.setPitchPanelBounds.getY() + y, w, h };
}

std::vector<CardCase> cardCases()
{
    using namespace vt::roll;
    const auto closes = [] (std::function<bool (const PianoRollEditor&)> isOpen) {
        return [isOpen] (FitFixture& f) { return ! isOpen (f.roll); };
    };
    const auto help = [] (const PianoRollEditor& r) { return r.helpOverlayOpen; };
    const auto prefs = [] (const PianoRollEditor& r) { return r.preferencesPanelOpen; };
    const auto mpeRec = [] (const PianoRollEditor& r) { return r.mpeRecordingPanelOpen; };
    const auto mpeDef = [] (const PianoRollEditor& r) { return r.mpeDefaultsPanelOpen; };
    const auto camera = [] (const PianoRollEditor& r) { return r.cameraPanelOpen; };
    const auto tuning = [] (const PianoRollEditor& r) { return r.tuningSnapPanelOpen; };
    const auto playback = [] (const PianoRollEditor& r) { return r.playbackSettingsPanelOpen; };
    const auto setPitch = [] (const PianoRollEditor& r) { return r.setPitchEditorOpen; };
    const auto exportPanel = [] (const PianoRollEditor& r) { return r.exportPanelOpen; };
    return {
        { "Help", L::helpOverlay, [] (FitFixture& f) { f.roll.helpOverlayOpen = true; },
          [] (FitFixture& f) { return currentHelpLayout (f.roll).title; },
          { { "close", [] (FitFixture& f) { return currentHelpLayout (f.roll).close; }, closes (help) },
            { "Startup", [] (FitFixture& f) { return currentHelpLayout (f.roll).startupPress; },
              [] (FitFixture& f) { return ! f.settings->getShowQuickStartOnOpen() && f.roll.helpOverlayOpen; } } },
          false }, // its first tab's tips fit above the pinned footer
        { "User Preferences", L::preferencesPanel, [] (FitFixture& f) { f.roll.preferencesPanelOpen = true; },
          [] (FitFixture& f) { return currentPreferencesLayout (f.roll).title; },
          { { "close", [] (FitFixture& f) { return currentPreferencesLayout (f.roll).close; }, closes (prefs) },
            { "Context Menu",
              [] (FitFixture& f) {
                  f.settings->rightClickMode = 1;
                  return currentPreferencesLayout (f.roll).options[0];
              },
              [] (FitFixture& f) { return f.settings->rightClickMode == 0; } } } },
        { "MPE Recording", L::mpeRecordingPanel, [] (FitFixture& f) { f.roll.showMpeRecordingPanel(); },
          [] (FitFixture& f) { return currentMpeRecordingLayout (f.roll).title; },
          { { "close", [] (FitFixture& f) { return currentMpeRecordingLayout (f.roll).close; }, closes (mpeRec) },
            { "Done", [] (FitFixture& f) { return currentMpeRecordingLayout (f.roll).done; }, closes (mpeRec) } } },
        { "MPE Defaults", L::mpeDefaultsPanel, [] (FitFixture& f) { f.roll.mpeDefaultsPanelOpen = true; },
          [] (FitFixture& f) { return currentMpeDefaultsLayout (f.roll).title; },
          { { "Close", [] (FitFixture& f) { return currentMpeDefaultsLayout (f.roll).close; }, closes (mpeDef) } } },
        { "Camera Settings", L::cameraSettingsPanel, [] (FitFixture& f) { f.roll.cameraPanelOpen = true; },
          [] (FitFixture& f) { return currentCameraSettingsLayout (f.roll).title; },
          { { "close", [] (FitFixture& f) { return currentCameraSettingsLayout (f.roll).close; }, closes (camera) } },
          false }, // taller than the room, but its content fits
        { "Tuning Snap", L::tuningSnapPanel, [] (FitFixture& f) { f.roll.toggleTuningSnapPanel(); },
          [] (FitFixture& f) { return currentTuningSnapLayout (f.roll).title; },
          { { "Close", [] (FitFixture& f) { return currentTuningSnapLayout (f.roll).close; }, closes (tuning) } },
          false }, // its list gives way
        { "Playback Settings", L::playbackSettingsPanel, [] (FitFixture& f) { f.roll.openPlaybackSettings(); },
          [] (FitFixture& f) { return currentPlaybackSettingsLayout (f.roll).title; },
          { { "close", [] (FitFixture& f) { return currentPlaybackSettingsLayout (f.roll).close; }, closes (playback) },
            { "Cancel", [] (FitFixture& f) { return currentPlaybackSettingsLayout (f.roll).cancel; }, closes (playback) },
            { "Apply",
              [] (FitFixture& f) {
                  f.roll.loopCountField->setText ("3", juce::dontSendNotification);
                  return currentPlaybackSettingsLayout (f.roll).apply;
              },
              [] (FitFixture& f) { return ! f.roll.playbackSettingsPanelOpen && f.roll.loopCount == 3.0; } } },
          false }, // exactly as tall as the room
        { "Set Pitch", L::setPitchEditor, [] (FitFixture& f) { f.roll.openSetPitchEditor ({}, {}); },
          [] (FitFixture& f) { return setPitchAt (f, 20, 16, 270, 22); },
          { { "close", [] (FitFixture& f) { return f.roll.setPitchCloseBounds; }, closes (setPitch) },
            { "Cancel", [] (FitFixture& f) { return f.roll.setPitchCancelBounds; }, closes (setPitch) },
            { "Apply",
              [] (FitFixture& f) {
                  f.roll.setPitchReferenceField->setText ("432", juce::dontSendNotification);
                  return f.roll.setPitchApplyBounds;
              },
              [] (FitFixture& f) { return ! f.roll.setPitchEditorOpen && f.roll.tuningReferenceHz == 432.0; } } } },
        { "Export", L::exportPanel, [] (FitFixture& f) { f.roll.exportPanelOpen = true; },
          [] (FitFixture& f) { return f.roll.currentExportPanelLayout().at (16, 0, 410, 36); },
          { { "close", [] (FitFixture& f) { return f.roll.currentExportPanelLayout().close; }, closes (exportPanel) },
            { "Cancel", [] (FitFixture& f) { return f.roll.currentExportPanelLayout().cancel; }, closes (exportPanel) },
            { "Export to File", [] (FitFixture& f) { return f.roll.currentExportPanelLayout().action; },
              [] (FitFixture& f) { return ! f.roll.exportPanelOpen && f.midiExports.size() == 1; } } } },
    };
}

/** A roll at a size with the card open and painted; when `shrunk`, opened at the default size
    and then shrunk to that size. */
std::unique_ptr<FitFixture> openedAt (const CardCase& c, const WindowSize& size, bool shrunk = false)
{
    auto f = std::make_unique<FitFixture> (shrunk ? defaultSize : size);
    c.open (*f);
    f->shot();
    if (shrunk)
    {
        f->resize (size.rollWidth, size.rollHeight);
        f->shot();
    }
    return f;
}

/** Runs `check` on every card, each opened alone in a roll of its own at a size. */
void forEachCardOpenedAt (const WindowSize& size, const std::function<void (const CardCase&, FitFixture&)>& check)
{
    for (const auto& c : cardCases())
    {
        SCOPED_TRACE (c.name);
        const auto f = openedAt (c, size);
        check (c, *f);
    }
}

vt::roll::CardFit fitOf (FitFixture& f, L layer)
{
    const auto fit = f.roll.paintedCardFit (layer);
    EXPECT_TRUE (fit.has_value()) << "the open card has a fit";
    return fit.value_or (vt::roll::CardFit {});
}

/** The natural rectangle is shown whole, in the room, on the visible part of the card. */
void expectInView (const vt::roll::CardFit& fit, Rect natural, juce::Rectangle<int> room, const std::string& what)
{
    const auto shown = fit.toShown (natural);
    EXPECT_TRUE (room.toFloat().contains (shown)) << what << " at " << shown.toString() << " lies outside the room " << room.toString();
    const bool foot = natural.getY() >= static_cast<float> (fit.footTop);
    EXPECT_TRUE ((foot ? fit.footClip : fit.bodyClip).toFloat().contains (shown)) << what << " is hidden by the scroll";
}

bool uniform (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return true;
    const auto first = image.getPixelAt (area.getX(), area.getY());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != first)
                return false;
    return true;
}

/** Opens the card at a size (after opening it at the default size and shrinking the window to
    it, when `shrunk`), and checks where its title, close button and finishing controls stand,
    what is drawn there and that a press on each runs it. */
void checkCardAt (const CardCase& c, const WindowSize& size, bool shrunk)
{
    const auto what = std::string (c.name) + " at " + size.name + (shrunk ? ", opened at the default size" : "");
    SCOPED_TRACE (what);
    const auto room = roomIn (size);
    {
        auto f = openedAt (c, size, shrunk);
        ASSERT_EQ (f->roll.cardRoom(), room);
        const auto fit = fitOf (*f, c.layer);
        expectInView (fit, c.title (*f), room, "the title");
        for (const auto& control : c.controls)
            expectInView (fit, control.natural (*f), room, control.name);

        // Drawn only in the room: above and below it the roll's background and the card's veil
        // are alone; on each control something is drawn.
        const auto only = f->shotOfOnly (c.layer);
        EXPECT_TRUE (uniform (only, { 0, 0, size.rollWidth, room.getY() })) << "the card is drawn over the toolbar";
        EXPECT_TRUE (uniform (only, { 0, room.getBottom(), size.rollWidth, size.rollHeight - room.getBottom() }))
            << "the card is drawn over the bottom bar";
        for (const auto& control : c.controls)
            EXPECT_FALSE (uniform (only, fit.toShown (control.natural (*f)).toNearestInt().reduced (2))) << control.name << " is not drawn";
    }
    for (const auto& control : c.controls)
    {
        auto f = openedAt (c, size, shrunk);
        const auto fit = fitOf (*f, c.layer);
        f->click (fit.toShown (control.natural (*f)).getCentre());
        EXPECT_TRUE (control.ran (*f)) << "a press on " << control.name << " runs it";
    }
}
TEST (StackedCardFit, TitleCloseAndFinishingControlsAreInTheRoomAndTakePressesAtEverySize)
{
    for (const auto& c : cardCases())
    {
        for (const auto& size : vt::test::windowSizes)
            checkCardAt (c, size, false);
        checkCardAt (c, smallest100, true);
    }
}

TEST (StackedCardFit, ACardThatFitsStandsWhereItsLayoutPutsIt)
{
    // At the default size every card fits and is drawn where its own layout puts it.
    forEachCardOpenedAt (defaultSize, [] (const CardCase& c, FitFixture& f) {
        const auto fit = fitOf (f, c.layer);
        EXPECT_FALSE (fit.scrolls());
        EXPECT_EQ (fit.toShown (c.title (f)), c.title (f));
        for (const auto& control : c.controls)
            EXPECT_EQ (fit.toShown (control.natural (f)), control.natural (f)) << control.name;
    });
}

TEST (StackedCardFit, TheWheelScrollsATallCardAboveItsFinishingRowAndBack)
{
    forEachCardOpenedAt (smallest100, [] (const CardCase& c, FitFixture& f) {
        const auto before = fitOf (f, c.layer);
        EXPECT_EQ (before.scrolls(), c.tallerThanSmallestRoom);
        if (! before.scrolls())
            return;
        const auto title = before.toShown (c.title (f));
        const auto over = before.bodyClip.toFloat().getCentre();
        for (int i = 0; i < 20; ++i)
            f.wheel (over, -0.12f);
        f.shot();
        const auto down = fitOf (f, c.layer);
        EXPECT_EQ (down.scroll, down.maxScroll) << "scrolled to the end";
        EXPECT_EQ (down.footClip, before.footClip) << "the finishing row stays";
        for (const auto& control : c.controls)
            if (control.natural (f).getY() >= static_cast<float> (before.footTop))
                EXPECT_EQ (down.toShown (control.natural (f)), before.toShown (control.natural (f))) << control.name;
        EXPECT_LT (down.toShown (c.title (f)).getY(), title.getY()) << "the title moved up with the rest";

        for (int i = 0; i < 20; ++i)
            f.wheel (over, 0.12f);
        f.shot();
        const auto up = fitOf (f, c.layer);
        EXPECT_EQ (up.scroll, 0);
        EXPECT_EQ (up.toShown (c.title (f)), title) << "the title is back";
        expectInView (up, c.title (f), roomIn (smallest100), "the title");
    });
}

TEST (StackedCardFit, PreferencesScrollToAssignWidthWhichTakesPresses)
{
    FitFixture f (smallest100);
    f.roll.preferencesPanelOpen = true;
    f.shot();
    const auto pan = vt::roll::currentPreferencesLayout (f.roll).assignWidth[3];
    EXPECT_FALSE (fitOf (f, L::preferencesPanel).isVisible (pan)) << "below the room before scrolling";
    f.wheel (fitOf (f, L::preferencesPanel).shown.toFloat().getCentre(), -2.0f);
    f.shot();
    const auto fit = fitOf (f, L::preferencesPanel);
    expectInView (fit, pan, roomIn (smallest100), "Pan");
    f.click (fit.toShown (pan).getCentre());
    EXPECT_EQ (f.settings->assignWidthSource, 3);
    EXPECT_TRUE (f.roll.preferencesPanelOpen);
}

TEST (StackedCardFit, TextFieldsFollowTheirCardAndHideWhereItsScrollCutsThem)
{
    FitFixture f (smallest100);
    f.roll.openPlaybackSettings();
    f.shot();
    auto fit = fitOf (f, L::playbackSettingsPanel);
    const auto playback = vt::roll::currentPlaybackSettingsLayout (f.roll);
    EXPECT_EQ (f.roll.loopStartBarField->getBounds(), fit.toShown (playback.barField.toNearestInt()));
    EXPECT_EQ (f.roll.loopCountField->getBounds(), fit.toShown (playback.loopField.toNearestInt()));
    EXPECT_TRUE (f.roll.loopCountField->isVisible());
    EXPECT_TRUE (roomIn (smallest100).contains (f.roll.loopStartBarField->getBounds()));
    f.roll.closePlaybackSettings (false);

    // Set Pitch is taller than the room: its entry field is cut at the top of the scroll and
    // hidden, and shows where the card shows it once scrolled into view.
    f.roll.openSetPitchEditor ({}, {});
    f.shot();
    auto* entry = f.roll.setPitchNoteField.get();
    const auto natural = [&f] { return setPitchAt (f, 20, 188, 300, 28).toNearestInt(); };
    fit = fitOf (f, L::setPitchEditor);
    ASSERT_TRUE (fit.scrolls());
    EXPECT_FALSE (fit.showsWhole (natural()));
    EXPECT_FALSE (entry->isVisible());
    f.wheel (fit.bodyClip.toFloat().getCentre(), -2.0f);
    fit = fitOf (f, L::setPitchEditor);
    EXPECT_TRUE (entry->isVisible());
    EXPECT_EQ (entry->getBounds(), fit.toShown (natural()));
    EXPECT_TRUE (fit.bodyClip.contains (entry->getBounds()));
    EXPECT_FALSE (f.roll.setPitchFrequencyField->isVisible()) << "the other mode's field stays hidden";

    // A shrink moves it again.
    f.resize (smallest100.rollWidth - 40, smallest100.rollHeight);
    EXPECT_EQ (entry->getBounds(), fitOf (f, L::setPitchEditor).toShown (natural()));
}

TEST (StackedCardFit, ACardOverADialogKeepsItsScroll)
{
    FitFixture f (smallest100);
    f.roll.setVisible (true);
    f.roll.showScaleHighlightDialog();
    f.shot();
    f.roll.preferencesPanelOpen = true;
    f.shot();
    ASSERT_EQ (f.roll.cardsTopDown().front(), L::preferencesPanel);
    const auto over = fitOf (f, L::preferencesPanel).bodyClip.toFloat().getCentre();
    f.wheel (over, -0.12f);
    f.shot();
    EXPECT_GT (fitOf (f, L::preferencesPanel).scroll, 0) << "the card over the dialog scrolled and kept it";
}
} // namespace stacked_card_fit_test
