// The main window on a real display, driven by the X server's test extension as a musician
// drives it: clicks on the header, its menus and dialogs, then keys; menus that leave nothing
// behind; prompts that take typing at once; presses on the card drawn on top; a click that
// paints only what it changes.
#include "NetworkTestSupport.h"
#include "core/VeltrancioAudioProcessor.h"
#include "editor/ModeOnboardingDialog.h"
#include "editor/RoutingDialog.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/HelpOverlay.h"
#include "pianoroll/panels/settings/CameraSettingsPanel.h"
#include "pianoroll/panels/settings/PlaybackSettingsPanel.h"
#include "pianoroll/panels/settings/PreferencesPanel.h"
#include "pianoroll/panels/scales/ScaleHighlightDialog.h"
#include "pianoroll/view/DialogRoom.h"
#include "platform/RepaintPump.h"
#include "generators/widgets/DialogFrame.h"
#include "services/GlobalSettings.h"
#include "services/PopupClosing.h"
#include "support/DesktopWindows.h"
#include "support/FakeUserInput.h"
#include "support/FrameCount.h"
#include "support/PumpUntil.h"
#include "support/SharedSettingsGuards.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace
{
// Deadlines for a loaded machine: a passing wait ends as soon as its condition holds.
constexpr vt::test::PumpUntil pumpUntil { 20000 };

/** Skips unless real input can be sent to a display no other test's windows share (CTest runs
    these tests on a private display; see tests/CMakeLists.txt). */
#define SKIP_WITHOUT_PRIVATE_DISPLAY()                                                                   \
    VT_SKIP_WITHOUT_DESKTOP()                                                                          \
    if (juce::SystemStats::getEnvironmentVariable ("VELTRANCIO_PRIVATE_DISPLAY", {}) != "1")           \
        GTEST_SKIP() << "runs on a display of its own";

/** A shown menu's item whose text starts with `text`, found as a screen reader finds it. */
juce::Component* menuItem (const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window->isVisible())
            for (auto* item : window->getChildren())
                if (auto* h = item->getAccessibilityHandler(); h != nullptr && h->getTitle().startsWith (text))
                    return item;
    return nullptr;
}

/** True while the shown menu highlights the item (the pointer rests on it). */
bool menuItemHighlighted (const juce::String& text)
{
    auto* item = menuItem (text);
    const auto* handler = item != nullptr ? item->getAccessibilityHandler() : nullptr;
    return handler != nullptr && handler->getCurrentState().isFocused();
}

/** True while a menu window is open (hover hints may float beside it). */
bool menuShown()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->isVisible() && juce::String (typeid (*c).name()).contains ("MenuWindow"))
            return true;
    return false;
}

/** The main window, mapped at the screen's corner with the keyboard, over a sketch of two notes
    and nothing else open. */
struct RealWindow
{
    RealWindow()
    {
        auto& settings = GlobalSettings::getInstance();
        settings.showModeOnboarding = false;
        settings.setShowQuickStartOnOpen (false);
        processor.useBuiltInSynth = true; // no quick-start panel
        processor.sketchStore.addNote (60, 0.0, 1.0);
        processor.sketchStore.addNote (64, 2.0, 1.0);
        editor.reset (static_cast<VeltrancioAudioProcessorEditor*> (processor.createEditor()));
        // Framed as the standalone application frames it.
        frame = std::make_unique<juce::DocumentWindow> ("Veltrancio", juce::Colour (0xff15171c), juce::DocumentWindow::allButtons, false);
        frame->setUsingNativeTitleBar (false);
        frame->setContentNonOwned (editor.get(), true);
        frame->setResizable (true, false);
        frame->setTopLeftPosition (0, 0);
        vt::test::showOnDesktop (*frame);
        frame->toFront (true);
    }
    ~RealWindow()
    {
        frame->clearContentComponent();
        frame.reset();
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        vt::test::flushMessages();
    }

    bool shownWithKeyboard()
    {
        return pumpUntil ([this] { return editor->getPeer() != nullptr && editor->getPeer()->isFocused(); });
    }
    PianoRollEditor& roll() { return *editor->getPianoRoll(); }
    int notes() const { return static_cast<int> (processor.sketchStore.getNumNotes()); }
    /** One undoable edit: a third note. */
    void addNoteAsAnEdit()
    {
        processor.sketchStore.pushUndoSnapshot();
        processor.sketchStore.addNote (67, 4.0, 1.0);
        roll().syncFromStore();
    }
    juce::Point<int> onScreen (juce::Point<int> inWindow) const { return editor->localPointToGlobal (inWindow); }

    /** Picks an item of the menu that shows or is about to: points at it until the menu
        highlights it, clicks it, and says whether the menu has gone. With `rest`, the hand stays
        still after the click (see FakeUserInput::clickAndRest). */
    bool pickMenuItem (const juce::String& itemText, bool rest = false)
    {
        juce::Component* item = nullptr;
        if (! pumpUntil ([&] { return (item = menuItem (itemText)) != nullptr; }))
            return false;
        const auto shownAt = juce::Time::getMillisecondCounter();
        const auto at = item->getScreenBounds().getCentre();
        input.moveTo (at);
        // A menu ignores a release in its first quarter second.
        if (! pumpUntil ([&] { return menuItemHighlighted (itemText) && juce::Time::getMillisecondCounter() > shownAt + 300; }))
            return false;
        if (rest)
        {
            if (! input.clickAndRest (at))
                return false;
        }
        else
            input.click (at);
        return pumpUntil ([] { return ! menuShown(); });
    }

    /** Opens a header menu with a click on its button and picks the item with a click. */
    bool chooseFromMenu (juce::Component& button, const juce::String& itemText)
    {
        input.click (button);
        return pickMenuItem (itemText);
    }

    vt::test::TempFolder temp;
    vt::test::ScopedGlobalSettings keepSettings;
    vt::test::FakeUserInput input;
    VeltrancioAudioProcessor processor;
    std::unique_ptr<VeltrancioAudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> frame;
};
} // namespace

// After a click anywhere outside the roll, and after a menu or dialog closes, the roll's keys
// work without a click in the roll first.
TEST (RealWindowInput, RollKeysWorkAfterClicksOnTheHeaderItsMenusAndDialogs)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    struct Case
    {
        const char* name;
        std::function<bool (RealWindow&)> outside; ///< what the musician does outside the roll
    };
    const Case cases[] = {
        { "click on the logo", [] (RealWindow& w) { w.input.click (w.onScreen ({ 40, 20 })); return true; } },
        { "click on REVEAL", [] (RealWindow& w) { w.input.click (w.editor->revealButton); return true; } },
        { "gear menu closed with Escape",
          [] (RealWindow& w) {
              w.input.click (w.editor->settingsButton);
              if (! pumpUntil (menuShown))
                  return false;
              w.input.keys ({ "Escape" });
              return pumpUntil ([] { return ! menuShown(); });
          } },
        // The click on the item takes the keyboard to the menu's window, which then goes.
        { "gear menu item chosen with a click",
          [] (RealWindow& w) { return w.chooseFromMenu (w.editor->settingsButton, "Camera Settings") && w.roll().cameraPanelOpen; } },
        { "MIDI Settings opened and closed with Done",
          [] (RealWindow& w) {
              if (! w.chooseFromMenu (w.editor->fileButton, "MIDI Settings"))
                  return false;
              const auto shown = [&w] { return w.editor->getRoutingDialog() != nullptr && w.editor->getRoutingDialog()->isShowing(); };
              if (! pumpUntil (shown))
                  return false;
              auto& dialog = *w.editor->getRoutingDialog();
              w.input.click (dialog.localPointToGlobal (dialog.doneRect.getCentre()).roundToInt());
              return pumpUntil ([&] { return ! shown(); });
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RealWindow w;
        ASSERT_TRUE (w.input.ready());
        ASSERT_TRUE (w.shownWithKeyboard());
        w.addNoteAsAnEdit();
        ASSERT_EQ (w.notes(), 3);
        ASSERT_TRUE (c.outside (w));
        w.input.keys ({ "Control_L", "z" });
        EXPECT_TRUE (pumpUntil ([&] { return w.notes() == 2; })) << "Ctrl+Z undid nothing";
        w.input.keys ({ "e" });
        EXPECT_TRUE (pumpUntil ([&] { return w.roll().currentTool == RollTool::select; })) << "the Select tool's key";
    }
}

TEST (RealWindowInput, UndoAfterConfirmingNewWorkspaceAndEscapeClosesCardsAfterHeaderClicks)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    RealWindow w;
    ASSERT_TRUE (w.input.ready());
    ASSERT_TRUE (w.shownWithKeyboard());

    // File > New Workspace, confirmed with a click on its button: Ctrl+Z brings the notes back.
    ASSERT_TRUE (w.chooseFromMenu (w.editor->fileButton, "New Workspace"));
    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (alert = vt::test::findDesktopWindow<juce::AlertWindow> (w.frame.get())) != nullptr; }));
    juce::Button* confirm = nullptr;
    for (auto* child : alert->getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == "New Workspace")
            confirm = b;
    ASSERT_NE (confirm, nullptr);
    pumpUntil ([] { return false; }, 200);
    w.input.click (*confirm);
    ASSERT_TRUE (pumpUntil ([&] { return w.notes() == 0 && vt::test::findDesktopWindow<juce::AlertWindow> (w.frame.get()) == nullptr; }));
    w.input.keys ({ "Control_L", "z" });
    EXPECT_TRUE (pumpUntil ([&] { return w.notes() == 2; })) << "Ctrl+Z after the confirmation";

    // Camera Settings and MPE Recording close with Escape after a click on the header.
    for (const char* item : { "Camera Settings", "MPE Recording" })
    {
        SCOPED_TRACE (item);
        ASSERT_TRUE (w.chooseFromMenu (w.editor->settingsButton, item));
        auto& roll = w.roll();
        const auto open = [&roll] { return roll.cameraPanelOpen || roll.mpeRecordingPanelOpen; };
        ASSERT_TRUE (pumpUntil (open));
        w.input.click (w.onScreen ({ 40, 20 }));
        w.input.keys ({ "Escape" });
        EXPECT_TRUE (pumpUntil ([&] { return ! open(); })) << "Escape did not close the card";
        roll.cameraPanelOpen = roll.mpeRecordingPanelOpen = false;
    }
}

// A menu item that opens a panel: once the menu is gone, the screen where it was shows the
// window again (the header and the side bar under it), not pieces of the menu.
TEST (RealWindowInput, ChoosingAMenuItemLeavesNothingOfTheMenuOnScreen)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    struct Case
    {
        const char* menu;
        const char* item;
    };
    for (const auto& c : { Case { "gear", "Change Design" }, Case { "gear", "Customize Shortcuts" }, Case { "file", "Help" } })
    {
        SCOPED_TRACE (c.item);
        RealWindow w;
        ASSERT_TRUE (w.input.ready());
        ASSERT_TRUE (w.shownWithKeyboard());
        auto& button = juce::String (c.menu) == "gear" ? static_cast<juce::Component&> (w.editor->settingsButton)
                                                        : static_cast<juce::Component&> (w.editor->fileButton);
        w.input.click (button);
        juce::Component* item = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (item = menuItem (c.item)) != nullptr; }));
        const auto covered = item->getTopLevelComponent()->getScreenBounds();
        ASSERT_TRUE (w.pickMenuItem (c.item, true));

        // Every pixel the menu covered on the window, against what the window paints there.
        const auto matchesWindow = [&]
        {
            auto& window = *w.frame;
            const auto area = covered.getIntersection (window.getScreenBounds());
            const auto painted = window.createComponentSnapshot (window.getLocalArea (nullptr, area), false, 1.0f);
            const auto seen = w.input.screenImage (area);
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto a = painted.getPixelAt (x, y), b = seen.getPixelAt (x, y);
                    if (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) > 24)
                        return false;
                }
            return true;
        };
        EXPECT_TRUE (pumpUntil (matchesWindow)) << "pieces of the menu stay on the window";
    }
}

// A prompt the note menu opens takes the typing, even when the window hands the keyboard back
// after the prompt's field took it: a window manager does so once the closed menu has let go of
// the keyboard, later than the field's own grab when the machine is busy. The window gives it to
// the part that had it before the menu (the roll) or to itself; either way the field keeps it.
TEST (RealWindowInput, PromptsFromTheNoteMenuKeepTypingWhenTheWindowTakesTheKeyboardBack)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    struct Prompt
    {
        const char* item;
        juce::TextEditor* (*field) (PianoRollEditor&);
    };
    const Prompt prompts[] = {
        { "Set Pitch", [] (PianoRollEditor& r) { return r.setPitchEntryField(); } },
        { "Save as Pattern", [] (PianoRollEditor& r) { return r.savePatternPanelOpen ? r.patternNameEditor.get() : nullptr; } },
    };
    struct HandBack
    {
        const char* name;
        void (*take) (RealWindow&);
    };
    const HandBack handBacks[] = {
        { "to the roll", [] (RealWindow& w) { w.roll().grabKeyboardFocus(); } },
        { "to the window", [] (RealWindow& w) { w.editor->grabKeyboardFocus(); } },
    };
    for (const auto& prompt : prompts)
        for (const auto& handBack : handBacks)
        {
            SCOPED_TRACE (juce::String (prompt.item) + ", keyboard handed back " + handBack.name);
            RealWindow w;
            ASSERT_TRUE (w.input.ready());
            ASSERT_TRUE (w.shownWithKeyboard());
            auto& roll = w.roll();
            const int firstId = roll.notes.front().id;
            const auto noteCentre = [&roll, firstId]
            {
                const auto* n = roll.findRollNote (firstId);
                const juce::Point<float> local (roll.beatToX (n->start + n->len * 0.5), roll.pitchToY (n->nn) + roll.getRowHeight() * 0.5f);
                return roll.localPointToGlobal (local).roundToInt();
            };
            // Pointing at the note until the roll sees it under the pointer (the view settles
            // in its first ticks), then the note menu.
            ASSERT_TRUE (pumpUntil ([&] {
                w.input.moveTo (noteCentre());
                return roll.hoverNoteId == firstId;
            }));
            w.input.click (noteCentre(), 3);
            ASSERT_TRUE (w.pickMenuItem (prompt.item));
            const auto field = [&] { return prompt.field (roll); };
            ASSERT_TRUE (pumpUntil ([&] { return field() != nullptr && field()->hasKeyboardFocus (false); }))
                << "the field never took the keyboard";

            handBack.take (w);
            w.input.keys ({ "Control_L", "a" });
            w.input.keys ({ "Shift_L", "g" });
            w.input.keys ({ "5" });
            EXPECT_TRUE (pumpUntil ([&] { return field() != nullptr && field()->getText() == "G5"; }))
                << "typed into the field: " << (field() != nullptr ? field()->getText() : "(closed)");
            EXPECT_LT (roll.selectedNoteIds.size(), 2u) << "Ctrl+A reached the roll";
            if (juce::String (prompt.item) == "Set Pitch")
            {
                w.input.keys ({ "Return" });
                EXPECT_TRUE (pumpUntil ([&] { return w.processor.sketchStore.findNote (firstId)->nn == 67; })) << "G5 applied";
            }
        }
}

// A prompt in a window of its own takes the typing at once, into its field: the framework
// would give the keyboard to its first button, and without a window manager a new window's own
// request for the keyboard is dropped while it is not on screen yet.
TEST (RealWindowInput, PromptsInTheirOwnWindowTakeTypingAtOnce)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    struct Prompt
    {
        const char* what;
        void (*open) (RealWindow&);
    };
    const Prompt prompts[] = {
        { "tempo", [] (RealWindow& w) { w.editor->bpmDisplay.showTempoPrompt(); } },
        { "chord name", [] (RealWindow& w) { w.roll().promptForField ("Chord Name", "", "name", "Name", "", [] (const juce::String&) {}); } },
    };
    for (const auto& prompt : prompts)
    {
        SCOPED_TRACE (prompt.what);
        RealWindow w;
        ASSERT_TRUE (w.input.ready());
        ASSERT_TRUE (w.shownWithKeyboard());
        prompt.open (w);
        juce::AlertWindow* alert = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (alert = vt::test::findDesktopWindow<juce::AlertWindow> (w.frame.get())) != nullptr; }));
        juce::TextEditor* field = nullptr;
        for (auto* child : alert->getChildren())
            if (auto* t = dynamic_cast<juce::TextEditor*> (child); t != nullptr && ! t->isReadOnly())
                field = t;
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (pumpUntil ([&] { return field->hasKeyboardFocus (false); })) << "the field never took the keyboard";
        w.input.keys ({ "9" });
        w.input.keys ({ "0" });
        EXPECT_TRUE (pumpUntil ([&] { return field->getText() == "90"; })) << "typed into the field: " << field->getText();
        alert->exitModalState (0);
        ASSERT_TRUE (pumpUntil ([&] { return vt::test::findDesktopWindow<juce::AlertWindow> (w.frame.get()) == nullptr; }));
    }
}

// With User Preferences and Camera Settings open, Camera is drawn on top: a click on its
// follow row changes the camera option and leaves Preferences' options alone.
TEST (RealWindowInput, APressGoesToTheCardDrawnOnTop)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    RealWindow w;
    ASSERT_TRUE (w.input.ready());
    ASSERT_TRUE (w.shownWithKeyboard());
    auto& roll = w.roll();
    ASSERT_TRUE (w.chooseFromMenu (w.editor->settingsButton, "User Preferences"));
    ASSERT_TRUE (w.chooseFromMenu (w.editor->settingsButton, "Camera Settings"));
    ASSERT_TRUE (roll.preferencesPanelOpen && roll.cameraPanelOpen);
    const auto before = roll.globalOptions();

    const auto l = vt::roll::layoutCameraSettingsPanel (static_cast<float> (roll.getWidth()), static_cast<float> (roll.getHeight()));
    const auto row = roll.localPointToGlobal (l.followRow.getCentre()).roundToInt();
    w.input.moveTo (row);
    w.input.click (row);
    EXPECT_TRUE (pumpUntil ([&] { return roll.globalOptions().rightClickFollow != before.rightClickFollow; })) << "the Camera card's row";
    EXPECT_TRUE (roll.preferencesPanelOpen && roll.cameraPanelOpen);
    const auto after = roll.globalOptions();
    EXPECT_EQ (after.rightClickMode, before.rightClickMode) << "Preferences heard the press";
    EXPECT_EQ (after.uiScalePercent, before.uiScalePercent);
    EXPECT_EQ (after.autoExpandTimeline, before.autoExpandTimeline);
    EXPECT_EQ (after.hideGhostsDuringPlayback, before.hideGhostsDuringPlayback);
    EXPECT_EQ (after.assignWidthSource, before.assignWidthSource);
}

// The Scale Highlight card is open when the gear opens Playback Settings: the settings card is
// drawn over it, and a click on its Apply button where the scale card lies applies the settings.
TEST (RealWindowInput, PlaybackSettingsOpenedOverTheScaleCardTakeTheClickOnApply)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    RealWindow w;
    ASSERT_TRUE (w.input.ready());
    ASSERT_TRUE (w.shownWithKeyboard());
    w.editor->setSize (1008, 684); // the default window, where the two cards overlap
    auto& roll = w.roll();
    const auto click = [&] (juce::Point<float> inRoll) {
        const auto at = roll.localPointToGlobal (inRoll).roundToInt();
        w.input.moveTo (at);
        w.input.click (at);
    };
    ASSERT_TRUE (pumpUntil ([&] { return ! roll.scaleButtonBounds.isEmpty() && ! roll.playbackSettingsButtonBounds.isEmpty(); }));
    click (roll.scaleButtonBounds.getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return roll.scaleDialog != nullptr && roll.scaleDialog->isShowing(); }));
    click (roll.playbackSettingsButtonBounds.getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return roll.playbackSettingsPanelOpen && roll.loopCountField != nullptr; }));

    const auto apply = vt::roll::layoutPlaybackSettingsPanel (static_cast<float> (roll.getWidth()), static_cast<float> (roll.getHeight())).apply;
    const auto underScale = apply.getIntersection (roll.scaleDialog->getBounds().toFloat());
    ASSERT_FALSE (underScale.isEmpty()) << "the scale card lies over part of Apply";
    roll.loopCountField->setText ("4", juce::dontSendNotification);
    click (underScale.getCentre());
    EXPECT_TRUE (pumpUntil ([&] { return ! roll.playbackSettingsPanelOpen; })) << "Apply took the click";
    EXPECT_DOUBLE_EQ (roll.loopCount, 4.0);
    EXPECT_NE (roll.scaleDialog, nullptr) << "the scale card stays open";
}

// At the smallest window of each UI scale the tall generator dialogs scroll: wheel notches sent
// through the server over each of their sliders scroll the dialog and change no slider.
TEST (RealWindowInput, WheelNotchesOverTheSlidersOfAScrolledDialogScrollItAndChangeNothing)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    const vt::test::ScopedGlobalSettings keepSettings;
    RealWindow w;
    ASSERT_TRUE (w.input.ready());
    ASSERT_TRUE (w.shownWithKeyboard());
    auto& roll = w.roll();
    struct Size
    {
        int percent, width, height;
    };
    struct Dialog
    {
        const char* name;
        std::function<void()> open;
        std::function<juce::Component*()> find;
    };
    NoteData curved; // the LFO dialog works between pitch points of one note
    curved.nn = 67;
    curved.start = 4.0;
    curved.len = 2.0;
    curved.PP = { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } };
    const int curvedId = w.processor.sketchStore.insertNote (curved);
    roll.syncFromStore();
    const Dialog dialogs[] = {
        { "Ramp", [&] { roll.showRampDialog(); }, [&] { return static_cast<juce::Component*> (roll.rampDialog.get()); } },
        { "Unison", [&] { roll.showUnisonDialog(); }, [&] { return static_cast<juce::Component*> (roll.unisonDialog.get()); } },
        { "Chop", [&] { roll.showRhythmDialog (-1.0, -1.0); }, [&] { return static_cast<juce::Component*> (roll.chopDialog.get()); } },
        { "LFO", [&] { roll.showPitchLfoDialog (curvedId, 0, 2); },
          [&] { return static_cast<juce::Component*> (roll.lfoDialog.get()); } },
    };
    int notchesOverSliders = 0;
    for (const auto size : { Size { 100, 600, 400 }, Size { 125, 750, 500 }, Size { 150, 900, 600 } })
        for (const auto& dialog : dialogs)
        {
            SCOPED_TRACE (juce::String (dialog.name) + " at " + juce::String (size.width) + " x " + juce::String (size.height) + ", "
                          + juce::String (size.percent) + " %");
            GlobalSettings::getInstance().setUiScale (size.percent);
            w.editor->setSize (size.width, size.height);
            roll.selectedNoteIds.clear();
            for (const auto& n : roll.notes)
                roll.selectedNoteIds.insert (n.id);
            roll.activeNoteId = roll.notes.front().id;
            dialog.open();
            juce::Component* d = nullptr;
            ASSERT_TRUE (pumpUntil ([&] { return (d = dialog.find()) != nullptr && d->isShowing(); }));
            ASSERT_GT (vt::roll::dialogMaxScroll (*d), 0) << "it scrolls at this size";
            const auto frame = vt::roll::standIn (*d).getScreenBounds();
            const auto bodyOnScreen = [&] {
                const auto rowTop = vt::roll::shownOnRoll (roll, *d, { 0, vt::frame::finishingRowTop (*d), 1, 1 }).getY();
                return frame.withBottom (std::min (frame.getBottom(), roll.localPointToGlobal (juce::Point<int> (0, rowTop)).y));
            };
            std::vector<juce::Slider*> sliders;
            for (auto* c : d->getChildren())
                if (auto* s = dynamic_cast<juce::Slider*> (c); s != nullptr && s->isVisible())
                    sliders.push_back (s);
            ASSERT_FALSE (sliders.empty());
            for (auto* s : sliders)
            {
                // Brought into view by notches over the dialog's left margin.
                const auto visible = [&] { return s->getScreenBounds().getIntersection (bodyOnScreen()); };
                for (int i = 0; i < 40 && visible().getHeight() < s->getHeight() / 2; ++i)
                {
                    const int before = vt::roll::dialogScroll (*d);
                    const bool down = s->getScreenBounds().getCentreY() > bodyOnScreen().getCentreY();
                    w.input.wheelNotch ({ frame.getX() + 3, bodyOnScreen().getY() + 20 }, down);
                    ASSERT_TRUE (pumpUntil ([&] { return vt::roll::dialogScroll (*d) != before; })) << "the margin scrolls it";
                }
                ASSERT_GE (visible().getHeight(), s->getHeight() / 2) << "the slider comes into view";
                const auto at = visible().getCentre();
                for (const bool down : { true, false, true })
                {
                    const double value = s->getValue();
                    const int before = vt::roll::dialogScroll (*d);
                    const bool canMove = down ? before < vt::roll::dialogMaxScroll (*d) : before > 0;
                    w.input.wheelNotch (at, down);
                    if (canMove)
                        EXPECT_TRUE (pumpUntil ([&] { return vt::roll::dialogScroll (*d) != before; })) << "the dialog scrolls";
                    else
                        pumpUntil ([] { return false; }, 100);
                    EXPECT_EQ (s->getValue(), value) << "the slider at " << s->getBounds().toString() << " changed";
                    ++notchesOverSliders;
                }
            }
            if (auto* g = dynamic_cast<GeneratorDialog*> (d); g != nullptr && g->onCancel)
                g->onCancel();
            ASSERT_TRUE (pumpUntil ([&] { return dialog.find() == nullptr || ! dialog.find()->isShowing(); }));
        }
    EXPECT_GT (notchesOverSliders, 0);
}

// File > MIDI Settings: Escape closes the dialog, as it closes any dialog, and the roll's keys
// work again afterwards.
TEST (RealWindowInput, EscapeClosesMidiSettings)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    RealWindow w;
    ASSERT_TRUE (w.input.ready());
    ASSERT_TRUE (w.shownWithKeyboard());
    w.addNoteAsAnEdit();
    ASSERT_TRUE (w.chooseFromMenu (w.editor->fileButton, "MIDI Settings"));
    const auto shown = [&w] { return w.editor->getRoutingDialog() != nullptr && w.editor->getRoutingDialog()->isShowing(); };
    ASSERT_TRUE (pumpUntil (shown));
    w.input.keys ({ "Escape" });
    EXPECT_TRUE (pumpUntil ([&] { return ! shown(); })) << "Escape left the dialog open";
    w.input.keys ({ "Control_L", "z" });
    EXPECT_TRUE (pumpUntil ([&] { return w.notes() == 2; })) << "Ctrl+Z after the dialog closed";
}

// The standalone application's frame has a button of its own (Options) that opens the audio
// settings in a dialog window; when that dialog closes the keyboard goes back to the button.
// Escape is then the panic at once, and the roll's keys work, without a click in the roll first.
TEST (RealWindowInput, EscapePanicsRightAfterADialogOpenedFromTheFramesOwnButtonCloses)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    RealWindow w;
    ASSERT_TRUE (w.input.ready());
    ASSERT_TRUE (w.shownWithKeyboard());
    w.addNoteAsAnEdit();

    juce::TextButton options ("Options");
    juce::Component::SafePointer<juce::DialogWindow> settings;
    const auto openSettings = [&] {
        auto content = std::make_unique<juce::Component>();
        content->setSize (300, 200);
        juce::DialogWindow::LaunchOptions launch;
        launch.content.setOwned (content.release());
        launch.dialogTitle = "Audio/MIDI Settings";
        launch.escapeKeyTriggersCloseButton = true;
        launch.useNativeTitleBar = false;
        launch.resizable = false;
        settings = launch.launchAsync();
    };
    // As the application's frame does it: the button's menu opens as the button goes down.
    options.setTriggeredOnMouseDown (true);
    options.onClick = [&] {
        juce::PopupMenu menu;
        menu.addItem ("Audio/MIDI Settings...", openSettings);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&options));
    };
    w.frame->Component::addAndMakeVisible (options);
    options.setBounds (w.frame->getWidth() - 200, 2, 60, 20);

    w.input.click (options);
    ASSERT_TRUE (w.pickMenuItem ("Audio/MIDI Settings"));
    ASSERT_TRUE (pumpUntil ([&] { return settings != nullptr && settings->isShowing() && settings->getPeer() != nullptr && settings->getPeer()->isFocused(); }));
    w.input.keys ({ "Escape" });
    ASSERT_TRUE (pumpUntil ([&] { return settings == nullptr; })) << "the dialog stayed open";
    // The window manager hands the keyboard back to the main window (this display has none).
    w.frame->toFront (true);
    ASSERT_TRUE (w.shownWithKeyboard());
    ASSERT_FALSE (w.processor.panicRequested.load());

    w.input.keys ({ "Escape" });
    EXPECT_TRUE (pumpUntil ([&] { return w.processor.panicRequested.load(); })) << "Escape after the dialog closed was no panic";
    EXPECT_TRUE (w.roll().hasKeyboardFocus (true)) << "the keyboard stayed with the frame's button";
    w.input.keys ({ "Control_L", "z" });
    EXPECT_TRUE (pumpUntil ([&] { return w.notes() == 2; })) << "Ctrl+Z after the dialog closed";
    w.frame->Component::removeChildComponent (&options);
}

// The Stamp tool's panels with a name or search row, typed into at a typist's speed: the
// characters all land in the row (the chord editor's name prompt, which opens at the first one;
// the pattern search), and neither they nor the editing chords that a text field leaves alone
// (Ctrl+B duplicate, Ctrl+D deselect) touch the sketch, the selection or the tool.
TEST (RealWindowInput, TypingIntoTheStampPanelsNameRowsLeavesTheSketchAlone)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    struct Row
    {
        const char* what;
        void (*open) (RealWindow&);
        juce::TextEditor* (*field) (RealWindow&);
        void (*close) (RealWindow&);
    };
    const Row rows[] = {
        { "custom chord editor",
          [] (RealWindow& w) {
              w.roll().openCustomChordEditor (-1);
              w.roll().repaint();
          },
          [] (RealWindow& w) -> juce::TextEditor* {
              auto* alert = vt::test::findDesktopWindow<juce::AlertWindow> (w.frame.get());
              return alert != nullptr ? alert->getTextEditor ("name") : nullptr;
          },
          [] (RealWindow& w) {
              if (auto* alert = vt::test::findDesktopWindow<juce::AlertWindow> (w.frame.get()))
                  alert->exitModalState (0);
          } },
        { "pattern search",
          [] (RealWindow& w) {
              w.roll().stampMode = 1;
              w.roll().repaint();
              ASSERT_TRUE (pumpUntil ([&w] { return w.roll().patternSearchEditor != nullptr && w.roll().patternSearchEditor->isShowing(); }));
              const auto at = w.roll().patternSearchEditor->getScreenBounds().getCentre();
              w.input.moveTo (at);
              w.input.click (at);
              ASSERT_TRUE (pumpUntil ([&w] { return w.roll().patternSearchEditor->hasKeyboardFocus (false); }));
          },
          [] (RealWindow& w) { return w.roll().patternSearchEditor.get(); }, [] (RealWindow&) {} },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        RealWindow w;
        ASSERT_TRUE (w.input.ready());
        ASSERT_TRUE (w.shownWithKeyboard());
        auto& roll = w.roll();
        roll.selectTool (RollTool::stamp);
        for (const auto& n : roll.notes)
            roll.selectedNoteIds.insert (n.id);
        const auto selection = roll.selectedNoteIds;
        const auto counter = w.processor.sketchStore.getChangeCounter();
        row.open (w);
        if (testing::Test::HasFatalFailure())
            return;
        for (const char* key : { "m", "y", "c", "h", "o", "r", "d" })
            w.input.keys ({ key });
        EXPECT_TRUE (pumpUntil ([&] { return row.field (w) != nullptr && row.field (w)->getText() == "mychord"; }))
            << "typed: " << (row.field (w) != nullptr ? row.field (w)->getText() : "(no field)");
        w.input.keys ({ "Control_L", "b" });
        w.input.keys ({ "Control_L", "d" });
        // One more character: once it is in the row, the keys before it have been handled.
        w.input.keys ({ "s" });
        EXPECT_TRUE (pumpUntil ([&] { return row.field (w) != nullptr && row.field (w)->getText() == "mychords"; }));
        EXPECT_EQ (w.processor.sketchStore.getChangeCounter(), counter) << "the sketch changed";
        EXPECT_EQ (w.notes(), 2);
        EXPECT_EQ (roll.selectedNoteIds, selection);
        EXPECT_EQ (roll.currentTool, RollTool::stamp);
        EXPECT_FALSE (roll.isVisualizerShown());
        row.close (w);
    }
}

// Typed faster than the system shows the chord name prompt: the characters that reach the main
// window before the prompt has the keyboard go into the prompt's field all the same.
TEST (RealWindowInput, ANameTypedBeforeTheChordPromptHasTheKeyboardLosesNoCharacter)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    RealWindow w;
    ASSERT_TRUE (w.input.ready());
    ASSERT_TRUE (w.shownWithKeyboard());
    auto& roll = w.roll();
    roll.selectTool (RollTool::stamp);
    roll.openCustomChordEditor (-1);
    ASSERT_TRUE (pumpUntil ([&roll] { return roll.hasKeyboardFocus (true); }));
    // As the window system hands the main window key after key, a few milliseconds apart: the
    // prompt takes the keyboard only tens of milliseconds after it opens.
    auto* peer = w.editor->getPeer();
    for (const auto c : juce::String ("mychord"))
    {
        peer->handleKeyPress (static_cast<int> (c - 'a' + 'A'), c);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    juce::TextEditor* field = nullptr;
    EXPECT_TRUE (pumpUntil ([&] {
        auto* alert = vt::test::findDesktopWindow<juce::AlertWindow> (w.frame.get());
        field = alert != nullptr ? alert->getTextEditor ("name") : nullptr;
        return field != nullptr && field->getText() == "mychord" && field->hasKeyboardFocus (false);
    })) << "typed: " << (field != nullptr ? field->getText() : "(no prompt)");
    w.input.keys ({ "Return" });
    EXPECT_TRUE (pumpUntil ([&roll] { return roll.chordEditorName == "mychord"; })) << "OK with Return names the chord: " << roll.chordEditorName;
    EXPECT_TRUE (roll.chordEditorOpen);
}

// The window left alone (the roll's timer stopped, nothing left to paint), then the pointer comes
// onto a control and presses at once. The move and the press reach the window together and wait
// in the window system's queue, as after a paint's round trip: the press acts at once, where it
// landed, on the chooser, a card, a dialog, the side bar and the grid.
TEST (RealWindowInput, APressAfterTheWindowWasLeftAloneActsAtOnceWhereItLands)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    struct Case
    {
        const char* name;
        std::function<void (RealWindow&)> open;                         ///< what is on screen
        std::function<juce::Point<int> (RealWindow&)> target;           ///< where the press lands, on screen
        std::function<bool (RealWindow&, juce::Point<int>)> done;      ///< what the press did
    };
    const auto onRoll = [] (RealWindow& w, juce::Point<float> p) { return w.roll().localPointToGlobal (p).roundToInt(); };
    const Case cases[] = {
        { "the output-mode chooser's pitch wheel button",
          [] (RealWindow& w) { w.editor->showModeOnboarding(); },
          [] (RealWindow& w) {
              auto& chooser = *w.editor->getModeOnboarding();
              const auto l = layoutOnboarding (static_cast<float> (chooser.getWidth()), static_cast<float> (chooser.getHeight()),
                                               GlobalSettings::getInstance().getUiScaleFactor());
              return chooser.localPointToGlobal (chooser.currentFit().toShown (l.buttons[1]).getCentre()).roundToInt();
          },
          [] (RealWindow& w, juce::Point<int>) { return w.editor->getModeOnboarding() == nullptr && w.processor.midiOutputMode.load() == 1; } },
        { "the help card's Curves tab",
          [] (RealWindow& w) {
              vt::roll::helpTabIndex() = 0;
              w.roll().helpOverlayOpen = true;
              w.roll().repaint();
          },
          [onRoll] (RealWindow& w) {
              const auto& roll = w.roll();
              return onRoll (w, vt::roll::fitHelpOverlay (roll).toShown (vt::roll::currentHelpLayout (roll).tabs[1]).getCentre());
          },
          [] (RealWindow& w, juce::Point<int>) { return vt::roll::currentHelpTab() == 1 && w.notes() == 2; } },
        { "MIDI Settings' Done",
          [] (RealWindow& w) { w.editor->showRoutingDialog(); },
          [] (RealWindow& w) {
              auto& dialog = *w.editor->getRoutingDialog();
              return dialog.localPointToGlobal (dialog.doneRect.getCentre()).roundToInt();
          },
          [] (RealWindow& w, juce::Point<int>) { return w.editor->getRoutingDialog() == nullptr || ! w.editor->getRoutingDialog()->isShowing(); } },
        { "the side bar's LFO with both notes selected",
          [] (RealWindow& w) {
              for (const auto& n : w.roll().notes)
                  w.roll().selectedNoteIds.insert (n.id);
              w.roll().repaint();
          },
          [onRoll] (RealWindow& w) { return onRoll (w, w.roll().quickBarButtonBounds[1].getCentre()); },
          [] (RealWindow& w, juce::Point<int>) { return w.roll().lfoDialog != nullptr; } },
        { "an empty place of the grid with the Pencil",
          [] (RealWindow& w) { w.roll().selectTool (RollTool::pencil); },
          [onRoll] (RealWindow& w) {
              const auto g = w.roll().getGeometry();
              return onRoll (w, { g.beatToX (6.25), g.pitchToY (72) + 0.5f * g.rowHeight() });
          },
          [] (RealWindow& w, juce::Point<int> at) {
              const auto g = w.roll().getGeometry();
              const auto p = w.roll().getLocalPoint (nullptr, at).toFloat();
              const auto notes = w.processor.sketchStore.getNotes();
              return w.notes() == 3 && std::any_of (notes.begin(), notes.end(), [&] (const auto& n) {
                         return n.nn == g.yToPitch (p.y) && std::abs (n.start - g.xToBeat (p.x)) < 1.0;
                     });
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RealWindow w;
        ASSERT_TRUE (w.input.ready());
        ASSERT_TRUE (w.shownWithKeyboard());
        c.open (w);
        // The pointer rested somewhere else before: over the grid, away from every control.
        const auto g = w.roll().getGeometry();
        w.input.moveTo (w.roll().localPointToGlobal (juce::Point<float> (g.beatToX (1.5), g.pitchToY (60))).roundToInt());
        // Left alone: the roll's timer stops once nothing waits on it, and what it painted last
        // has reached the screen.
        ASSERT_TRUE (pumpUntil ([&w] { return ! w.roll().isTimerRunning(); }));
        pumpUntil ([] { return false; }, 100);
        const auto at = c.target (w);
        w.input.moveAndClickUnattended (at);
        EXPECT_TRUE (pumpUntil ([&] { return c.done (w, at); }));
        vt::test::flushMessages();
    }
    vt::roll::helpTabIndex() = 0;
}

// The editor's timer asks the X server where the pointer is and which keys are held (for the
// status row's chips), and that round trip takes whatever input came meanwhile into Xlib's queue,
// where the framework does not look until its socket has news. A move that came just before a
// tick at rest is handled at once, not on the window's next (slow) frame.
TEST (RealWindowInput, InputATickTookIntoTheQueueIsHandledBeforeTheNextFrame)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    struct Moves : juce::MouseListener
    {
        int moves = 0;
        void mouseMove (const juce::MouseEvent&) override { ++moves; }
    };
    RealWindow w;
    ASSERT_TRUE (w.input.ready());
    ASSERT_TRUE (w.shownWithKeyboard());
    const auto g = w.roll().getGeometry();
    const auto overGrid = [&] (double beat) { return w.roll().localPointToGlobal (juce::Point<float> (g.beatToX (beat), g.pitchToY (60))).roundToInt(); };
    w.input.moveTo (overGrid (1.5));
    ASSERT_TRUE (pumpUntil ([&w] { return ! w.roll().isTimerRunning(); }));
    Moves moves;
    w.editor->addMouseListener (&moves, true);
    // (On a busy machine a frame falls between the two now and then: a round in which one did
    // says nothing, and another is played.)
    bool beforeTheFrame = false;
    for (int round = 0; round < 8 && ! beforeTheFrame; ++round)
    {
        pumpUntil ([] { return false; }, 300);
        const int before = moves.moves;
        vt::test::FrameCount frames (*w.editor);
        w.input.moveUnattended (overGrid (2.0 + 0.25 * round));
        w.editor->tick();
        ASSERT_TRUE (pumpUntil ([&] { return moves.moves > before; }, 3000)) << "the move is never handled";
        beforeTheFrame = frames.frames == 0;
    }
    EXPECT_TRUE (beforeTheFrame) << "the move waited for the window's frame in every round";
    w.editor->removeMouseListener (&moves);
}

// A click repaints what it changes, not the whole window: the framework brings the window to the
// front on every press, and painting all of it then would come before whatever the click opens
// (the repaint pump paints the window a menu was opened from before the menu). The first click
// gives the window the focus, which paints it whole; the clicks after it are watched.
TEST (RealWindowInput, AClickPaintsWhatItChangesNotTheWholeWindow)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    vt::test::FakeUserInput hand;
    ASSERT_TRUE (hand.ready());
    using Pump = vt::platform::RepaintPump;
    struct Part : juce::Component
    {
        int paints = 0;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            g.fillAll (juce::Colours::darkgrey);
        }
        void mouseDown (const juce::MouseEvent&) override { repaint(); }
    };
    Part window, pressed, elsewhere;
    window.setBounds (100, 100, 300, 200);
    pressed.setBounds (10, 10, 80, 30);
    elsewhere.setBounds (0, 100, 300, 100);
    for (auto* c : { &window, &pressed, &elsewhere })
        c->setOpaque (true);
    window.addAndMakeVisible (pressed);
    window.addAndMakeVisible (elsewhere);
    Pump pump (window, {});
    ASSERT_TRUE (vt::test::showOnDesktop (window));
    ASSERT_TRUE (pumpUntil ([&] { return elsewhere.paints > 0 && ! Pump::isPumping(); }));
    for (int click = 0; click < 3; ++click)
    {
        SCOPED_TRACE ("click " + std::to_string (click));
        const int pressedBefore = pressed.paints, elsewhereBefore = elsewhere.paints, windowBefore = window.paints;
        hand.click (pressed);
        ASSERT_TRUE (pumpUntil ([&] { return pressed.paints > pressedBefore && ! Pump::isPumping(); })) << "the pressed part is never painted";
        if (click == 0)
            continue;
        EXPECT_EQ (elsewhere.paints, elsewhereBefore) << "a part the click did not change was painted";
        EXPECT_EQ (window.paints, windowBefore) << "the window was painted whole";
    }
    window.removeFromDesktop();
}

// A menu item chosen paints the window only where something changed: the menu's window takes
// the keyboard and the window takes it back as the menu closes, and painting all of the window
// then would draw it whole again after whatever the item opened. What the menu covered is drawn
// again from the X server's exposures; the rest of the window stays as it was.
TEST (RealWindowInput, AMenuItemChosenPaintsTheWindowOnlyWhereItChanged)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    vt::test::FakeUserInput hand;
    ASSERT_TRUE (hand.ready());
    using Pump = vt::platform::RepaintPump;
    struct Part : juce::Component
    {
        int paints = 0;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            g.fillAll (juce::Colours::darkgrey);
        }
    };
    Part window, button, elsewhere;
    window.setBounds (100, 100, 600, 400);
    button.setBounds (10, 10, 80, 30);
    elsewhere.setBounds (350, 150, 240, 240); // well clear of the menu, which opens under the button
    for (auto* c : { &window, &button, &elsewhere })
        c->setOpaque (true);
    window.addAndMakeVisible (button);
    window.addAndMakeVisible (elsewhere);
    window.setWantsKeyboardFocus (true);
    Pump pump (window, {});
    ASSERT_TRUE (vt::test::showOnDesktop (window));
    window.toFront (true);
    hand.click (button); // the window takes the keyboard
    ASSERT_TRUE (pumpUntil ([&] { return elsewhere.paints > 0 && window.getPeer() != nullptr && window.getPeer()->isFocused() && ! Pump::isPumping(); }));
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("menu " + std::to_string (round));
        int chosen = 0;
        juce::PopupMenu menu;
        menu.addItem (1, "Open a card");
        vt::ui::showMenuRepaintingBehind (menu, juce::PopupMenu::Options().withTargetComponent (&button), [&chosen] (int id) { chosen = id; });
        juce::Component* item = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (item = menuItem ("Open a card")) != nullptr; }));
        const auto shownAt = juce::Time::getMillisecondCounter();
        const auto at = item->getScreenBounds().getCentre();
        ASSERT_FALSE (elsewhere.getScreenBounds().intersects (item->getTopLevelComponent()->getScreenBounds()));
        hand.moveTo (at);
        // A menu ignores a release in its first quarter second.
        ASSERT_TRUE (pumpUntil ([&] { return menuItemHighlighted ("Open a card") && juce::Time::getMillisecondCounter() > shownAt + 300; }));
        const int elsewhereBefore = elsewhere.paints;
        hand.click (at);
        ASSERT_TRUE (pumpUntil ([&] { return chosen == 1 && ! menuShown(); }));
        // The window has the keyboard back, and everything that came of it has been painted.
        ASSERT_TRUE (pumpUntil ([&] { return window.getPeer()->isFocused() && ! Pump::isPumping(); }));
        vt::test::flushMessages();
        ASSERT_TRUE (pumpUntil ([&] { return ! Pump::isPumping(); }));
        EXPECT_EQ (elsewhere.paints, elsewhereBefore) << "the window was painted whole after the menu closed";
    }
    window.removeFromDesktop();
}
