/*
 * Drives the editor by direct calls and by pointer events, then reads the status strip's text,
 * icon, place and painted pixels. A header widget's hint comes before what the roll says about the
 * pointer's place, and the current tool's hint fills in when neither has anything; during playback
 * the chord and keys appear. Most changes reach the strip through the editor's tick, so the tests
 * call it before they look. To tell whether the message is visible, the window is painted with and
 * without the text and the two images are compared. Dimming is measured as brightness kept from an
 * undimmed picture.
 */
#include "support/TempFolder.h"
#include "analysis/AnalysisTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "pianoroll/view/ChromeLayout.h"
#include "support/TextRecorder.h"
#include "support/SharedSettingsGuards.h"
#include "core/VeltrancioAudioProcessor.h"
#include "services/GlobalSettings.h"
#include "services/ShortcutRegistry.h"
#include "editor/ModeOnboardingDialog.h"
#include "editor/MpeGuideDialog.h"
#include "editor/RoutingDialog.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "generators/MouseEvents.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"
#include "support/PaintToImage.h"
#include "support/DesktopWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// What the status strip over the roll says: the header widget under the pointer, what lies
// under the pointer on the roll, else the current tool's hint with its icon.

namespace
{
struct StatusFeedEditor
{
    /** greet: the help card opens with the window, as a new user's does. */
    explicit StatusFeedEditor (bool greet = false)
    {
        auto& settings = GlobalSettings::getInstance();
        settings.showModeOnboarding = false;
        processor.useBuiltInSynth = true; // no quick-start panel over the roll
        // The caller's choice is lent to the setting just while the editor is created, since that
        // is when the help card opens, and the previous value is put back straight after.
        const bool startup = settings.showQuickStartOnOpen;
        settings.showQuickStartOnOpen = greet;
        editor.reset (static_cast<VeltrancioAudioProcessorEditor*> (processor.createEditor()));
        settings.showQuickStartOnOpen = startup;
        noteId = processor.sketchStore.addNote (60, 1.0, 2.0);
        // The note went into the processor's store; without this the roll would neither draw it
        // nor find it under the pointer.
        roll().syncFromStore();
        roll().scrollX = 0.0f;
        // Rows count down from pitch 127, so a scroll of 55 puts pitch 60 at 127 - 60 - 55 = 12
        // rows below the top.
        roll().scrollY = 127.0f - 72.0f; // pitch 72 on the top row: 60 is well inside the grid
    }
    ~StatusFeedEditor()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    VeltrancioAudioProcessorEditor& e() { return *editor; }
    PianoRollEditor& roll() { return *editor->getPianoRoll(); }
    StatusBar& bar() { return editor->statusBar; }

    /** The right end of the note, 2 px inside, in the roll's coordinates. */
    juce::Point<float> noteEndEdge()
    {
        auto& r = roll();
        // The note starts at beat 1 and lasts 2, so it ends at beat 3. Two pixels back from there
        // is still on the note and near enough to count as its end, and half a row down is its
        // middle.
        return { r.beatToX (3.0) - 2.0f, r.pitchToY (60) + r.getRowHeight() * 0.5f };
    }

    /** Pixels that differ between the editor painted with the bar's message and without it,
        inside the bar's bounds. */
    int paintedMessagePixels()
    {
        // The whole editor is painted rather than the bar alone, so a message covered by another
        // component leaves the two images equal and counts as zero.
        const auto shown = vt::test::paintToImage (e(), e().getWidth(), e().getHeight());
        const auto text = bar().text, prefix = bar().prefix;
        const auto icon = bar().icon;
        // The text is changed directly with no tick in between, since a tick would fill it in
        // again before the second picture.
        bar().text.clear();
        const auto empty = vt::test::paintToImage (e(), e().getWidth(), e().getHeight());
        bar().text = text;
        int differing = 0;
        // Clipped to the editor so that the loops stay inside the painted images.
        const auto r = bar().getBounds().getIntersection (e().getLocalBounds());
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                differing += shown.getPixelAt (x, y) != empty.getPixelAt (x, y) ? 1 : 0;
        return differing;
    }

    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings; ///< first: put back after the window is gone
    VeltrancioAudioProcessor processor;
    std::unique_ptr<VeltrancioAudioProcessorEditor> editor;
    int noteId = -1;
};
} // namespace

TEST (StatusBarFeed, ShowsTheCurrentToolsHintWithItsIconAtEveryScale)
{
    StatusFeedEditor w;
    // The last member is the place of the tool's own icon in toolHintIcons, so a strip that kept
    // the previous tool's icon fails.
    struct Case
    {
        RollTool tool;
        const char* start;
        size_t icon;
    } cases[] = {
        { RollTool::pencil, "(V) Pencil  |  LClick: Draw  |  Shift+Drag: Set length", 0 },
        { RollTool::point, "(P) Point  |  DblClick: Add pt  |  Shift: XY snap", 1 },
        { RollTool::select, "(E) Select  |  Drag: Select  |  Shift: Add", 2 },
    };
    for (const int scale : { 100, 150 })
    {
        GlobalSettings::getInstance().setUiScale (scale);
        const float s = static_cast<float> (scale) / 100.0f;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.start) + " at " + juce::String (scale) + "%");
            w.roll().selectTool (c.tool);
            w.e().tick();
            EXPECT_TRUE (w.bar().text.startsWith (c.start)) << w.bar().text;
            ASSERT_TRUE (w.bar().icon.isValid());
            EXPECT_TRUE (w.bar().icon == w.roll().toolHintIcons[c.icon]) << "the tool's own icon";
            EXPECT_FLOAT_EQ (w.bar().alpha, 1.0f);
            EXPECT_TRUE (w.bar().isVisible());
            // The strip is 22 px high at 100 % and 33 px at 150 %.
            EXPECT_EQ (w.bar().getHeight(), static_cast<int> (22.0f * s));
            EXPECT_TRUE (w.roll().getBounds().contains (w.bar().getBounds()));
            EXPECT_GT (w.paintedMessagePixels(), 60) << "the text and the icon are drawn, not covered";
        }
    }
}

TEST (StatusBarFeed, WhatIsUnderThePointerComesFirstAndLeavingBringsTheToolHintBack)
{
    StatusFeedEditor w;
    w.roll().selectTool (RollTool::pencil);
    const auto edge = w.noteEndEdge();
    // The roll's handler is called directly, so this works without a desktop or a real pointer.
    w.roll().onMove ({ edge, {}, 1 });
    w.e().tick();
    EXPECT_EQ (w.bar().text, "Drag: Extend/shorten end  |  Alt+Drag: Unsnapped");
    EXPECT_FALSE (w.bar().icon.isValid()) << "a hover text has no icon";

    // Another tool: what the Pencil said about the edge is gone at once, before any move.
    w.roll().selectTool (RollTool::point);
    w.e().tick();
    EXPECT_TRUE (w.bar().text.startsWith ("(P) Point")) << w.bar().text;
    w.roll().selectTool (RollTool::pencil);
    // Changing the tool wiped the hover text, so the move is repeated to give the shortcut
    // something to clear.
    w.roll().onMove ({ edge, {}, 1 });
    w.roll().runShortcutAction (ShortcutAction::toolSelect); // the tool's key
    w.e().tick();
    EXPECT_TRUE (w.bar().text.startsWith ("(E) Select")) << w.bar().text;
    w.roll().selectTool (RollTool::pencil);
    // The roll gets its edge text back first, otherwise the header's hint would win over nothing.
    w.roll().onMove ({ edge, {}, 1 });

    // A header widget's hint wins over the roll's.
    w.e().hoverHintText = "Metronome - toggle click track during playback";
    w.e().tick();
    EXPECT_EQ (w.bar().text, "Metronome - toggle click track during playback");
    w.e().hoverHintText.clear();

    // Leaving the roll clears what it said; the tool's hint comes back with its icon.
    w.roll().mouseExit (vt::test::mouseAt (w.roll(), -5.0f, -5.0f, 0));
    w.e().tick();
    EXPECT_TRUE (w.bar().text.startsWith ("(V) Pencil  |  LClick: Draw")) << w.bar().text;
    EXPECT_TRUE (w.bar().icon == w.roll().toolHintIcons[0]);

    // The clipped-bend text of a point drag is shown too.
    w.roll().hoverHintText = "Max pitch bend range reached (+/-48st)";
    w.e().tick();
    EXPECT_EQ (w.bar().text, "Max pitch bend range reached (+/-48st)");
}

TEST (StatusBarFeed, RealPointerOverTheSynthButtonANoteEdgeAndOutOfTheWindow)
{
    // Events go through the native window's peer here, which exists only when the editor is really
    // on a desktop.
    VT_SKIP_WITHOUT_DESKTOP()
    StatusFeedEditor w;
    ASSERT_TRUE (vt::test::showOnDesktop (w.e()));
    auto* peer = w.e().getPeer();
    ASSERT_NE (peer, nullptr);
    // Each event gets a time one millisecond after the last, so the moves arrive in order even
    // when they are sent within the same millisecond.
    std::int64_t time = juce::Time::currentTimeMillis();
    const auto moveTo = [&] (juce::Point<float> p) {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, {}, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, ++time);
        w.e().tick();
    };

    moveTo (w.e().synthTabButton.getBounds().getCentre().toFloat());
    EXPECT_EQ (w.bar().text, "Switch between Piano Roll and Synth view - right-click to unload");

    // The editor is the window itself, so the peer takes editor coordinates and the note's edge is
    // shifted by the roll's position.
    moveTo (w.noteEndEdge() + w.roll().getPosition().toFloat());
    EXPECT_EQ (w.bar().text, "Drag: Extend/shorten end  |  Alt+Drag: Unsnapped") << "the header hint went with the pointer";

    // 40 px above the top edge is outside the window, which has to reach the roll as the pointer
    // leaving.
    moveTo (w.e().getLocalBounds().getCentre().toFloat().withY (-40.0f));
    EXPECT_TRUE (w.bar().text.startsWith ("(V) Pencil  |  LClick: Draw")) << w.bar().text;
    EXPECT_EQ (vt::test::xProtocolErrors (5), 0) << "no request with a missing atom";
}

// The strip follows the pointer as it moves, not on the window's next tick: each move's hint is
// there when the move has been handled.
TEST (StatusBarFeed, TheHintFollowsThePointerBeforeAnyTick)
{
    VT_SKIP_WITHOUT_DESKTOP()
    StatusFeedEditor w;
    ASSERT_TRUE (vt::test::showOnDesktop (w.e()));
    auto* peer = w.e().getPeer();
    ASSERT_NE (peer, nullptr);
    // This is the one tick the test allows itself, before the count is taken.
    w.e().tick(); // the strip placed, with the tool's hint
    ASSERT_TRUE (w.bar().text.startsWith ("(V) Pencil")) << w.bar().text;
    std::int64_t time = juce::Time::currentTimeMillis();
    struct Step
    {
        const char* where;
        juce::Point<float> at;
        const char* shows; ///< the start of the strip's text
    };
    // The Synth button comes twice so that the strip has to change from a header hint to a roll
    // hint and back, each time without the old text staying.
    const Step steps[] = {
        { "the Synth button", w.e().synthTabButton.getBounds().getCentre().toFloat(),
          "Switch between Piano Roll and Synth view - right-click to unload" },
        { "a note's end", w.noteEndEdge() + w.roll().getPosition().toFloat(), "Drag: Extend/shorten end  |  Alt+Drag: Unsnapped" },
        { "the Synth button again", w.e().synthTabButton.getBounds().getCentre().toFloat(),
          "Switch between Piano Roll and Synth view - right-click to unload" },
        { "out of the window", w.e().getLocalBounds().getCentre().toFloat().withY (-40.0f), "(V) Pencil  |  LClick: Draw" },
    };
    // The count is compared at the end. If the heartbeat had fired between two moves, it could
    // have refreshed the strip and hidden a missing update.
    const int ticks = w.e().heartbeatTimerFirings();
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.where);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, step.at, {}, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, ++time);
        EXPECT_TRUE (w.bar().text.startsWith (step.shows)) << w.bar().text;
        EXPECT_FLOAT_EQ (w.bar().alpha, 1.0f);
    }
    EXPECT_EQ (w.e().heartbeatTimerFirings(), ticks) << "a tick came between: the test proves nothing";
}

TEST (StatusBarFeed, TheHelpCardGreetsANewWindowHidesTheBarAndItsCloseButtonBringsItBack)
{
    for (const bool startup : { true, false })
    {
        StatusFeedEditor w (startup);
        EXPECT_EQ (w.roll().helpOverlayOpen, startup) << "the Startup box decides whether the card greets a new window";
        w.e().tick();
        EXPECT_EQ (w.bar().isVisible(), ! startup) << "the bar hides while the card is open";
        if (! startup)
            continue;

        // A press beside the card leaves it open; its close button closes it and edits nothing.
        const auto paint = [&] { vt::test::paintToImage (w.e(), w.e().getWidth(), w.e().getHeight()); };
        // The close button's bounds are noted while the card is drawn, so they are read after a
        // paint.
        paint();
        const auto close = w.roll().helpCloseBounds.getCentre();
        ASSERT_FALSE (w.roll().helpCloseBounds.isEmpty());
        const int notes = static_cast<int> (w.processor.sketchStore.getNumNotes());
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        // Press and release fall on the same point with the Pencil's canvas beneath, so a press
        // that got through the card could show up as a changed number of notes.
        w.roll().onPress ({ close, left, 1 });
        w.roll().onRelease ({ close, left, 1 });
        EXPECT_FALSE (w.roll().helpOverlayOpen);
        EXPECT_EQ (static_cast<int> (w.processor.sketchStore.getNumNotes()), notes) << "the closing press edits nothing";
        w.e().tick();
        EXPECT_TRUE (w.bar().isVisible());
    }
}

TEST (StatusBarFeed, TheStripLeavesTheCollapsedPanelsTitleAndThePlaybackPanelClear)
{
    for (const int scale : { 100, 150 })
    {
        StatusFeedEditor w;
        GlobalSettings::getInstance().setUiScale (scale);
        w.e().setSize (1400, 900);
        // With the panel closed the strip sits in the bottom bar, between the panel's title and
        // the playback panel, which is where it could touch both.
        w.roll().exprPanelExpanded = false;
        w.e().tick();
        ASSERT_TRUE (w.bar().isVisible());
        const auto bar = w.bar().getBounds();
        const auto origin = w.roll().getPosition();
        const auto header = vt::roll::expr::layoutOf (w.roll());
        // Title and arrow are joined and moved into editor coordinates, where the strip's bounds
        // are.
        const auto titleAndArrow = header.title.getUnion (header.arrow).toNearestInt() + origin;
        EXPECT_FALSE (bar.intersects (titleAndArrow)) << scale << ": " << bar.toString() << " over " << titleAndArrow.toString();
        const auto playback = w.roll().getPlaybackPanelBounds() + origin;
        EXPECT_FALSE (bar.intersects (playback)) << scale << ": " << bar.toString() << " over " << playback.toString();
        // 4 px after the arrow, 8 px before the playback panel, centred in the 34 px row.
        const int h = 22 * scale / 100;
        const int left = titleAndArrow.getRight() + 4;
        EXPECT_EQ (bar, juce::Rectangle<int> (left, titleAndArrow.getY() + (34 - h) / 2, playback.getX() - 8 - left, h)) << scale;
        EXPECT_EQ (titleAndArrow.getHeight(), 34);
    }
}

TEST (StatusBarFeed, WhilePlayingItNamesTheChordAndKeysAndStoppedItGoesBackToTheToolHint)
{
    StatusFeedEditor w; // C at beats 1 to 3
    w.processor.sketchStore.addNote (64, 1.0, 2.0);
    w.processor.sketchStore.addNote (67, 1.0, 2.0);
    w.roll().syncFromStore();
    w.roll().selectTool (RollTool::pencil);
    // The play state is set in the processor and in the roll, and the playhead is put in place by
    // hand, so no audio has to run and the beat is exact.
    const auto tickAt = [&w] (bool playing, double beat) {
        w.processor.localPlayActive = playing;
        w.roll().isPlaying = playing;
        w.roll().playheadBeat = beat;
        w.e().tick();
    };
    tickAt (true, 2.0);
    // With 60, 64 and 67 the notes are C, E and G. All three belong to C major, G major and E
    // minor alike, so each key scores 100 %.
    EXPECT_EQ (w.bar().text, "Chord: Cmaj  |  Key: C maj 100%  G maj 100%  E min 100%");
    EXPECT_EQ (w.bar().prefix, juce::String::charToString (0x266b));

    tickAt (true, 0.5); // nothing sounds and nothing has begun
    EXPECT_TRUE (w.bar().text.startsWith ("(V) Pencil  |  LClick: Draw")) << w.bar().text;
    // Beat 4 is past the end at beat 3, so there is no chord to name, but the keys rest on the
    // notes heard so far and stay.
    tickAt (true, 4.0); // the notes have ended: only the keys
    EXPECT_EQ (w.bar().text, "Key: C maj 100%  G maj 100%  E min 100%");
    // The notes would sound at beat 2, so it is the stop alone that brings the tool's hint back.
    tickAt (false, 2.0);
    EXPECT_TRUE (w.bar().text.startsWith ("(V) Pencil  |  LClick: Draw")) << w.bar().text;
}

namespace
{
/** The brightest pixel of an area of an image, as the mean of its three channels. */
float brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    // An empty area gives 0. A pixel of 255, 128 and 64 counts as 149.
    float most = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            most = std::max (most, (static_cast<float> (c.getRed()) + c.getGreen() + c.getBlue()) / 3.0f);
        }
    return most;
}
} // namespace

TEST (StatusBarFeed, TheToolHintDimsWithTheChipsBesideItUnderEveryCardThatDimsTheRoll)
{
    // How to open and close one card, with the layer it belongs to, so that the table can be
    // checked against the roll's own list of layers.
    struct Card
    {
        const char* name;
        RollLayer layer;
        std::function<void (PianoRollEditor&, int note)> open, close;
    };
    // Turns a pointer to one of the roll's open flags into a pair of functions that set and clear
    // it. The pointer is captured by value because the functions outlive this call.
    const auto flag = [] (bool PianoRollEditor::* open) {
        return std::pair<std::function<void (PianoRollEditor&, int)>, std::function<void (PianoRollEditor&, int)>> (
            [open] (PianoRollEditor& r, int) { r.*open = true; }, [open] (PianoRollEditor& r, int) { r.*open = false; });
    };
    const auto flagCard = [&flag] (const char* name, RollLayer layer, bool PianoRollEditor::* open) {
        const auto [o, c] = flag (open);
        return Card { name, layer, o, c };
    };
    // Cards whose flag is enough use flagCard; the others go through the roll's own opening call.
    // Their closing functions mostly clear the flag, which is all the picture needs.
    const std::vector<Card> cards {
        flagCard ("User Preferences", RollLayer::preferencesPanel, &PianoRollEditor::preferencesPanelOpen),
        flagCard ("Camera", RollLayer::cameraSettingsPanel, &PianoRollEditor::cameraPanelOpen),
        flagCard ("MPE Defaults", RollLayer::mpeDefaultsPanel, &PianoRollEditor::mpeDefaultsPanelOpen),
        { "MPE Recording", RollLayer::mpeRecordingPanel, [] (PianoRollEditor& r, int) { r.showMpeRecordingPanel(); },
          [] (PianoRollEditor& r, int) { r.mpeRecordingPanelOpen = false; } },
        { "Tuning Snap", RollLayer::tuningSnapPanel, [] (PianoRollEditor& r, int) { r.toggleTuningSnapPanel(); },
          [] (PianoRollEditor& r, int) { r.tuningSnapPanelOpen = false; } },
        { "Playback Settings", RollLayer::playbackSettingsPanel, [] (PianoRollEditor& r, int) { r.openPlaybackSettings(); },
          [] (PianoRollEditor& r, int) { r.playbackSettingsPanelOpen = false; } },
        { "Set Pitch", RollLayer::setPitchEditor, [] (PianoRollEditor& r, int note) { r.openSetPitchEditor ({}, { note }); },
          [] (PianoRollEditor& r, int) { r.setPitchEditorOpen = false; } },
        flagCard ("Export", RollLayer::exportPanel, &PianoRollEditor::exportPanelOpen),
        { "Save as Pattern", RollLayer::saveAsPatternPanel,
          [] (PianoRollEditor& r, int note) {
              // The pattern is made from the selected notes, so a note is selected before the name
              // editor opens.
              r.selectedNoteIds = { note };
              r.openPatternNameEditor();
          },
          [] (PianoRollEditor& r, int) { r.closePatternNameEditor(); } },
        flagCard ("shortcut reference", RollLayer::shortcutOverlay, &PianoRollEditor::shortcutOverlayOpen),
        flagCard ("synth swap card", RollLayer::synthSwapCard, &PianoRollEditor::synthSwapOpen),
        { "custom chord editor", RollLayer::customChordEditor,
          [] (PianoRollEditor& r, int) {
              // The chord editor belongs to the Stamp, so the tool and its mode are set first. The
              // loop below goes back to the Pencil before the next card.
              r.selectTool (RollTool::stamp);
              r.stampMode = 0;
              r.openCustomChordEditor (-1);
          },
          [] (PianoRollEditor& r, int) { r.chordEditorOpen = false; } },
    };
    // The table holds every card that dims the roll.
    for (int i = 0; i < numRollLayers; ++i)
        if (const auto layer = static_cast<RollLayer> (i); vt::roll::dimsTheRoll (layer))
            EXPECT_TRUE (std::any_of (cards.begin(), cards.end(), [layer] (const Card& c) { return c.layer == layer; }))
                << vt::roll::layerName (layer) << " is left out";

    StatusFeedEditor w;
    for (const auto& card : cards)
    {
        SCOPED_TRACE (card.name);
        w.roll().selectTool (RollTool::pencil);
        w.e().tick();
        ASSERT_TRUE (w.bar().isVisible());
        ASSERT_TRUE (w.bar().text.startsWith ("(V) Pencil")) << w.bar().text;
        const auto hint = w.bar().getBounds();
        juce::Rectangle<int> chips;
        for (const auto& chip : w.roll().currentBottomBarLayout().chips)
            chips = chips.isEmpty() ? chip.text : chips.getUnion (chip.text);
        ASSERT_FALSE (chips.isEmpty());
        // The chips are in roll coordinates and the pictures are of the editor.
        chips += w.roll().getPosition();
        const auto paint = [&w] { return vt::test::paintToImage (w.e(), w.e().getWidth(), w.e().getHeight()); };
        // The undimmed picture is taken anew for each card, so a card that left something behind
        // does not shift the scale for the next one.
        const auto clear = paint();

        card.open (w.roll(), w.noteId);
        w.e().tick();
        const auto dimmed = paint();
        // The share kept is compared, not the brightness itself, because the chips and the hint
        // have different colours: chips going from 200 to 100 and a hint from 160 to 80 both keep
        // 0.5.
        const float chipsKept = brightest (dimmed, chips) / brightest (clear, chips);
        const float hintKept = brightest (dimmed, hint) / brightest (clear, hint);
        EXPECT_LT (chipsKept, 0.8f) << "the card does not dim the chips";
        // The strip hides under the cards that take the keyboard too; shown, it dims as the chips do.
        if (w.bar().isVisible())
            EXPECT_NEAR (hintKept, chipsKept, 0.1f) << "the hint keeps " << hintKept << " of its brightness, the chips " << chipsKept;
        else
            EXPECT_LE (hintKept, chipsKept + 0.1f) << "the hint keeps " << hintKept << " of its brightness, the chips " << chipsKept;

        card.close (w.roll(), w.noteId);
        w.e().tick();
        // Closing has to bring back exactly the same brightness, so no tolerance is given.
        EXPECT_EQ (brightest (paint(), hint), brightest (clear, hint)) << "the hint stays dimmed once the card is closed";
    }
}

// The window's own dialogs (the output-mode chooser, MIDI Settings, the set-up guide) cover and
// dim the whole window: the hint is under them with the rest, also after the window is resized.
TEST (StatusBarFeed, TheWindowsOwnDialogsCoverAndDimTheToolHint)
{
    // Each function opens its dialog and returns it, so the checks can ask for its visibility and
    // its place among the editor's children.
    const std::vector<std::pair<const char*, std::function<juce::Component* (VeltrancioAudioProcessorEditor&)>>> dialogs {
        { "output-mode chooser",
          [] (VeltrancioAudioProcessorEditor& e) -> juce::Component* {
              e.showModeOnboarding();
              return e.getModeOnboarding();
          } },
        { "MIDI Settings",
          [] (VeltrancioAudioProcessorEditor& e) -> juce::Component* {
              e.showRoutingDialog();
              return e.getRoutingDialog();
          } },
        { "parameter learn guide",
          [] (VeltrancioAudioProcessorEditor& e) -> juce::Component* {
              e.showParameterLearnHelp();
              return e.getMpeGuide();
          } },
    };
    for (const auto& [name, open] : dialogs)
    {
        SCOPED_TRACE (name);
        // A new window for each dialog means none has to be closed again.
        StatusFeedEditor w;
        w.roll().selectTool (RollTool::pencil);
        w.e().tick();
        ASSERT_TRUE (w.bar().isVisible());
        ASSERT_TRUE (w.bar().text.startsWith ("(V) Pencil")) << w.bar().text;
        const auto paint = [&w] { return vt::test::paintToImage (w.e(), w.e().getWidth(), w.e().getHeight()); };
        const auto hint = w.bar().getBounds();
        const float clear = brightest (paint(), hint);

        auto* dialog = open (w.e());
        ASSERT_NE (dialog, nullptr);
        // The same dialog is checked twice, first as opened and then after the window shrinks by
        // 40 x 20, since a new layout could bring the strip back to the front.
        for (const bool resized : { false, true })
        {
            SCOPED_TRACE (resized ? "after a resize" : "as opened");
            if (resized)
                w.e().setSize (w.e().getWidth() - 40, w.e().getHeight() - 20);
            w.e().tick();
            ASSERT_TRUE (dialog->isVisible());
            // A hidden strip cannot stand over the dialog, so there is nothing left to measure.
            if (! w.bar().isVisible())
                continue;
            // JUCE paints children in index order, so a lower index means the strip lies beneath
            // the dialog.
            EXPECT_LT (w.e().getIndexOfChildComponent (&w.bar()), w.e().getIndexOfChildComponent (dialog))
                << "the hint stands over the dialog";
            EXPECT_LT (brightest (paint(), w.bar().getBounds()), 0.6f * clear) << "the hint is not dimmed";
        }
    }
}

namespace
{
/** A card, panel or dialog over the roll that may reach the status strip, and where its body
    stands as last painted (roll coordinates). */
struct StripCover
{
    const char* name;
    std::function<void (StatusFeedEditor&)> open;
    std::function<juce::Rectangle<int> (StatusFeedEditor&)> body;
};

juce::Rectangle<int> shownCard (StatusFeedEditor& w, RollLayer card)
{
    // The fit is known only once the card has been painted; before that the result is an empty
    // rectangle, which the test passes over.
    const auto fit = w.roll().paintedCardFit (card);
    return fit.has_value() ? fit->shown : juce::Rectangle<int>();
}

std::vector<StripCover> stripCovers (const juce::File& tone)
{
    // For cards kept as layers one function finds the body from the layer alone. The panels
    // further down have bounds of their own and give their own function.
    const auto card = [] (const char* name, RollLayer layer, std::function<void (StatusFeedEditor&)> open) {
        return StripCover { name, std::move (open), [layer] (StatusFeedEditor& w) { return shownCard (w, layer); } };
    };
    // Used twice: as a cover of its own, since the Stamp's panel lies over the roll, and as the
    // first step of opening the chord editor.
    const auto stamp = [] (StatusFeedEditor& w) {
        w.roll().selectTool (RollTool::stamp);
        w.roll().stampMode = 0;
    };
    return {
        card ("Link", RollLayer::linkPanel, [] (StatusFeedEditor& w) { w.roll().linkPanelOpen = true; }),
        card ("MPE Defaults", RollLayer::mpeDefaultsPanel, [] (StatusFeedEditor& w) { w.roll().mpeDefaultsPanelOpen = true; }),
        card ("MPE Recording", RollLayer::mpeRecordingPanel, [] (StatusFeedEditor& w) { w.roll().showMpeRecordingPanel(); }),
        card ("Tuning Snap", RollLayer::tuningSnapPanel, [] (StatusFeedEditor& w) { w.roll().toggleTuningSnapPanel(); }),
        card ("Playback Settings", RollLayer::playbackSettingsPanel, [] (StatusFeedEditor& w) { w.roll().openPlaybackSettings(); }),
        card ("Set Pitch", RollLayer::setPitchEditor, [] (StatusFeedEditor& w) { w.roll().openSetPitchEditor ({}, { w.noteId }); }),
        card ("Save as Pattern", RollLayer::saveAsPatternPanel,
              [] (StatusFeedEditor& w) {
                  w.roll().selectedNoteIds = { w.noteId };
                  w.roll().openPatternNameEditor();
              }),
        card ("custom chord editor", RollLayer::customChordEditor,
              [stamp] (StatusFeedEditor& w) {
                  stamp (w);
                  w.roll().openCustomChordEditor (-1);
              }),
        { "Stamp panel", stamp, [] (StatusFeedEditor& w) { return w.roll().stampPanelBounds.toNearestInt(); } },
        { "scan panel",
          [tone] (StatusFeedEditor& w) {
              w.processor.audioScan.startScan (tone.getFullPathName(), 120.0, 0.0);
              // The scan is waited for, so that the panel shows its finished state and not one
              // that depends on timing.
              w.processor.audioScan.waitForScan();
          },
          [] (StatusFeedEditor& w) { return w.roll().scanPanelBounds.toNearestInt(); } },
        { "image panel",
          [] (StatusFeedEditor& w) {
              // A small clear image is enough, as it is the panel's place that matters and not the
              // picture.
              w.roll().imageOverlay = juce::Image (juce::Image::ARGB, 20, 10, true);
              w.roll().imageOverlayShown = true;
          },
          [] (StatusFeedEditor& w) { return w.roll().imagePanelBounds.toNearestInt(); } },
        { "floating navigator", [] (StatusFeedEditor& w) { w.roll().navigatorFloating = true; },
          [] (StatusFeedEditor& w) { return w.roll().floatingNavigatorBounds().toNearestInt(); } },
        { "Scale Highlight dialog", [] (StatusFeedEditor& w) { w.roll().showScaleHighlightDialog(); },
          [] (StatusFeedEditor& w) {
              // The dialog's body is put together from the roll's visible children. Text editors
              // are left out because they belong to the roll's other fields and would stretch the
              // rectangle.
              juce::Rectangle<int> dialog;
              for (auto* child : w.roll().getChildren())
                  if (child->isVisible() && dynamic_cast<juce::TextEditor*> (child) == nullptr)
                      dialog = dialog.getUnion (child->getBounds());
              return dialog;
          } },
        { "computer keyboard warning", [] (StatusFeedEditor& w) { w.roll().keyboardMidiActive = true; },
          [] (StatusFeedEditor& w) { return w.roll().keyboardWarningBounds.toNearestInt(); } },
    };
}

/** The pixels of an area that differ between two images. */
int differingIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}
} // namespace

// Every card and panel over the roll, with the expression panel open (the strip over the grid's
// bottom) and closed (the strip in the bottom bar), at the smallest windows and the default one:
// wherever a body lies over the strip, nothing of the tool hint is drawn there, and the hint
// still shows where the strip is clear.
TEST (StatusBarFeed, NoHintIsDrawnOverACardOrPanel)
{
    const vt::test::TempFolder temp;
    const auto tone = temp.get().getChildFile ("tone.wav");
    // The tone has 88200 frames at 44100 Hz, two seconds of sound for the scan to work on.
    vt::test::analysis::writeWav (tone, { vt::test::analysis::sine (440.0, 44100.0, 88200) }, 44100.0);
    std::vector<std::string> reached;
    for (const auto& size : vt::test::windowSizes)
        for (const bool expression : { true, false })
            for (const auto& cover : stripCovers (tone))
            {
                const auto where = std::string (cover.name) + (expression ? ", Expression open, " : ", Expression closed, ") + size.name;
                SCOPED_TRACE (where);
                // Each combination starts from a new window, so a cover does not have to be closed
                // and cannot affect the next.
                StatusFeedEditor w;
                GlobalSettings::getInstance().setUiScale (size.percent);
                w.e().setSize (size.width, size.height);
                w.roll().exprPanelExpanded = expression;
                w.roll().selectTool (RollTool::pencil);
                // Opened after the size and the panel state are set, so the cover is placed for
                // the window that is measured.
                cover.open (w);
                const auto paint = [&w] { return vt::test::paintToImage (w.e(), w.e().getWidth(), w.e().getHeight()); };
                paint(); // the panels note where they were drawn
                w.e().tick();
                if (! w.bar().isVisible() || w.bar().text.isEmpty())
                    continue;
                const auto bar = w.bar().getBounds();
                // Moved into editor coordinates and drawn in by 2 px, so that rounded bounds and
                // the soft border of a body do not count as the hint showing.
                const auto body = (cover.body (w) + w.roll().getPosition()).reduced (2);
                const auto over = body.getIntersection (bar);
                if (over.isEmpty())
                    continue;
                // Notes that this combination really put a body over the strip, for the check
                // after the loops.
                reached.push_back (where);

                const auto shown = paint();
                const auto text = w.bar().text;
                // Nothing but the text differs between the two pictures, so a changed pixel inside
                // the overlap can only come from the hint.
                w.bar().text.clear();
                const auto bare = paint();
                w.bar().text = text;
                EXPECT_EQ (differingIn (shown, bare, over), 0) << "the hint is drawn over the body at " << over.toString();
                // The strip left of the body, where it is wide enough for a few letters.
                const auto clear = bar.withRight (std::min (bar.getRight(), body.getX() - 2));
                // For a strip from 200 to 600 and a body starting at 400, the clear part ends at
                // 398. A body that starts left of the strip leaves no width, and the check is
                // skipped.
                if (clear.getWidth() >= 60)
                    EXPECT_GT (differingIn (shown, bare, clear), 0) << "the hint is gone beside the body too";
            }
    // The table reaches the strip where the Link card was seen over it.
    for (const auto* seen : { "Link, Expression open, 600 x 400 at 100 %", "Link, Expression open, 750 x 500 at 125 %" })
        EXPECT_NE (std::find (reached.begin(), reached.end(), seen), reached.end()) << seen << " does not reach the strip";
}

// Over the Stamp's tool button, and as the Stamp's own hint, the strip names the chord the Stamp
// places. The strip is too short for the whole message (the hint's always, the button's in the
// smallest window of each scale): the rest of the message gives way and the chord's name is drawn
// whole, inside the strip; in the default window the tool's name stays in front.
TEST (StatusBarFeed, TheStampsChordNameIsDrawnWholeInTheSmallestWindows)
{
    const vt::test::ScopedGlobalSettings keepSettings;
    StatusFeedEditor w;
    auto& roll = w.roll();
    struct Chord { int family, index; };
    struct Source
    {
        const char* name;
        const char* start;
        std::function<void (PianoRollEditor&)> show;
    };
    const Source sources[] = {
        { "the tool button", "(S) Stamp [",
          [] (PianoRollEditor& r) {
              // The button's place is asked for at the current width and scale, since it moves
              // with both. Index 5 is the Stamp's, as the expected start of the text confirms.
              const auto button = vt::roll::toolButtonRects (static_cast<float> (r.getWidth()), static_cast<float> (r.toolbarHeight),
                                                             GlobalSettings::getInstance().getUiScaleFactor())[5];
              r.onMove ({ button.getCentre(), {}, 1 });
          } },
        { "the tool's hint", "(S) Stamp  |  Click: Place",
          [] (PianoRollEditor& r) {
              // A text left from hovering the button would come before the tool's hint, so it is
              // cleared first.
              r.hoverStatusText.clear();
              r.selectTool (RollTool::stamp);
          } },
    };
    for (const auto& size : vt::test::windowSizes)
        for (const auto& source : sources)
            for (const auto chord : { Chord { 2, 0 }, Chord { 3, 0 }, Chord { 3, 3 }, Chord { 4, 2 } })
            {
                GlobalSettings::getInstance().setUiScale (size.percent);
                w.e().setSize (size.width, size.height);
                // One window goes through all the combinations, so the size is often unchanged
                // from the last one and the layout has to be asked for explicitly.
                w.e().resized();
                roll.updateLayoutMetrics();
                // The chord is chosen before the hint is brought up, so that the message is made
                // with the name looked up here.
                roll.chordFamily = chord.family;
                roll.chordIndex = chord.index;
                const auto name = roll.getCurrentChordName();
                SCOPED_TRACE (juce::String (size.name) + ", " + source.name + ", " + name);
                source.show (roll);
                w.e().tick();
                ASSERT_TRUE (w.bar().text.startsWith (source.start)) << w.bar().text;
                ASSERT_TRUE (w.bar().isVisible());

                // Records the text the strip draws instead of its pixels, so that shortened or
                // dropped words can be read.
                const auto drawn = vt::test::recordPaint (w.bar());
                juce::String ink;
                float right = 0.0f;
                for (const auto& run : drawn.runs)
                {
                    // The runs are joined and later compared without spaces, because a name may be
                    // drawn in several runs and the gaps between them are not part of the text.
                    ink << run.text;
                    right = std::max (right, run.ink.getRight());
                }
                EXPECT_TRUE (ink.removeCharacters (" ").contains (name.removeCharacters (" "))) << "drawn: " << ink;
                // Half a pixel is allowed for letters whose edge falls between two pixels. Beyond
                // that the name would be cut off at the strip's end.
                EXPECT_LE (right, static_cast<float> (w.bar().getWidth()) + 0.5f) << "drawn: " << ink;
                // In the narrower windows the tool's name is allowed to give way, so its place in
                // front is required at the default width alone.
                if (size.width == vt::test::defaultSize.width)
                    EXPECT_TRUE (ink.removeCharacters (" ").startsWith ("(S)Stamp")) << "the tool's name gave way: " << ink;
            }
}
