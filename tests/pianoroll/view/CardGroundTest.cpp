#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "pianoroll/tools/StampTestSupport.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/GlobalSettings.h"
#include "support/PaintToImage.h"
#include "support/SharedSettingsGuards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The cards and panels over the canvas are a faint glass over the grid; nothing else the roll
// painted under one (a panel's chips, the Stamp tool's chord label, the notes' labels, the
// ruler's numbers, the keyboard's names) shows through it, at every interface scale.

// A named namespace: the test batches compile several test files together.
namespace card_ground_test
{
using Rect = juce::Rectangle<int>;
using L = RollLayer;
using vt::test::WindowSize;

/** A roll on a processor of its own at one interface scale, in the roll the editor gives a
    window of one size. */
struct Fixture
{
    explicit Fixture (const WindowSize& size)
    {
        GlobalSettings::getInstance().uiScale = size.percent;
        world->options.uiScalePercent = size.percent;
        roll.attachProcessor (self);
        roll.setEnvironment (std::make_unique<vt::test::FakeRollEnvironment> (world));
        roll.setPreviewSink (&sink);
        roll.helpOverlayOpen = false;
        roll.updateLayoutMetrics();
        roll.setSize (size.rollWidth, size.rollHeight);
        roll.timerCallback();
        roll.stopTimer();
    }
    ~Fixture()
    {
        roll.audioScan = nullptr;
        if (dialog != nullptr)
            roll.removeChildComponent (dialog.get());
    }

    /** The roll as painted, with some of its layers left out. */
    juce::Image shot (std::vector<L> without = {})
    {
        roll.layerHook = [without] (juce::Graphics&, L layer) { return std::find (without.begin(), without.end(), layer) != without.end(); };
        auto image = vt::test::paintToImage (roll, roll.getWidth(), roll.getHeight());
        roll.layerHook = nullptr;
        return image;
    }
    /** A note on every other row across an area of the grid, each starting inside it, so that
        its label lies there. */
    void addNotesUnder (Rect area)
    {
        const auto r = area.getIntersection (roll.getGridBounds().toNearestInt()).toFloat();
        const double start = roll.xToBeat (r.getX() + 6.0f);
        const double length = roll.xToBeat (r.getRight()) - start;
        for (int pitch = roll.yToPitch (r.getY() + 2.0f); pitch >= roll.yToPitch (r.getBottom() - 2.0f) && pitch > 0; pitch -= 2)
            self.sketchStore.addNote (pitch, start, length);
        roll.syncFromStore();
    }
    /** A dialog of the roll's own kind: a glass body over what lies under it. */
    void openDialog (Rect bounds)
    {
        struct Glass final : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xf2060a12)); }
        };
        dialog = std::make_unique<Glass>();
        dialog->setBounds (bounds);
        roll.addAndMakeVisible (*dialog);
    }

    const vt::test::ScopedRestore<int> keepScale { GlobalSettings::getInstance().uiScale };
    const vt::test::ScopedShortcuts keepKeys;
    vt::test::ScratchAppData appData;
    std::shared_ptr<vt::test::FakeRollEnvironment::Shared> world = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    VeltrancioAudioProcessor self;
    PianoRollEditor roll { self.sketchStore };
    vt::test::RecordingSink sink;
    std::optional<vt::test::ScannedTone> tone;
    std::optional<vt::test::StalledScan> stalled;
    std::unique_ptr<juce::Component> dialog;
};

/** Something drawn over a part of the roll and what lies under it there. */
struct Case
{
    std::string name;
    std::vector<WindowSize> sizes; ///< where the two overlap
    /** Opens what covers and what lies under it. */
    std::function<void (Fixture&)> open;
    /** Where the cover stands, as painted. */
    std::function<Rect (Fixture&)> cover;
    std::vector<L> coverLayers; ///< the cover's layers (none for a dialog)
    std::vector<L> under;       ///< the layers that lie under it there
    bool notesUnderCover = false; ///< notes with labels under all of the cover
};

Rect cardShown (Fixture& f, L card)
{
    const auto fit = f.roll.paintedCardFit (card);
    return fit.has_value() ? fit->shown : Rect();
}

std::vector<Case> cases()
{
    using namespace vt::test;
    const WindowSize default150 = windowSize ("1400 x 850 at 150 %", 1400, 850, 150);
    const std::vector<WindowSize> all { smallest100, defaultSize, smallest150, default150 };
    const auto stamp = [] (Fixture& f) {
        f.roll.selectTool (RollTool::stamp);
        f.roll.stampMode = 0;
    };
    const auto help = [] (Fixture& f) { return cardShown (f, L::helpOverlay); };
    const auto stampPanel = [] (Fixture& f) { return f.roll.stampPanelBounds.toNearestInt(); };
    const auto scanned = [] (Fixture& f) {
        f.tone.emplace();
        f.roll.audioScan = &f.tone->scan;
    };
    /** The Stamp tool's chord label at a pointer (right of it, a little above). */
    const auto labelAt = [stamp] (std::function<juce::Point<float> (Fixture&)> pointer) {
        return [stamp, pointer] (Fixture& f) {
            stamp (f);
            f.shot();
            const auto p = pointer (f);
            f.roll.stampMouseX = p.x;
            f.roll.stampMouseY = p.y;
        };
    };
    return {
        { "Help over the Stamp panel's chips", { smallest100, smallest150, default150 },
          [stamp] (Fixture& f) {
              stamp (f);
              f.roll.helpOverlayOpen = true;
          },
          help, { L::helpOverlay }, { L::stampPanel } },
        // At 600 x 400 the Stamp panel fills the room behind the whole chord editor, and no label
        // is drawn over the panel: nothing of the label can lie under the editor there.
        { "the chord editor over the Stamp tool's chord label", { defaultSize, smallest150, default150 },
          [labelAt] (Fixture& f) {
              f.roll.openCustomChordEditor (-1);
              labelAt ([] (Fixture& g) {
                  const auto card = cardShown (g, L::customChordEditor).toFloat();
                  return card.getPosition() + juce::Point<float> (20.0f, 120.0f);
              }) (f);
          },
          [] (Fixture& f) { return cardShown (f, L::customChordEditor); }, { L::customChordEditor }, { L::chordStampGhost } },
        { "the Stamp panel over the Stamp tool's chord label", all,
          labelAt ([] (Fixture& f) { return f.roll.stampPanelBounds.getPosition() + juce::Point<float> (-40.0f, 100.0f); }),
          stampPanel, { L::stampPanel }, { L::chordStampGhost } },
        { "the chord editor over the Stamp panel's chips", { smallest100, smallest150 },
          [stamp] (Fixture& f) {
              stamp (f);
              f.roll.openCustomChordEditor (-1);
          },
          [] (Fixture& f) { return cardShown (f, L::customChordEditor); }, { L::customChordEditor }, { L::stampPanel } },
        { "Help over the scan panel", all,
          [scanned] (Fixture& f) {
              scanned (f);
              f.roll.helpOverlayOpen = true;
          },
          help, { L::helpOverlay }, { L::audioScanCards } },
        { "Help over the notes' labels, the ruler and the keyboard", all, [] (Fixture& f) { f.roll.helpOverlayOpen = true; },
          help, { L::helpOverlay }, { L::notes, L::ruler, L::keyboard }, true },
        { "the Design card over the corner buttons' glyphs", { smallest100, smallest150 },
          [] (Fixture& f) { f.roll.designPanelOpen = true; }, [] (Fixture& f) { return cardShown (f, L::designPanel); },
          { L::designPanel }, { L::cornerButtons, L::shortcutButton } },
        { "Help over the expression panel's lanes", { smallest100, smallest150, default150 },
          [] (Fixture& f) {
              f.roll.exprPanelExpanded = true;
              f.roll.helpOverlayOpen = true;
          },
          help, { L::helpOverlay }, { L::expressionPanel } },
        { "the Stamp panel over the notes' labels", all, stamp, stampPanel, { L::stampPanel }, { L::notes }, true },
        { "the scan panel over the notes' labels", all, scanned, [] (Fixture& f) { return f.roll.scanPanelBounds.toNearestInt(); },
          { L::audioScanCards }, { L::notes }, true },
        { "the scan's progress card over the notes' labels", all,
          [] (Fixture& f) {
              f.stalled.emplace();
              f.roll.audioScan = &f.stalled->scan;
              ASSERT_TRUE (f.stalled->scan.isScanning());
          },
          [] (Fixture& f) {
              // The card, 240 x 44, stands 4 px left of its cancel cross.
              const auto cross = f.roll.scanCancelBounds;
              return juce::Rectangle<float> (cross.getX() - 244.0f, cross.getCentreY() - 22.0f, 240.0f, 44.0f).toNearestInt();
          },
          { L::audioScanCards }, { L::notes }, true },
        { "the image panel over the notes' labels", all,
          [] (Fixture& f) {
              f.roll.imageOverlay = juce::Image (juce::Image::ARGB, 20, 10, true);
              f.roll.imageOverlayShown = true;
          },
          [] (Fixture& f) { return f.roll.imagePanelBounds.toNearestInt(); }, { L::imageOverlayPanel }, { L::notes }, true },
        { "the playback popover over the notes' labels", all, [] (Fixture& f) { f.roll.playbackPanelExpanded = true; },
          [] (Fixture& f) { return f.roll.shownPlaybackPanelBounds(); }, { L::playbackPanel }, { L::notes }, true },
        { "the computer keyboard's warning over the notes' labels", all, [] (Fixture& f) { f.roll.keyboardMidiActive = true; },
          [] (Fixture& f) { return f.roll.keyboardWarningBounds.toNearestInt(); }, { L::keyboardWarning }, { L::notes }, true },
        { "the floating navigator over the notes' labels", all, [] (Fixture& f) { f.roll.navigatorFloating = true; },
          [] (Fixture& f) { return f.roll.floatingNavigatorBounds().toNearestInt(); }, { L::floatingNavigator }, { L::notes }, true },
        { "a dialog over the Stamp panel and the notes' labels", all,
          [stamp] (Fixture& f) {
              stamp (f);
              f.shot();
              f.openDialog (f.roll.stampPanelBounds.toNearestInt().reduced (20, 30).translated (-60, 0));
          },
          [] (Fixture& f) { return f.dialog->getBounds(); }, {}, { L::stampPanel, L::notes }, true },
    };
}

// Painted with and without what lies under the cover, the cover looks the same: nothing of it
// shows through. Without the cover, what lies under it shows there (so the case is real), and
// the grid still shows faintly through the cover (it is glass, not made opaque).
TEST (CardGround, NothingPaintedUnderACardOrPanelShowsThroughIt)
{
    for (const auto& c : cases())
        for (const auto& size : c.sizes)
        {
            SCOPED_TRACE (c.name + ", " + size.name);
            Fixture f (size);
            c.open (f);
            f.shot();
            if (c.notesUnderCover)
            {
                f.addNotesUnder (c.cover (f));
                f.shot();
            }
            const auto area = c.cover (f).getIntersection (f.roll.getLocalBounds()).reduced (2);
            if (area.isEmpty())
            {
                ADD_FAILURE() << "the cover is not shown";
                continue;
            }

            auto without = c.coverLayers;
            if (f.dialog != nullptr)
                f.dialog->setVisible (false);
            const auto bare = f.shot (without);
            without.insert (without.end(), c.under.begin(), c.under.end());
            if (vt::test::worstChannelDifference (bare, f.shot (without), area) < 60)
            {
                ADD_FAILURE() << "nothing lies under the cover";
                continue;
            }
            if (f.dialog != nullptr)
                f.dialog->setVisible (true);

            const auto both = f.shot();
            EXPECT_LE (vt::test::worstChannelDifference (both, f.shot (c.under), area), 1) << "what lies under the cover shows through it";

            f.roll.gridVisible = false;
            EXPECT_GT (vt::test::worstChannelDifference (both, f.shot(), area), 0) << "the grid shows through the cover no more";
            f.roll.gridVisible = true;
        }
}

// The ground under a card is a picture of the grid kept while the view holds still: a card open
// over a roll that is scrolled or played over costs no painting of the grid again.
TEST (CardGround, TheGroundIsAPictureKeptWhileTheViewHoldsStill)
{
    Fixture f (vt::test::defaultSize);
    f.roll.helpOverlayOpen = true;
    f.shot();
    const auto painted = f.roll.groundTiles.tilesPainted();
    EXPECT_GT (f.roll.groundTiles.tilesHeld(), 0u);
    f.shot();
    f.shot();
    EXPECT_EQ (f.roll.groundTiles.tilesPainted(), painted);
}
} // namespace card_ground_test

namespace card_ground_test
{
// A card that dims the roll stands on the ground as it is: the frame it opens in paints the whole
// roll under its veil, and would otherwise make tiles of the ground's picture for the card's area
// (many times that area) first. Its ground still shows the grid.
TEST (CardGround, ACardThatDimsTheRollMakesNoPictureOfTheGround)
{
    struct Case
    {
        const char* name;
        bool PianoRollEditor::*open;
        L layer;
    };
    for (const auto& c : { Case { "User Preferences", &PianoRollEditor::preferencesPanelOpen, L::preferencesPanel },
                           Case { "MPE Recording", &PianoRollEditor::mpeRecordingPanelOpen, L::mpeRecordingPanel },
                           Case { "Camera", &PianoRollEditor::cameraPanelOpen, L::cameraSettingsPanel } })
    {
        SCOPED_TRACE (c.name);
        Fixture f (vt::test::defaultSize);
        f.shot();
        f.roll.*c.open = true;
        const auto painted = f.roll.groundTiles.tilesPainted();
        const auto both = f.shot();
        EXPECT_EQ (f.roll.groundTiles.tilesPainted(), painted) << "the card's frame made tiles of the ground";
        const auto card = f.roll.groundsOf (c.layer);
        ASSERT_FALSE (card.empty()) << "the card stands nowhere";
        f.roll.gridVisible = false;
        EXPECT_GT (vt::test::worstChannelDifference (both, f.shot(), card.front().reduced (4)), 0) << "the grid shows through the card no more";
    }
}
} // namespace card_ground_test
