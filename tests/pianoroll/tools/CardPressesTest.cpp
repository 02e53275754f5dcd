#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "pianoroll/tools/StampTestSupport.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/GlobalSettings.h"
#include "services/ShortcutRegistry.h"
#include "support/SharedSettingsGuards.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// A press or a drag anywhere on a card or panel the roll paints (its title strip, its body, the
// gaps between its controls, the empty space beside its buttons) is the card's: the roll under
// it keeps its scroll, zoom, selection and notes, at the default window size and the smallest.

namespace card_presses_test
{
using vt::test::WindowSize;
using L = RollLayer;

/** A roll on its own processor, with one other instance running, a few notes of which two are
    selected, scrolled away from its edges, its preferences and application data its own. */
struct PressFixture
{
    explicit PressFixture (const WindowSize& size)
    {
        settings = std::make_unique<GlobalSettings> (folder.get().getChildFile ("settings.json"), registry);
        settings->uiScale = size.percent;
        world->settings = settings.get();
        vt::test::attachQuietly (roll, self, world, sink);
        roll.menuPresenter = [] (const juce::PopupMenu&, juce::Point<int>, int, std::function<void (int)>) {};
        roll.setSize (size.rollWidth, size.rollHeight);
        roll.updateLayoutMetrics();
        roll.timerCallback();
        roll.stopTimer();
        for (int i = 0; i < 24; ++i)
            noteIds.push_back (self.sketchStore.addNote (48 + i, 4.0 + 0.5 * i, 1.0));
        roll.syncFromStore();
        roll.scrollX = 4.0f;
        roll.scrollY = roll.getGeometry().clampScrollY (1.0e6f) * 0.5f; // room to scroll either way
        roll.selectedNoteIds = { noteIds[3], noteIds[9] };
        paint();
    }
    ~PressFixture()
    {
        roll.audioScan = nullptr;
        world->settings = nullptr;
    }

    /** The roll painted whole as its window would paint it, for where it lays out its cards and
        panels (what takes a press or the wheel); no check reads a pixel, so none is filled. */
    void paint() { vt::test::paintWithoutPixels (roll); }

    /** What a press must leave alone: the view, the selection and the notes. */
    struct RollState
    {
        float scrollX, scrollY, zoomX, zoomY;
        std::set<int> selected;
        std::vector<std::tuple<int, int, double, double>> notes;
        bool operator== (const RollState&) const = default;
    };
    RollState state() const
    {
        RollState s { roll.scrollX, roll.scrollY, roll.zoomX, roll.zoomY, { roll.selectedNoteIds.begin(), roll.selectedNoteIds.end() }, {} };
        for (const auto& n : self.sketchStore.getNotes())
            s.notes.emplace_back (n.id, n.nn, n.start, n.len);
        return s;
    }

    /** A left press at a point, a drag from there to the grid's top edge and on along it to its
        left edge (where a drag on the canvas scrolls it), and the release there. */
    void pressAndDrag (juce::Point<float> p)
    {
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        const auto grid = roll.getGridBounds();
        const juce::Point<float> top (p.x, grid.getY() + 4.0f), corner (grid.getX() + 4.0f, grid.getY() + 4.0f);
        roll.onPress ({ p, left, 1 });
        for (const auto to : { p + juce::Point<float> (6.0f, 0.0f), p + juce::Point<float> (12.0f, 2.0f), top, top, corner, corner })
            roll.onDrag ({ to, left, 1 });
        roll.onRelease ({ corner, {}, 1 });
    }

    std::unique_ptr<vt::test::ScannedTone> tone; ///< for the scan panel
    vt::test::ScratchAppData appData;
    const vt::test::ScopedShortcuts restoreKeys;
    vt::test::TempFolder folder;
    ShortcutRegistry registry;
    std::unique_ptr<GlobalSettings> settings;
    std::shared_ptr<vt::test::FakeRollEnvironment::Shared> world = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    VeltrancioAudioProcessor other; ///< made first, so it outlives the instance that may borrow its synth
    VeltrancioAudioProcessor self;
    PianoRollEditor roll { self.sketchStore };
    vt::test::RecordingSink sink;
    std::vector<int> noteIds;
};

struct PanelCase
{
    const char* name;
    std::function<void (PressFixture&)> open;
    /** Where the panel is drawn on the roll now (empty: closed). */
    std::function<juce::Rectangle<float> (PressFixture&)> area;
};

std::function<juce::Rectangle<float> (PressFixture&)> fitOf (L layer)
{
    return [layer] (PressFixture& f) {
        const auto fit = f.roll.paintedCardFit (layer);
        return fit.has_value() ? fit->shown.toFloat() : juce::Rectangle<float>();
    };
}

std::vector<PanelCase> panels()
{
    using F = PressFixture;
    return {
        { "Help", [] (F& f) { f.roll.helpOverlayOpen = true; }, fitOf (L::helpOverlay) },
        { "Export", [] (F& f) { f.roll.exportPanelOpen = true; }, fitOf (L::exportPanel) },
        { "Set Pitch", [] (F& f) { f.roll.openSetPitchEditor ({}, {}); }, fitOf (L::setPitchEditor) },
        { "User Preferences", [] (F& f) { f.roll.preferencesPanelOpen = true; }, fitOf (L::preferencesPanel) },
        { "MPE Recording", [] (F& f) { f.roll.showMpeRecordingPanel(); }, fitOf (L::mpeRecordingPanel) },
        { "MPE Defaults", [] (F& f) { f.roll.mpeDefaultsPanelOpen = true; }, fitOf (L::mpeDefaultsPanel) },
        { "Camera Settings", [] (F& f) { f.roll.cameraPanelOpen = true; }, fitOf (L::cameraSettingsPanel) },
        { "Tuning Snap", [] (F& f) { f.roll.toggleTuningSnapPanel(); }, fitOf (L::tuningSnapPanel) },
        { "Playback Settings", [] (F& f) { f.roll.openPlaybackSettings(); }, fitOf (L::playbackSettingsPanel) },
        { "Note Design", [] (F& f) { f.roll.openNoteDesign (f.noteIds[3], true); }, fitOf (L::noteDesignPanel) },
        { "Design", [] (F& f) { f.roll.designPanelOpen = true; }, fitOf (L::designPanel) },
        { "Save as Pattern", [] (F& f) { f.roll.openPatternNameEditor(); }, fitOf (L::saveAsPatternPanel) },
        { "shortcut reference", [] (F& f) { f.roll.shortcutOverlayOpen = true; }, fitOf (L::shortcutOverlay) },
        { "Customize Shortcuts",
          [] (F& f) {
              f.roll.shortcutOverlayOpen = f.roll.shortcutRebindMode = true;
              f.roll.shortcutRebindTab = 0;
          },
          fitOf (L::shortcutOverlay) },
        { "Link", [] (F& f) { f.roll.linkPanelOpen = true; }, fitOf (L::linkPanel) },
        { "synth swap",
          [] (F& f) {
              f.roll.linkPanelOpen = true;
              f.paint();
              ASSERT_EQ (f.roll.linkRowButtons.size(), 1u);
              f.roll.onPress ({ f.roll.linkRowButtons[0].synthBounds.getCentre(), juce::ModifierKeys::leftButtonModifier, 1 });
              f.roll.onRelease ({ f.roll.linkRowButtons[0].synthBounds.getCentre(), {}, 1 });
              f.roll.linkPanelOpen = false;
          },
          fitOf (L::synthSwapCard) },
        { "custom chord editor",
          [] (F& f) {
              f.roll.selectTool (RollTool::stamp);
              f.roll.openCustomChordEditor (-1);
          },
          fitOf (L::customChordEditor) },
        { "Stamp panel", [] (F& f) { f.roll.selectTool (RollTool::stamp); }, [] (F& f) { return f.roll.currentTool == RollTool::stamp ? f.roll.stampPanelBounds : juce::Rectangle<float>(); } },
        { "scan panel",
          [] (F& f) {
              f.tone = std::make_unique<vt::test::ScannedTone>();
              f.roll.audioScan = &f.tone->scan;
          },
          [] (F& f) { return f.roll.audioScan != nullptr ? f.roll.scanPanelBounds : juce::Rectangle<float>(); } },
        { "image panel",
          [] (F& f) {
              f.roll.imageOverlay = juce::Image (juce::Image::ARGB, 20, 10, true);
              f.roll.imageOverlayShown = true;
          },
          [] (F& f) { return f.roll.imageOverlayShown ? f.roll.imagePanelBounds : juce::Rectangle<float>(); } },
        { "Playback popover", [] (F& f) { f.roll.playbackPanelExpanded = true; },
          [] (F& f) { return f.roll.playbackPanelExpanded ? f.roll.shownPlaybackPanelBounds().toFloat() : juce::Rectangle<float>(); } },
    };
}

/** Where a musician would press on a panel without aiming at a control: its title strip, the
    margins beside its body, and the room beside its finishing buttons. */
std::vector<std::pair<const char*, juce::Point<float>>> spotsOn (juce::Rectangle<float> area)
{
    return { { "title strip", { area.getX() + area.getWidth() * 0.3f, area.getY() + 5.0f } },
             { "title strip, middle", { area.getCentreX(), area.getY() + 3.0f } },
             { "left of the body", { area.getX() + 3.0f, area.getCentreY() } },
             { "right of the body", { area.getRight() - 3.0f, area.getCentreY() } },
             { "beside the buttons", { area.getX() + 5.0f, area.getBottom() - 5.0f } } };
}

/** Runs `check` on a fresh roll for every window size, panel and spot on the panel, with the
    panel open and painted: check (fixture, the panel's area, the spot). An ASSERT ends one spot. */
void atEverySpot (const std::function<void (PressFixture&, juce::Rectangle<float>, juce::Point<float>)>& check)
{
    for (const auto& size : vt::test::windowSizes)
        for (const auto& panel : panels())
            for (size_t spot = 0; spot < spotsOn ({}).size(); ++spot)
            {
                PressFixture f (size);
                panel.open (f);
                f.paint();
                const auto area = panel.area (f);
                const auto [where, p] = spotsOn (area)[spot];
                SCOPED_TRACE (std::string (panel.name) + ", " + where + ", at " + size.name);
                check (f, area, p);
            }
}

/** The roll's scroll and zoom as they were. */
void expectSameView (const PressFixture::RollState& after, const PressFixture::RollState& before)
{
    EXPECT_EQ (after.scrollX, before.scrollX);
    EXPECT_EQ (after.scrollY, before.scrollY);
    EXPECT_EQ (after.zoomX, before.zoomX);
    EXPECT_EQ (after.zoomY, before.zoomY);
}

TEST (CardPresses, APressAndDragAnywhereOnACardLeavesTheRollUnderItAlone)
{
    atEverySpot ([] (PressFixture& f, juce::Rectangle<float> area, juce::Point<float> p) {
        ASSERT_FALSE (area.isEmpty()) << "it did not open";
        ASSERT_TRUE (f.roll.getGridBounds().getUnion (area).contains (p));
        const auto before = f.state();
        f.pressAndDrag (p);
        f.paint();
        const auto after = f.state();
        expectSameView (after, before);
        EXPECT_TRUE (after.selected == before.selected) << "the selection changed";
        EXPECT_TRUE (after.notes == before.notes) << "the notes changed";
    });
}
// Wheel notches over a card or panel that has no use for them, plain or with a zoom modifier,
// neither scroll nor zoom the roll under it. A card that scrolls, or the Stamp panel stepping
// its chord, may take them for itself.
TEST (CardPresses, TheWheelOverACardNeverScrollsOrZoomsTheRollUnderIt)
{
    const std::vector<std::pair<const char*, juce::ModifierKeys>> kinds {
        { "plain", {} }, { "Shift", juce::ModifierKeys::shiftModifier }, { "Ctrl", juce::ModifierKeys::ctrlModifier },
        { "Alt", juce::ModifierKeys::altModifier } };
    for (const auto& size : vt::test::windowSizes)
        for (const auto& panel : panels())
        {
            PressFixture f (size);
            panel.open (f);
            f.paint();
            const auto area = panel.area (f);
            ASSERT_FALSE (area.isEmpty()) << panel.name << " did not open at " << size.name;
            for (size_t spot = 0; spot < spotsOn (area).size(); ++spot)
                for (const auto& [kind, modifiers] : kinds)
                {
                    // Where the panel stands now: a wheel that changed the Stamp panel's page (its
                    // chord family) changes its height, and the room may move it.
                    const auto [where, p] = spotsOn (panel.area (f))[spot];
                    SCOPED_TRACE (std::string (panel.name) + ", " + where + ", " + kind + ", at " + size.name);
                    const auto before = f.state();
                    for (const float dy : { -0.25f, -0.25f, -0.25f, 0.25f })
                    {
                        f.roll.applyWheel ({ p, modifiers, 0 }, 0.0f, dy);
                        f.paint();
                    }
                    expectSameView (f.state(), before);
                }
        }
}

// The cards that take every press while open, over a veil across the roll, hold the roll still
// under the wheel too: a notch on the veil beside the card scrolls and zooms nothing.
TEST (CardPresses, TheWheelOnTheVeilOfACardThatTakesEveryPressLeavesTheRollAlone)
{
    const std::set<std::string> veiled { "Export", "Set Pitch", "Playback Settings" };
    for (const auto& size : vt::test::windowSizes)
        for (const auto& panel : panels())
        {
            if (veiled.count (panel.name) == 0)
                continue;
            PressFixture f (size);
            panel.open (f);
            f.paint();
            const auto area = panel.area (f);
            ASSERT_FALSE (area.isEmpty()) << panel.name << " did not open at " << size.name;
            const auto grid = f.roll.getGridBounds();
            for (const auto p : { grid.getTopLeft() + juce::Point<float> (8.0f, 8.0f), grid.getBottomRight() - juce::Point<float> (8.0f, 8.0f) })
            {
                if (area.contains (p))
                    continue;
                for (const auto modifiers : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) })
                {
                    SCOPED_TRACE (std::string (panel.name) + " at " + size.name + (modifiers.isCtrlDown() ? ", Ctrl" : ""));
                    const auto before = f.state();
                    f.roll.applyWheel ({ p, modifiers, 0 }, 0.0f, -0.25f);
                    f.paint();
                    expectSameView (f.state(), before);
                }
            }
        }
}

// The pointer over a card or panel hovers nothing of the roll under it: no note's edge, no
// status text of what a Pencil press would do there.
TEST (CardPresses, ThePointerOverACardHoversNothingOfTheRollUnderIt)
{
    atEverySpot ([] (PressFixture& f, juce::Rectangle<float>, juce::Point<float> p) {
        if (! f.roll.getGridBounds().contains (p))
            return;
        // A note starts just left of the pointer, on its row: bare, the pointer is on its start edge.
        f.self.sketchStore.addNote (f.roll.yToPitch (p.y), f.roll.xToBeat (p.x - 1.0f), 4.0);
        f.roll.syncFromStore();
        f.paint();
        f.roll.onMove ({ p, {}, 0 });
        EXPECT_TRUE (f.roll.hoverHintText.isEmpty()) << "the roll reads \"" << f.roll.hoverHintText << "\"";
        EXPECT_FALSE (f.roll.hoverStartEdge);
        EXPECT_LT (f.roll.hoverNoteId, 0);
    });
}
} // namespace card_presses_test
