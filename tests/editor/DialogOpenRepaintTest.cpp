// A generator dialog that opens over the roll asks for its own area to be painted, not the
// whole roll under it: the roll's paint is the dearest in the window, and its first drawing
// would come late.
#include "OpenEditor.h"
#include "editor/EditorMenus.h"
#include "RepaintRecorder.h"
#include "XRequestsForTests.h"
#include "generators/dialogs/ArpDialog.h"
#include "generators/dialogs/RampDialog.h"
#include "generators/dialogs/StrumDialog.h"
#include "generators/dialogs/UnisonDialog.h"
#include "pianoroll/commands/NoteMenu.h"
#include "pianoroll/commands/RollCommands.h"
#include "pianoroll/panels/settings/PreferencesPanel.h"
#include "support/DesktopWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
using vt::test::RepaintRecorder;

struct Launch
{
    const char* name;
    std::function<void (PianoRollEditor&)> open;
    std::function<juce::Component*(PianoRollEditor&)> dialog;
};
} // namespace

TEST (DialogOpenRepaint, AGeneratorDialogOpeningPaintsOnlyItsOwnArea)
{
    VT_SKIP_WITHOUT_DESKTOP()
    using Roll = PianoRollEditor;
    const Launch launches[] = {
        { "Strum", [] (Roll& r) { r.showStrumDialog(); }, [] (Roll& r) -> juce::Component* { return r.strumDialog.get(); } },
        { "Ramp", [] (Roll& r) { r.showRampDialog(); }, [] (Roll& r) -> juce::Component* { return r.rampDialog.get(); } },
        { "Arpeggiate", [] (Roll& r) { r.showArpDialog(); }, [] (Roll& r) -> juce::Component* { return r.arpDialog.get(); } },
        { "Unison", [] (Roll& r) { r.showUnisonDialog(); }, [] (Roll& r) -> juce::Component* { return r.unisonDialog.get(); } },
    };
    for (const auto& launch : launches)
    {
        SCOPED_TRACE (launch.name);
        VeltrancioAudioProcessor processor;
        processor.useBuiltInSynth = true; // no quick-start card
        vt::test::OpenEditor open (processor);
        open.e().setSize (1408, 884);
        ASSERT_TRUE (vt::test::showOnDesktop (open.e())); // a component off the screen asks nothing painted
        auto& roll = open.roll();
        for (int i = 0; i < 3; ++i)
            processor.sketchStore.addNote (60 + 4 * i, 1.0, 2.0);
        roll.syncFromStore();
        roll.commandTable.run (vt::roll::CommandId::selectAll, roll);
        open.e().tick();
        auto* recorder = new RepaintRecorder (roll);
        roll.setCachedComponentImage (recorder); // the roll owns it
        recorder->asked.clear();                  // (which repainted it)

        launch.open (roll);
        auto* dialog = launch.dialog (roll);
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (dialog->isShowing());
        // Where it lies now, and the column it came to it in: a dialog that settles its own
        // height after it was placed also has the part it left painted.
        const auto shown = roll.getLocalArea (dialog, dialog->getLocalBounds());
        const auto column = shown.withY (roll.cardRoom().getY()).withBottom (roll.cardRoom().getBottom());
        ASSERT_FALSE (recorder->asked.empty()) << "the dialog was never painted";
        juce::RectangleList<int> painted; // what the window would draw: overlaps count once
        for (const auto& area : recorder->asked)
        {
            EXPECT_TRUE (column.contains (area)) << "asked " << area.toString() << " of a roll " << roll.getLocalBounds().toString()
                                                 << ", the dialog at " << shown.toString();
            painted.add (area);
        }
        juce::int64 pixels = 0;
        for (const auto& r : painted)
            pixels += static_cast<juce::int64> (r.getWidth()) * r.getHeight();
        EXPECT_LE (pixels, static_cast<juce::int64> (shown.getWidth()) * shown.getHeight() * 3 / 2)
            << "far more than the dialog's own area would be drawn";
    }
}

namespace
{
/** Three selected notes with bent pitch in a shown window, the roll drawn once (the side bar's
    buttons are where it drew them) and its repaints heard from then on. */
struct SelectedChord
{
    SelectedChord() : open ((processor.useBuiltInSynth = true, processor)) // no quick-start card
    {
        open.e().setSize (1408, 884);
        shown = vt::test::showOnDesktop (open.e());
        for (int i = 0; i < 3; ++i)
            ids.push_back (processor.sketchStore.addNote (60 + 4 * i, 1.0 + i, 2.0));
        for (const int id : ids)
        {
            auto n = *processor.sketchStore.findNote (id);
            n.PP = { { 0.0, 0.0 }, { 0.5, 0.5 }, { 1.0, 0.0 } };
            processor.sketchStore.replaceNote (id, n);
        }
        roll().syncFromStore();
        roll().commandTable.run (vt::roll::CommandId::selectAll, roll());
        roll().activeNoteId = ids.front();
        roll().selectedPoints = { { ids.front(), 1 } };
        roll().helpOverlayOpen = false; // a launch closes it, and all of the roll shows again
        open.e().tick();
        roll().createComponentSnapshot (roll().getLocalBounds()); // the side bar as drawn
        recorder = new RepaintRecorder (roll());
        roll().setCachedComponentImage (recorder); // the roll owns it
        recorder->asked.clear();
    }
    PianoRollEditor& roll() { return open.roll(); }
    void press (juce::Rectangle<float> r)
    {
        const PointerEvent e { r.getCentre(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1 };
        roll().onPress (e);
        roll().onRelease (e);
    }
    void noteMenu (int item)
    {
        vt::roll::NoteMenuContext c;
        c.noteId = ids.front();
        roll().onNoteContextMenuResult (item, c);
    }

    VeltrancioAudioProcessor processor;
    vt::test::OpenEditor open;
    std::vector<int> ids;
    RepaintRecorder* recorder = nullptr;
    bool shown = false;
};
} // namespace

// From the side bar, the menus and the commands too: a dialog that opens asks for its own area
// (and the column it settled in), never the whole roll, when nothing else the roll draws changed
// (those that preview on the notes at once, the pitch LFO, Arpeggiate, Unison, Simplify and
// Chop, redraw them, but only after the dialog's first frame was drawn).
TEST (DialogOpenRepaint, ADialogOpenedFromTheSideBarOrAMenuPaintsOnlyItsOwnArea)
{
    VT_SKIP_WITHOUT_DESKTOP()
    namespace item = vt::roll::noteMenuItem;
    using Chord = SelectedChord;
    const auto sideBar = [] (int button) { return [button] (Chord& c) { c.press (c.roll().quickBarButtonBounds[(size_t) button]); }; };
    const auto multiMenu = [] (int id) { return [id] (Chord& c) { c.roll().onSelectionContextMenuResult (id, c.ids.front()); }; };
    const auto noteMenu = [] (int id) { return [id] (Chord& c) { c.noteMenu (id); }; };
    const struct
    {
        const char* name;
        std::function<void (Chord&)> open;
        bool previews = false;    // previews on the notes as it opens: the roll is redrawn after its first frame
        bool inLaunch = false;    // ... and the launch itself runs the preview
    } launches[] = {
        { "side bar Ramp", sideBar (0), true },
        { "side bar Strum", sideBar (2), true },
        { "side bar Join", sideBar (3) },
        { "selection menu Strum", multiMenu (13), true },
        { "selection menu Tune", multiMenu (4) },
        { "note menu Tune", noteMenu (item::tune) },
        { "pitch point menu Tune Points", [] (Chord& c) { c.roll().onPitchPointMenuResult (5, c.roll().selectedPoints); } },
        { "Strum... command", [] (Chord& c) { c.roll().commandTable.run (vt::roll::CommandId::strumDialog, c.roll()); }, true },
        { "Ramp... command", [] (Chord& c) { c.roll().commandTable.run (vt::roll::CommandId::rampDialog, c.roll()); }, true },
        { "Join Settings... command", [] (Chord& c) { c.roll().commandTable.run (vt::roll::CommandId::joinDialog, c.roll()); } },
        { "side bar Pitch LFO", sideBar (1), true, true },
        { "side bar Unison", sideBar (5), true, true },
        { "side bar Arpeggiate", sideBar (6), true, true },
        { "Simplify Notes... command", [] (Chord& c) { c.roll().commandTable.run (vt::roll::CommandId::simplifyNotes, c.roll()); }, true, true },
        { "Chop... command", [] (Chord& c) { c.roll().commandTable.run (vt::roll::CommandId::chopDialog, c.roll()); }, true, true },
    };
    for (const auto& launch : launches)
    {
        SCOPED_TRACE (launch.name);
        Chord c;
        ASSERT_TRUE (c.shown); // a component off the screen asks nothing painted
        auto& roll = c.roll();
        std::set<juce::Component*> before;
        for (auto* child : roll.getChildren())
            if (child->isVisible())
                before.insert (child);

        const auto groundTilesBefore = roll.groundTiles.tilesPainted();
        auto groundTilesInFirstFrame = groundTilesBefore;
        c.recorder->afterFirstPaint = [&] { groundTilesInFirstFrame = roll.groundTiles.tilesPainted(); };
        launch.open (c);
        juce::Component* dialog = nullptr; // the roll's child that came (a dialog, or the frame that scrolls it)
        for (auto* child : roll.getChildren())
            if (child->isVisible() && before.count (child) == 0)
                dialog = child;
        ASSERT_NE (dialog, nullptr) << "no dialog opened";
        const auto shown = dialog->getBoundsInParent();
        const auto column = shown.withY (roll.cardRoom().getY()).withBottom (roll.cardRoom().getBottom());
        ASSERT_FALSE (c.recorder->asked.empty()) << "the dialog was never painted";
        if (! launch.inLaunch)
            for (const auto& area : c.recorder->asked)
                EXPECT_TRUE (column.contains (area)) << "asked " << area.toString() << " of a roll " << roll.getLocalBounds().toString()
                                                     << ", the dialog at " << shown.toString();

        // One whose opening preview redraws the roll has its first frame drawn before the
        // launch returns, so before the message loop delivers that preview, and the frame
        // holds its own area only: one that settles its own height does so before it shows.
        if (launch.previews)
        {
            EXPECT_TRUE (c.recorder->painted) << "not drawn before its opening preview could run";
            for (const auto& area : c.recorder->askedBeforeFirstPaint)
                EXPECT_TRUE (shown.contains (area)) << "the first frame drew " << area.toString() << " of a roll "
                                                    << roll.getLocalBounds().toString() << ", the dialog at " << shown.toString();
            // That frame paints the ground under the dialog as it is: it makes no tile of the
            // ground's picture, each many times the dialog's area (the session's first dialog,
            // and the first after the view or the active note changed, would wait for them).
            EXPECT_EQ (groundTilesInFirstFrame, groundTilesBefore) << "the opening frame made tiles of the ground";
        }
        // That frame draws the roll under the dialog as its plain ground; what shows of the roll
        // past the dialog's rounded corners is asked for again after it.
        if (c.recorder->painted)
        {
            const auto afterFirst = c.recorder->asked.begin() + static_cast<std::ptrdiff_t> (c.recorder->askedBeforeFirstPaint.size());
            for (const auto corner : { shown.getTopLeft(), shown.getTopRight() - juce::Point<int> (1, 0),
                                       shown.getBottomLeft() - juce::Point<int> (0, 1), shown.getBottomRight() - juce::Point<int> (1, 1) })
                EXPECT_TRUE (std::any_of (afterFirst, c.recorder->asked.end(), [corner] (const auto& a) { return a.contains (corner); }))
                    << "the roll at the dialog's corner " << corner.toString() << " was not drawn after its first frame";
        }
        // One that previews once the message loop runs still does, and the notes it moved are
        // drawn again after that first frame.
        if (launch.previews && ! launch.inLaunch)
        {
            const auto launched = c.processor.sketchStore.getChangeCounter();
            const auto deadline = juce::Time::getMillisecondCounter() + 10000;
            while (c.processor.sketchStore.getChangeCounter() == launched && juce::Time::getMillisecondCounter() < deadline)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            EXPECT_NE (c.processor.sketchStore.getChangeCounter(), launched) << "the opening preview never came";
            const auto afterFrame = c.recorder->asked.begin() + static_cast<std::ptrdiff_t> (c.recorder->askedBeforeFirstPaint.size());
            EXPECT_NE (std::find (afterFrame, c.recorder->asked.end(), roll.getLocalBounds()), c.recorder->asked.end())
                << "the notes the preview moved were not drawn again";
        }
    }
}

// A card chosen from a menu is drawn before the menu's handler returns, not at the window's next
// refresh: that frame holds the card whole, over the cards opened before it too.
TEST (DialogOpenRepaint, ACardChosenFromAMenuIsDrawnAtOnceAndWhole)
{
    VT_SKIP_WITHOUT_DESKTOP()
    using Editor = VeltrancioAudioProcessorEditor;
    namespace settings = vt::editor::SettingsMenuId;
    const auto settingsMenu = [] (int id) { return [id] (Editor& e) { e.handleSettingsMenuResult (id); }; };
    const struct
    {
        const char* name;
        std::function<void (Editor&)> choose;
        RollLayer card;
        std::function<void (PianoRollEditor&)> openBefore;
    } choices[] = {
        { "User Preferences", settingsMenu (settings::preferences), RollLayer::preferencesPanel, {} },
        { "MPE Recording Settings", settingsMenu (settings::mpeRecording), RollLayer::mpeRecordingPanel, {} },
        { "Camera Settings", settingsMenu (settings::camera), RollLayer::cameraSettingsPanel, {} },
        { "Customize Shortcuts", settingsMenu (settings::shortcuts), RollLayer::shortcutOverlay, {} },
        { "Change Design", settingsMenu (settings::design), RollLayer::designPanel, {} },
        { "record menu MPE Settings", [] (Editor& e) { e.handleRecordOptionsResult (vt::editor::RecordMenuId::mpeSettings, {}); },
          RollLayer::mpeRecordingPanel, {} },
        { "Help", [] (Editor& e) { e.handleFileMenuResult (vt::editor::FileMenuId::help); }, RollLayer::helpOverlay, {} },
        { "Camera Settings over User Preferences and MPE Recording", settingsMenu (settings::camera), RollLayer::cameraSettingsPanel,
          [] (PianoRollEditor& r) {
              r.preferencesPanelOpen = true;
              r.mpeRecordingPanelOpen = true;
          } },
        { "User Preferences over Camera and MPE Recording", settingsMenu (settings::preferences), RollLayer::preferencesPanel,
          [] (PianoRollEditor& r) {
              r.cameraPanelOpen = true;
              r.mpeRecordingPanelOpen = true;
          } },
    };
    for (const auto& choice : choices)
    {
        SCOPED_TRACE (choice.name);
        VeltrancioAudioProcessor processor;
        processor.useBuiltInSynth = true; // no quick-start card
        vt::test::OpenEditor open (processor);
        open.e().setSize (1408, 884);
        ASSERT_TRUE (vt::test::showOnDesktop (open.e()));
        auto& roll = open.roll();
        roll.helpOverlayOpen = false;
        if (choice.openBefore)
            choice.openBefore (roll);
        open.e().tick();
        auto* recorder = new RepaintRecorder (roll);
        roll.setCachedComponentImage (recorder); // the roll owns it
        std::vector<RollLayer> drawn;
        roll.layerHook = [&drawn] (juce::Graphics&, RollLayer layer) {
            drawn.push_back (layer);
            return false;
        };

        choice.choose (open.e());
        const auto fit = roll.paintedCardFit (choice.card);
        ASSERT_TRUE (fit.has_value()) << "the card did not open";
        EXPECT_TRUE (recorder->painted) << "not drawn until the window's next refresh";
        juce::RectangleList<int> frame;
        for (const auto& area : recorder->askedBeforeFirstPaint)
            frame.add (area);
        EXPECT_TRUE (frame.containsRectangle (fit->shown)) << "the first frame drew " << frame.getBounds().toString()
                                                            << ", the card at " << fit->shown.toString();
        EXPECT_NE (std::find (drawn.begin(), drawn.end(), choice.card), drawn.end()) << "the card was not in the first frame";
        roll.layerHook = {};
    }
}

// A settings card's hover looks follow the control under the pointer: a move that goes onto or
// off a control draws the card again, and only the card; a move that changes no hover draws
// nothing (the roll under the card's veil is the dearest paint in the window, and a move as the
// card opens under the pointer would draw it all again just after the card's first frame).
TEST (DialogOpenRepaint, AMoveOverASettingsCardDrawsOnlyTheCardAndOnlyWhenItsHoverChanges)
{
    VT_SKIP_WITHOUT_DESKTOP()
    VeltrancioAudioProcessor processor;
    processor.useBuiltInSynth = true; // no quick-start card
    vt::test::OpenEditor open (processor);
    open.e().setSize (1408, 884);
    ASSERT_TRUE (vt::test::showOnDesktop (open.e()));
    auto& roll = open.roll();
    roll.helpOverlayOpen = false;
    open.e().handleSettingsMenuResult (vt::editor::SettingsMenuId::preferences);
    open.e().tick();
    const auto fit = roll.paintedCardFit (RollLayer::preferencesPanel);
    ASSERT_TRUE (fit.has_value()) << "the card did not open";
    const auto close = fit->toShown (vt::roll::currentPreferencesLayout (roll).close.toFloat());
    ASSERT_TRUE (fit->shown.toFloat().contains (close));
    auto* recorder = new RepaintRecorder (roll);
    roll.setCachedComponentImage (recorder); // the roll owns it
    recorder->asked.clear();
    const auto moveTo = [&roll] (juce::Point<float> p) { roll.onMove ({ p, juce::ModifierKeys(), 0 }); };

    // Over the card's title, then over the veiled roll beside it: no control either time.
    moveTo (fit->shown.toFloat().getTopLeft() + juce::Point<float> (30.0f, 12.0f));
    moveTo ({ static_cast<float> (roll.keyboardWidth + 20), static_cast<float> (fit->shown.getCentreY()) });
    EXPECT_TRUE (recorder->asked.empty()) << "a move that changed no hover asked " << recorder->asked.front().toString();

    // Onto the close cross, along it, and off it again: the card alone, once each way.
    for (const auto& [at, drawn] : { std::pair { close.getCentre(), true }, std::pair { close.getCentre() + juce::Point<float> (1.0f, 1.0f), false },
                                     std::pair { fit->shown.toFloat().getTopLeft() + juce::Point<float> (30.0f, 12.0f), true } })
    {
        SCOPED_TRACE ("moved to " + at.toString());
        recorder->asked.clear();
        moveTo (at);
        EXPECT_EQ (! recorder->asked.empty(), drawn);
        for (const auto& area : recorder->asked)
            EXPECT_TRUE (fit->shown.contains (area)) << "asked " << area.toString() << ", the card at " << fit->shown.toString();
    }
}

// A dialog's first frame is sent to the X server as it is drawn. The framework leaves its drawing
// in Xlib's output buffer, for whatever writes or reads the connection next; left there, the frame
// reaches the screen only once the press's handler has returned, after the opening preview and
// whatever that costs.
TEST (DialogOpenRepaint, ADialogsFirstFrameIsSentToTheServerBeforeTheLaunchGoesOn)
{
    VT_SKIP_WITHOUT_DESKTOP()
    for (const auto& [name, button] : { std::pair { "Strum", 2 }, std::pair { "Pitch LFO", 1 } })
    {
        SCOPED_TRACE (name);
        SelectedChord c;
        ASSERT_TRUE (c.shown);
        c.press (c.roll().quickBarButtonBounds[(size_t) button]);
        ASSERT_TRUE (c.recorder->painted) << "the first frame was not drawn as the dialog opened";
        EXPECT_FALSE (vt::test::xRequestsUnsent()) << "the first frame waits in Xlib's output buffer";
    }
}
