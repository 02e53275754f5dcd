#include "../tools/StampTestSupport.h"

#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "support/SharedSettingsGuards.h"

#include <functional>
#include <optional>

// The roll's corner buttons (the "?" of the shortcut reference at the grid's bottom-left, the
// help "?" and the link button at its bottom-right) and the cards and panels that can lie over
// them: where a button and a card or panel overlap, a press there does what the one drawn on top
// does, and the pointer there shows that one's hover.

using namespace vt::test;

// Named, not anonymous: a unity batch puts other test files' helpers beside these.
namespace corner_buttons_cover_test
{
using R = juce::Rectangle<float>;

/** A roll on its own processor, with one other instance running (the Link panel lists it), at a
    window size and scale. */
struct CornerRig
{
    explicit CornerRig (const WindowSize& size)
    {
        vt::test::attachQuietly (roll, self, world, sink);
        noteId = self.sketchStore.addNote (60, 1.0, 1.0);
        world->options.uiScalePercent = size.percent;
        roll.updateLayoutMetrics();
        roll.setSize (size.rollWidth, size.rollHeight);
        roll.timerCallback();
        roll.stopTimer();
        roll.syncFromStore();
    }
    ~CornerRig() { roll.audioScan = nullptr; }

    juce::Image paint() { return paintToImage (roll, roll.getWidth(), roll.getHeight()); }
    void press (juce::Point<float> p)
    {
        world->mouse = p;
        roll.onPress ({ p, juce::ModifierKeys::leftButtonModifier, 1 });
        roll.onRelease ({ p, {}, 1 });
    }
    /** The pointer comes to p from far off the roll's panels and buttons. */
    void hover (juce::Point<float> p)
    {
        for (const auto at : { juce::Point<float> (-50.0f, -50.0f), p })
        {
            world->mouse = at;
            roll.onMove ({ at, {}, 1 });
        }
    }

    ScratchAppData appData;
    const ScopedShortcuts restoreKeys;
    std::shared_ptr<FakeRollEnvironment::Shared> world = std::make_shared<FakeRollEnvironment::Shared>();
    VeltrancioAudioProcessor other; ///< made first, so it outlives the instance that may borrow its synth
    VeltrancioAudioProcessor self;
    PianoRollEditor roll { self.sketchStore };
    RecordingSink sink;
    std::optional<ScannedTone> tone;
    int noteId = -1;
};

/** A corner button: the layer that draws it, where it was drawn, and the flag a press on it
    turns over. */
struct CornerButton
{
    const char* name;
    RollLayer layer;
    R PianoRollEditor::* drawn;
    bool PianoRollEditor::* toggles;
};

const CornerButton cornerButtons[] {
    { "shortcut \"?\"", RollLayer::shortcutButton, &PianoRollEditor::shortcutButtonBounds, &PianoRollEditor::shortcutOverlayOpen },
    { "help \"?\"", RollLayer::cornerButtons, &PianoRollEditor::helpButtonBounds, &PianoRollEditor::helpOverlayOpen },
    { "link", RollLayer::cornerButtons, &PianoRollEditor::linkButtonBounds, &PianoRollEditor::linkPanelOpen },
};

/** A card or panel that can lie over the corner buttons. */
struct CornerCover
{
    const char* name;
    std::function<void (CornerRig&)> open;
    std::function<bool (const CornerRig&)> isOpen;
    /** Where it is drawn, as last painted. */
    std::function<R (const CornerRig&)> drawn;
    /** Its veil dims all of the roll, and a press on the veil closes it. */
    bool dims = false;
    /** Its own flag, when a corner button turns the same one over. */
    bool PianoRollEditor::* flag = nullptr;
};

R cardShown (const CornerRig& f, RollLayer card)
{
    const auto fit = f.roll.paintedCardFit (card);
    return fit.has_value() ? fit->shown.toFloat() : R();
}

CornerCover flagCard (const char* name, bool PianoRollEditor::* flag, RollLayer card, bool dims)
{
    return { name, [flag] (CornerRig& f) { f.roll.*flag = true; }, [flag] (const CornerRig& f) { return f.roll.*flag; },
             [card] (const CornerRig& f) { return cardShown (f, card); }, dims, flag };
}

CornerCover calledCard (const char* name, std::function<void (CornerRig&)> open, bool PianoRollEditor::* flag, RollLayer card, bool dims)
{
    return { name, std::move (open), [flag] (const CornerRig& f) { return f.roll.*flag; },
             [card] (const CornerRig& f) { return cardShown (f, card); }, dims, flag };
}

/** A panel that stays open whatever is pressed, shown while `shown` holds. */
CornerCover panel (const char* name, std::function<void (CornerRig&)> open, std::function<bool (const CornerRig&)> shown,
             std::function<R (const CornerRig&)> drawn)
{
    return { name, std::move (open), std::move (shown), std::move (drawn) };
}

/** The navigator floating, moved to a place (the room keeps it in): at its own place it lies
    clear of the corners. */
CornerCover floatingNavigator (const char* name, juce::Point<float> movedTo)
{
    return panel (
        name,
        [movedTo] (CornerRig& f) {
            f.roll.navigatorFloating = true;
            std::tie (f.roll.navigatorFloatX, f.roll.navigatorFloatY) = std::pair (movedTo.x, movedTo.y);
            f.roll.updateLayoutMetrics();
        },
        [] (const CornerRig& f) { return f.roll.navigatorFloating; }, [] (const CornerRig& f) { return f.roll.floatingNavigatorBounds(); });
}

const std::vector<CornerCover>& covers()
{
    using F = CornerRig;
    using P = PianoRollEditor;
    static const std::vector<CornerCover> all {
        flagCard ("Help", &P::helpOverlayOpen, RollLayer::helpOverlay, false),
        flagCard ("User Preferences", &P::preferencesPanelOpen, RollLayer::preferencesPanel, true),
        flagCard ("Camera", &P::cameraPanelOpen, RollLayer::cameraSettingsPanel, true),
        flagCard ("MPE Defaults", &P::mpeDefaultsPanelOpen, RollLayer::mpeDefaultsPanel, true),
        calledCard ("MPE Recording", [] (F& f) { f.roll.showMpeRecordingPanel(); }, &P::mpeRecordingPanelOpen, RollLayer::mpeRecordingPanel, true),
        calledCard (
            "Tuning Snap", [] (F& f) { if (! f.roll.tuningSnapPanelOpen) f.roll.toggleTuningSnapPanel(); }, // it toggles
            &P::tuningSnapPanelOpen, RollLayer::tuningSnapPanel, true),
        calledCard ("Playback Settings", [] (F& f) { f.roll.openPlaybackSettings(); }, &P::playbackSettingsPanelOpen,
                    RollLayer::playbackSettingsPanel, true),
        calledCard ("Set Pitch", [] (F& f) { f.roll.openSetPitchEditor ({}, { f.noteId }); }, &P::setPitchEditorOpen, RollLayer::setPitchEditor, true),
        flagCard ("Export", &P::exportPanelOpen, RollLayer::exportPanel, true),
        calledCard ("Note Design", [] (F& f) { f.roll.openNoteDesign (f.noteId, false); }, &P::noteDesignPanelOpen, RollLayer::noteDesignPanel, false),
        flagCard ("Design", &P::designPanelOpen, RollLayer::designPanel, false),
        calledCard ("Save as Pattern",
                    [] (F& f) {
                        f.roll.selectedNoteIds = { f.noteId };
                        f.roll.openPatternNameEditor();
                    },
                    &P::savePatternPanelOpen, RollLayer::saveAsPatternPanel, true),
        flagCard ("shortcut reference", &P::shortcutOverlayOpen, RollLayer::shortcutOverlay, true),
        flagCard ("Link panel", &P::linkPanelOpen, RollLayer::linkPanel, false),
        calledCard ("synth swap card",
                    [] (F& f) {
                        // The SYNTH button of the other instance's row on the Link panel asks first.
                        f.roll.linkPanelOpen = true;
                        f.paint();
                        ASSERT_EQ (f.roll.linkRowButtons.size(), 1u);
                        f.press (f.roll.linkRowButtons[0].synthBounds.getCentre());
                        f.roll.linkPanelOpen = false;
                    },
                    &P::synthSwapOpen, RollLayer::synthSwapCard, true),
        { "custom chord editor",
          [] (F& f) {
              f.roll.selectTool (RollTool::stamp);
              f.roll.stampMode = 0;
              f.roll.openCustomChordEditor (-1);
          },
          [] (const F& f) { return f.roll.chordEditorOpen; }, [] (const F& f) { return f.roll.chordEditorBounds; }, true },
        // At their first places the Stamp and scan panels keep clear of the corner buttons
        // (StampAndScanPanelsInTheRoom); moved there, they lie over them. The image panel, which
        // does not move, always keeps clear of them (the same test).
        panel ("Stamp panel, Chords page, moved to the bottom-right corner",
               [] (F& f) {
                   f.roll.selectTool (RollTool::stamp);
                   f.roll.stampPanelOffset = { 10000.0f, 10000.0f };
               },
               [] (const F& f) { return f.roll.currentTool == RollTool::stamp; }, [] (const F& f) { return f.roll.stampPanelBounds; }),
        panel ("Stamp panel, Patterns page, moved to the bottom-right corner",
               [] (F& f) {
                   f.roll.selectTool (RollTool::stamp);
                   f.roll.stampMode = 1;
                   f.roll.stampPanelOffset = { 10000.0f, 10000.0f };
               },
               [] (const F& f) { return f.roll.currentTool == RollTool::stamp; }, [] (const F& f) { return f.roll.stampPanelBounds; }),
        panel ("Stamp panel, moved to the bottom-left corner",
               [] (F& f) {
                   f.roll.selectTool (RollTool::stamp);
                   f.roll.stampPanelOffset = { -10000.0f, 10000.0f };
               },
               [] (const F& f) { return f.roll.currentTool == RollTool::stamp; }, [] (const F& f) { return f.roll.stampPanelBounds; }),
        floatingNavigator ("floating navigator, moved to the bottom-left corner", { 0.0f, 10000.0f }),
        floatingNavigator ("floating navigator, moved to the bottom-right corner", { 10000.0f, 10000.0f }),
        panel ("scan panel, moved to the bottom-right corner",
               [] (F& f) {
                   f.tone.emplace();
                   f.roll.audioScan = &f.tone->scan;
                   f.roll.scanPanelOffsetX = f.roll.scanPanelOffsetY = 10000.0f;
               },
               [] (const F& f) { return f.roll.audioScan != nullptr; }, [] (const F& f) { return f.roll.scanPanelBounds; }),
        panel ("scan panel, moved to the bottom-left corner",
               [] (F& f) {
                   f.tone.emplace();
                   f.roll.audioScan = &f.tone->scan;
                   f.roll.scanPanelOffsetX = -10000.0f;
               },
               [] (const F& f) { return f.roll.audioScan != nullptr; }, [] (const F& f) { return f.roll.scanPanelBounds; }),
    };
    return all;
}

/** Paints the roll with the button's layer replaced by a fill of the button in a colour of its
    own: that colour shows at a point exactly where nothing is drawn over the button there. */
bool buttonDrawnOnTopAt (CornerRig& f, const CornerButton& button, juce::Point<int> p)
{
    const juce::Colour probe (0xff13fd27);
    const auto at = f.roll.*button.drawn;
    f.roll.layerHook = [&] (juce::Graphics& g, RollLayer layer) {
        if (layer != button.layer)
            return false;
        g.setColour (probe);
        g.fillRect (at);
        return true;
    };
    const auto image = f.paint();
    f.roll.layerHook = nullptr;
    return image.getPixelAt (p.x, p.y) == probe;
}

/** Where a press is tried: the middle of the part of the button the cover's card or panel lies
    over; for one whose veil covers the roll, the button's middle when the card lies beside it. */
std::optional<juce::Point<int>> overlapPoint (const R& button, const R& cover, bool veil)
{
    const auto both = button.getIntersection (cover).getSmallestIntegerContainer().getIntersection (button.toNearestInt());
    if (both.getWidth() >= 3 && both.getHeight() >= 3)
        return both.getCentre();
    if (veil)
        return button.toNearestInt().getCentre();
    return std::nullopt;
}

/** Opens the cover afresh (closing what an earlier press opened) and paints. */
void openAfresh (CornerRig& f, const CornerCover& cover)
{
    f.roll.helpOverlayOpen = f.roll.shortcutOverlayOpen = f.roll.linkPanelOpen = false;
    cover.open (f);
    f.paint();
    f.paint(); // the cards' order and the panels' rectangles settle
}

/** One cover over one button at one size: true when they overlap there. */
bool checkButtonUnderOrOver (CornerRig& f, const CornerCover& cover, const CornerButton& button)
{
    SCOPED_TRACE (button.name);
    openAfresh (f, cover);
    EXPECT_TRUE (cover.isOpen (f)) << "it did not open";
    const R at = f.roll.*button.drawn;
    if (at.isEmpty())
        return false;
    const auto p = overlapPoint (at, cover.drawn (f), cover.dims);
    if (! p.has_value())
        return false;
    const auto pf = p->toFloat() + juce::Point<float> (0.5f, 0.5f);
    const bool buttonOnTop = buttonDrawnOnTopAt (f, button, *p);
    SCOPED_TRACE (juce::String ("at ") + pf.toString() + (buttonOnTop ? ", the button drawn on top" : ", the button drawn under it"));
    const bool onCard = cover.drawn (f).contains (pf);

    // The pointer there: the button's pointing hand where it is on top; under the card, what the
    // card's (or the roll's) own hover shows there, as it is with the button out of the way.
    f.hover (pf);
    const auto cursor = f.roll.getMouseCursor();
    if (buttonOnTop)
        EXPECT_TRUE (cursor == juce::MouseCursor::PointingHandCursor) << "the button drawn on top shows no hover";
    else
    {
        f.roll.*button.drawn = {};
        f.hover (pf);
        EXPECT_TRUE (f.roll.getMouseCursor() == cursor) << "the button under the card takes the pointer";
        f.roll.*button.drawn = at;
    }

    const bool before = f.roll.*button.toggles;
    f.press (pf);
    if (buttonOnTop)
        EXPECT_NE (f.roll.*button.toggles, before) << "the press did not reach the button drawn on top";
    else if (button.toggles != cover.flag)
        EXPECT_EQ (f.roll.*button.toggles, before) << "the button under the card took the press";
    else
        EXPECT_EQ (cover.isOpen (f), onCard) << "the press on the card's veil kept it, or the one on the card closed it";
    return true;
}
} // namespace corner_buttons_cover_test

TEST (CornerButtonsCover, APressWhereACornerButtonAndACardOrPanelOverlapGoesToTheOneDrawnOnTop)
{
    using namespace corner_buttons_cover_test;
    for (const auto& cover : covers())
    {
        SCOPED_TRACE (cover.name);
        int overlaps = 0;
        for (const auto& size : windowSizes)
        {
            SCOPED_TRACE (size.name);
            CornerRig f (size);
            for (const auto& button : cornerButtons)
            {
                // While Help is open the corner buttons are left undrawn; the "?" spot closes it again.
                if (button.toggles == cover.flag && cover.flag == &PianoRollEditor::helpOverlayOpen)
                    continue;
                overlaps += checkButtonUnderOrOver (f, cover, button) ? 1 : 0;
            }
        }
        EXPECT_GT (overlaps, 0) << "it lies over no corner button at any size: the row tries nothing";
    }
}
