/*
 * Exercises the piano roll's pop-up settings cards through the same presses, drags, wheel turns
 * and paints a user would cause, then checks the roll, the settings object, the settings file and
 * the recorder. A fixture gives each test a roll of known size with its own settings. Tests ask a
 * panel's layout function where its controls stand, press those places, and read state or sample
 * pixels of a painted image. Layouts are plain calculations, so they must be given the roll's
 * current size, scale and scroll, or the presses land elsewhere. Painting also refreshes some of
 * the roll's state, so several tests paint before pressing or checking.
 */
#include "pianoroll/ToolPressSupport.h"
#include "core/VeltrancioAudioProcessor.h"
#include "services/GlobalSettings.h"
#include "services/ShortcutRegistry.h"
#include "support/TempFolder.h"
#include "pianoroll/commands/patterns/PatternLibrary.h"
#include "generators/TuningFiles.h"
#include "generators/dialogs/TuneDialog.h"
#include "pianoroll/commands/RollNoteActions.h"
#include "pianoroll/panels/settings/CameraSettingsPanel.h"
#include "pianoroll/panels/settings/MpeDefaultsPanel.h"
#include "pianoroll/panels/settings/MpeRecordingPanel.h"
#include "pianoroll/panels/settings/PlaybackSettingsPanel.h"
#include "pianoroll/panels/settings/PreferencesPanel.h"
#include "pianoroll/panels/settings/SettingsPanelHover.h"
#include "pianoroll/panels/settings/TuningListRefresh.h"
#include "pianoroll/panels/settings/TuningSnapPanel.h"
#include "pianoroll/tools/ChromePressTestSupport.h"
#include "pianoroll/tools/ToolbarMenus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace vt::test;
using Rect = juce::Rectangle<float>;

/** A roll whose shared preferences are a settings file of the test's own, in a folder
    that also holds the user's (empty) tunings. It is tall enough for every panel to stand
    where its own layout puts it (the User Preferences card is 582 high at 100 %). */
struct SettingsFixture : ChromeFixture
{
    // The layout numbers checked below depend on this size; at 700 high, for example, the tuning
    // list may take up to 0.55 x 700 = 385.
    SettingsFixture() : ChromeFixture (1000, 700)
    {
        settings = std::make_unique<GlobalSettings> (folder.get().getChildFile ("settings.json"), registry);
        world->settings = settings.get();
        world->settingsSaves = 0;
        // With the pencil in hand a click on empty grid draws a note, which is how tests tell
        // whether a panel took a click or let it through.
        vt::test::pickTool (roll, RollTool::pencil);
    }
    // The world holds a plain pointer to the settings. This body runs before the members are
    // destroyed and before the base fixture goes, so nothing torn down later can reach settings
    // that no longer exist.
    ~SettingsFixture() { world->settings = nullptr; }

    // Painted at the roll's own size, so layout coordinates serve directly as pixel positions.
    // Callers that drop the result want the side effects of painting, such as the note paint
    // options picked up from the settings.
    juce::Image image() { return paintToImage (roll, roll.getWidth(), roll.getHeight()); }
    float W() const { return static_cast<float> (roll.getWidth()); }
    float H() const { return static_cast<float> (roll.getHeight()); }
    void pressIn (Rect r) { pressAt (r); }
    // Reads the file afresh at each call, so a test can tell a value that was saved from one
    // changed only in memory.
    juce::var written() const { return juce::JSON::parse (folder.get().getChildFile ("settings.json").loadFileAsString()); }
    /** A point on the note grid that no card covers. */
    juce::Point<float> outside() const { return { static_cast<float> (roll.keyboardWidth) + 30.0f, static_cast<float> (roll.gridTop) + 40.0f }; }

    // The order matters: members are destroyed in reverse, so the settings go first, while the
    // registry they were built with and the folder holding their file still exist.
    TempFolder folder;
    ShortcutRegistry registry;
    std::unique_ptr<GlobalSettings> settings;
};

// Samples one pixel 4 in from the left and 4 up from the bottom. Brightness is the largest colour
// channel over 255, so the limit of 0.2 asks for a channel above 51.
bool looksSelected (const juce::Image& img, Rect segment)
{
    // A selected segment is filled with the accent; the others are near black.
    return img.getPixelAt (static_cast<int> (segment.getX()) + 4, static_cast<int> (segment.getBottom()) - 4).getBrightness() > 0.2f;
}

// Compares each channel on its own and ignores alpha. With the default tolerance, red 239 against
// 228 matches (11 apart), while 239 against 226 does not (13 apart).
bool near (juce::Colour a, juce::Colour b, int tolerance = 12)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// One row of the table that runs the same open and close checks on each panel. The rectangles are
// functions, not values, because they depend on the roll's size and, for Tuning Snap, on a list
// that is filled when the panel opens; call them after open.
struct PanelCase
{
    const char* name;
    std::function<void (SettingsFixture&)> open;
    std::function<bool (const PianoRollEditor&)> isOpen;
    std::function<Rect (SettingsFixture&)> card;
    // The control that dismisses the panel, which differs by panel: a close button, the recording
    // panel's done, or the playback panel's cancel.
    std::function<Rect (SettingsFixture&)> close;
};

std::vector<PanelCase> panelCases()
{
    using namespace vt::roll;
    // The layout arguments must match what a newly opened panel is painted with: a scroll of 0 for
    // the tuning list, and a scale of 1.0 for User Preferences, which stands for 100 %.
    return {
        { "MPE Recording", [] (SettingsFixture& f) { f.roll.showMpeRecordingPanel(); },
          [] (const PianoRollEditor& r) { return r.mpeRecordingPanelOpen; },
          [] (SettingsFixture& f) { return layoutMpeRecordingPanel (f.W(), f.H(), 1.0f).card; },
          [] (SettingsFixture& f) { return layoutMpeRecordingPanel (f.W(), f.H(), 1.0f).done; } },
        { "Tuning Snap", [] (SettingsFixture& f) { f.roll.handleSnapMenuResult (menus::snapTuning); },
          [] (const PianoRollEditor& r) { return r.tuningSnapPanelOpen; },
          [] (SettingsFixture& f) { return layoutTuningSnapPanel (f.W(), f.H(), f.roll.tuningList, f.roll.builtInTuningCount, 0.0f).card; },
          [] (SettingsFixture& f) { return layoutTuningSnapPanel (f.W(), f.H(), f.roll.tuningList, f.roll.builtInTuningCount, 0.0f).close; } },
        { "MPE Defaults", [] (SettingsFixture& f) { f.roll.handleGridMenuResult (menus::gridMpeDefaults); },
          [] (const PianoRollEditor& r) { return r.mpeDefaultsPanelOpen; },
          [] (SettingsFixture& f) { return layoutMpeDefaultsPanel (f.W(), f.H()).card; },
          [] (SettingsFixture& f) { return layoutMpeDefaultsPanel (f.W(), f.H()).close; } },
        { "Playback Settings", [] (SettingsFixture& f) { f.pressAt (f.roll.playbackSettingsButtonBounds); },
          [] (const PianoRollEditor& r) { return r.playbackSettingsPanelOpen; },
          [] (SettingsFixture& f) { return layoutPlaybackSettingsPanel (f.W(), f.H()).card; },
          [] (SettingsFixture& f) { return layoutPlaybackSettingsPanel (f.W(), f.H()).cancel; } },
        { "User Preferences", [] (SettingsFixture& f) { f.roll.preferencesPanelOpen = true; },
          [] (const PianoRollEditor& r) { return r.preferencesPanelOpen; },
          [] (SettingsFixture& f) { return layoutPreferencesPanel (f.W(), f.H(), 1.0f).card; },
          [] (SettingsFixture& f) { return layoutPreferencesPanel (f.W(), f.H(), 1.0f).close; } },
        { "Camera", [] (SettingsFixture& f) { f.roll.cameraPanelOpen = true; },
          [] (const PianoRollEditor& r) { return r.cameraPanelOpen; },
          [] (SettingsFixture& f) { return layoutCameraSettingsPanel (f.W(), f.H()).card; },
          [] (SettingsFixture& f) { return layoutCameraSettingsPanel (f.W(), f.H()).close; } },
    };
}
} // namespace

TEST (SettingsPanels, EachOpenerShowsItsPanelWhichClosesByItsControlOrAnOutsideClickOnly)
{
    for (const auto& c : panelCases())
    {
        SCOPED_TRACE (c.name);
        // A new fixture for each case keeps notes, selection and open panels of one case out of
        // the next, so the note counts below start from zero.
        SettingsFixture f;
        const auto before = f.image();
        c.open (f);
        ASSERT_TRUE (c.isOpen (f.roll));
        const auto after = f.image();
        const auto card = c.card (f);
        const auto out = f.outside();
        // The backdrop dims the roll; the card is drawn over it.
        const auto dimmed = after.getPixelAt (static_cast<int> (out.x), static_cast<int> (out.y));
        EXPECT_NE (dimmed, before.getPixelAt (static_cast<int> (out.x), static_cast<int> (out.y)));
        EXPECT_LT (dimmed.getBrightness(), 0.2f);
        // Both samples lie on the same row, 6 above the card's bottom edge: one 14 inside its left
        // edge, one 6 outside it. Only the card can make them differ, since the dimming covers
        // both.
        const auto inCard = after.getPixelAt (static_cast<int> (card.getX()) + 14, static_cast<int> (card.getBottom()) - 6);
        const auto besideCard = after.getPixelAt (static_cast<int> (card.getX()) - 6, static_cast<int> (card.getBottom()) - 6);
        EXPECT_NE (inCard, besideCard);

        // The hand cursor is set first and the plain one checked after, so the second check also
        // shows that leaving the control resets the cursor.
        f.roll.onMove (PointerFixture::hover (c.close (f).getCentreX(), c.close (f).getCentreY()));
        EXPECT_TRUE (f.roll.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
        f.roll.onMove (PointerFixture::hover (card.getX() + 6.0f, card.getBottom() - 6.0f));
        EXPECT_TRUE (f.roll.getMouseCursor() == juce::MouseCursor::NormalCursor);

        f.click (card.getX() + 6.0f, card.getBottom() - 6.0f);
        EXPECT_TRUE (c.isOpen (f.roll)) << "a press on the card's empty part changes nothing";
        f.pressIn (c.close (f));
        EXPECT_FALSE (c.isOpen (f.roll));

        c.open (f);
        f.image();
        f.click (out.x, out.y);
        EXPECT_FALSE (c.isOpen (f.roll));
        // The pencil is active, so a click that both closed the panel and passed through would
        // have left a note here.
        EXPECT_TRUE (f.store.getNotes().empty()) << "the outside click drew nothing";
        EXPECT_TRUE (f.roll.selectedNoteIds.empty());
        f.click (out.x, out.y);
        EXPECT_EQ (f.store.getNotes().size(), 1u) << "the next click reaches the grid again";
    }
}

TEST (SettingsPanels, TheEarlierPanelTakesEveryClickAndEscapeClosesCameraThenMpeRecording)
{
    SettingsFixture f;
    f.roll.handleGridMenuResult (vt::roll::menus::gridMpeDefaults);
    f.roll.cameraPanelOpen = true;
    f.image();
    const auto camera = vt::roll::layoutCameraSettingsPanel (f.W(), f.H());
    // Where two open cards overlap, just one of them may act on the press.
    f.pressIn (camera.followRow); // inside both cards: the MPE Defaults panel takes it
    // Had the camera card received the press, its follow row would have switched this to false, so
    // a value still true shows that the press stopped at the other panel.
    EXPECT_TRUE (f.settings->cameraRightClickFollow);
    f.click (f.outside().x, f.outside().y);
    EXPECT_FALSE (f.roll.mpeDefaultsPanelOpen);
    EXPECT_TRUE (f.roll.cameraPanelOpen) << "one click closes one panel";

    // Opened after the camera panel, yet closed second by Escape: between these two the order is
    // fixed and does not follow which was opened last.
    f.roll.showMpeRecordingPanel();
    EXPECT_TRUE (f.roll.handleEscapeKey());
    EXPECT_FALSE (f.roll.cameraPanelOpen);
    EXPECT_TRUE (f.roll.mpeRecordingPanelOpen);
    EXPECT_TRUE (f.roll.handleEscapeKey());
    EXPECT_FALSE (f.roll.mpeRecordingPanelOpen);
}

TEST (MpeRecordingPanel, WithoutAProcessorOnlyTheExpressionTogglesAndHighSampleRateAct)
{
    SettingsFixture f;
    f.roll.showMpeRecordingPanel();
    const auto img = f.image();
    const auto l = vt::roll::layoutMpeRecordingPanel (f.W(), f.H(), 1.0f);
    // Samples the status dot 18 right of and 18 below the row's top left corner; the next test
    // samples the same point for the green of the enabled state.
    EXPECT_TRUE (near (img.getPixelAt (static_cast<int> (l.mpeRow.getX() + 18), static_cast<int> (l.mpeRow.getY() + 18)),
                       juce::Colour (0xffef4444)))
        << "the red dot of DISABLED";
    EXPECT_FALSE (looksSelected (img, l.bend[0]));
    EXPECT_TRUE (looksSelected (img, l.bend[2])) << "48st";
    EXPECT_TRUE (looksSelected (img, l.preset[0])) << "Custom";
    EXPECT_TRUE (looksSelected (img, l.expression[0])) << "Pitch is always drawn on";
    EXPECT_FALSE (looksSelected (img, l.expression[1]));

    // No processor is attached, so the mode, bend range and preset have no recorder to change.
    // These presses must be swallowed without closing the panel.
    f.pressIn (l.mpeRow);
    f.pressIn (l.bend[0]);
    f.pressIn (l.preset[1]);
    f.pressIn (l.expression[0]);
    EXPECT_TRUE (f.roll.mpeRecordingPanelOpen);
    // The segment is drawn as selected although the flag behind it is false, so the picture and
    // the flag must not be assumed to agree for Pitch.
    EXPECT_FALSE (f.roll.recordPitch) << "Pitch takes no click";
    f.pressIn (l.expression[1]);
    f.pressIn (l.expression[3]);
    EXPECT_TRUE (f.roll.recordPressure);
    EXPECT_FALSE (f.roll.recordSlide);
    EXPECT_TRUE (f.roll.recordPan);
    // This choice lives in the settings, not only in the recorder, so it takes effect and is saved
    // even with no processor.
    f.pressIn (l.highSample);
    EXPECT_TRUE (f.settings->getMpeHighSampleRecording());
    EXPECT_TRUE (static_cast<bool> (f.written()["mpeHighSampleRecording"]));
    const auto after = f.image();
    EXPECT_TRUE (looksSelected (after, l.expression[1]));
    EXPECT_FALSE (looksSelected (after, l.bend[0]));
    EXPECT_TRUE (f.roll.mpeRecordingPanelOpen);
}

TEST (MpeRecordingPanel, SwitchingOnArmsAndSetsEveryFlagOffClearsFreeRunAndPresetsSetTheBendRange)
{
    // Declared before the fixture so that it is destroyed after the roll that is attached to it.
    VeltrancioAudioProcessor processor;
    SettingsFixture f;
    f.roll.attachProcessor (processor);
    f.roll.setPreviewSink (&f.sink);
    auto& rec = processor.recordingState;
    // Starts one flag off, so the check that switching on sets all four has something to change.
    f.roll.recordSlide = false;
    f.roll.showMpeRecordingPanel();
    f.image();
    const auto l = vt::roll::layoutMpeRecordingPanel (f.W(), f.H(), 1.0f);

    f.pressIn (l.mpeRow);
    EXPECT_TRUE (rec.mpeMode.load());
    EXPECT_TRUE (rec.armed.load());
    // Each choice exists twice, as an atomic in the recording state and as a plain flag in the
    // roll. Both copies must move together, so each is checked.
    for (const auto* flag : { &rec.recordPitch, &rec.recordPressure, &rec.recordSlide, &rec.recordPan })
        EXPECT_TRUE (flag->load());
    EXPECT_TRUE (f.roll.recordPitch && f.roll.recordPressure && f.roll.recordSlide && f.roll.recordPan);
    const auto on = f.image();
    EXPECT_TRUE (near (on.getPixelAt (static_cast<int> (l.mpeRow.getX() + 18), static_cast<int> (l.mpeRow.getY() + 18)),
                       juce::Colour (0xff22c55e)));

    // Picks a range of 12 instead of 48, so the later check that switching off keeps the range
    // cannot pass on the default.
    f.pressIn (l.bend[0]);
    f.pressIn (l.expression[2]);
    EXPECT_FALSE (f.roll.recordSlide);
    EXPECT_FALSE (rec.recordSlide.load());
    // Puts a running free-run position of 12 beats in place, so that its clearing by the
    // switch-off is visible.
    rec.freeRunActive.store (true);
    rec.freeRunBeat.store (12.0);
    f.pressIn (l.mpeRow);
    EXPECT_FALSE (rec.mpeMode.load());
    EXPECT_FALSE (rec.freeRunActive.load());
    EXPECT_EQ (rec.freeRunBeat.load(), 0.0);
    EXPECT_EQ (rec.bendRange.load(), 12) << "off keeps the range";
    EXPECT_TRUE (rec.recordPressure.load()) << "off keeps the flags";

    // Traces the range through four steps: it stands at 12, this preset makes it 48, the first
    // bend segment makes it 12 again without dropping the preset, and Custom then leaves it at 12.
    f.pressIn (l.preset[2]);
    EXPECT_EQ (processor.mpeControllerPreset.load(), 2);
    EXPECT_EQ (rec.bendRange.load(), 48);
    f.pressIn (l.bend[0]);
    EXPECT_EQ (rec.bendRange.load(), 12);
    const auto img = f.image();
    EXPECT_TRUE (looksSelected (img, l.preset[2])) << "a later bend range keeps the preset";
    EXPECT_TRUE (looksSelected (img, l.bend[0]));
    f.pressIn (l.preset[0]);
    EXPECT_EQ (rec.bendRange.load(), 12) << "Custom leaves the range";

    f.pressIn (l.highSample);
    EXPECT_TRUE (rec.highSampleRate.load());
}

TEST (TuningSnapPanel, ListHeightRowsAndTheEnableButton)
{
    SettingsFixture f;
    f.roll.handleSnapMenuResult (vt::roll::menus::snapTuning);
    ASSERT_GT (f.roll.builtInTuningCount, 3);
    EXPECT_EQ (static_cast<int> (f.roll.tuningList.size()), f.roll.builtInTuningCount) << "no user tunings here";
    auto l = vt::roll::layoutTuningSnapPanel (f.W(), f.H(), f.roll.tuningList, f.roll.builtInTuningCount, 0.0f);
    for (const auto& h : l.headers)
        EXPECT_NE (h.text, "CUSTOM");
    // At 700 high the list gets at most 385, so a longer list gives a card of 385 + 198 = 583,
    // under the cap of 660. A list of 2 headers and 10 rows would need 2 x 24 + 10 x 28 = 328 and
    // give 526.
    EXPECT_FLOAT_EQ (l.card.getHeight(), std::min (f.H() - 40.0f, std::min (0.55f * f.H(), l.contentHeight) + 198.0f));
    EXPECT_FLOAT_EQ (l.contentHeight, 24.0f * static_cast<float> (l.headers.size()) + 28.0f * static_cast<float> (f.roll.tuningList.size()));

    // A short roll: the card never grows past the roll, and the list scrolls.
    const auto shortCard = vt::roll::layoutTuningSnapPanel (1000.0f, 300.0f, f.roll.tuningList, f.roll.builtInTuningCount, 1.0e6f);
    // The list's share is at most 0.55 x 300 = 165, and even four rows need 112; adding 198 gives
    // 310 or more, so the cap of 260 decides.
    EXPECT_FLOAT_EQ (shortCard.card.getHeight(), 260.0f) << "the roll's height less 40";
    // A scroll of a million was asked for; the layout clamps it to the end of the list and reports
    // the value it used.
    EXPECT_FLOAT_EQ (shortCard.scroll, shortCard.maxScroll);
    EXPECT_TRUE (shortCard.topFade);
    EXPECT_FALSE (shortCard.bottomFade) << "scrolled to the bottom: no bottom fade";
    const auto shortTop = vt::roll::layoutTuningSnapPanel (1000.0f, 300.0f, f.roll.tuningList, f.roll.builtInTuningCount, 0.0f);
    EXPECT_FALSE (shortTop.topFade) << "at the top: no top fade";
    EXPECT_TRUE (shortTop.bottomFade);
    const auto tall = vt::roll::layoutTuningSnapPanel (1000.0f, 4000.0f, f.roll.tuningList, f.roll.builtInTuningCount, 0.0f);
    EXPECT_FLOAT_EQ (tall.maxScroll, 0.0f);
    EXPECT_FALSE (tall.topFade || tall.bottomFade) << "a list that fits never fades";

    f.image();
    // Guards the indexing below. The row bounds are taken from the roll after a paint, not from
    // the layout.
    ASSERT_GT (f.roll.tuningRowBounds.size(), 2u);
    EXPECT_FALSE (f.roll.tuningSnapOn);
    f.pressIn (f.roll.tuningRowBounds[1]);
    EXPECT_TRUE (f.roll.tuningSnapOn) << "a row chosen while off switches it on";
    EXPECT_EQ (f.roll.tuningIndex, 1);
    EXPECT_TRUE (f.roll.tuningLoaded);
    EXPECT_EQ (f.roll.currentTuning.name, f.roll.tuningList[1].name);
    // The enable button stands outside the scrolled list, so the layout made at scroll 0 stays
    // right for it. Pressing it switches snapping off but leaves the panel open.
    f.pressIn (l.enable);
    EXPECT_FALSE (f.roll.tuningSnapOn);
    EXPECT_TRUE (f.roll.tuningSnapPanelOpen);

    // The wheel scrolls the list; the title then takes no press.
    f.roll.applyWheel ({ l.card.getCentre(), {}, 1 }, 0.0f, -1.0f);
    // One full wheel step down moves the list by 60, more than a header and a row together (24 +
    // 28 = 52).
    EXPECT_FLOAT_EQ (f.roll.tuningListScroll, 60.0f);
    // Rows scrolled past the top of the list must not be hit through the title. A hit would show,
    // since choosing a row while off switches snapping on and changes the index.
    f.pressIn (l.title);
    EXPECT_EQ (f.roll.tuningIndex, 1);
    EXPECT_FALSE (f.roll.tuningSnapOn);
}

TEST (TuningSnapPanel, EditedNotesAreRetunedOnlyWhileOnAndNothingIsReadWhileDragging)
{
    SettingsFixture f;
    f.roll.handleSnapMenuResult (vt::roll::menus::snapTuning);
    int edo31 = -1;
    for (size_t i = 0; i < f.roll.tuningList.size(); ++i)
        if (f.roll.tuningList[i].name == "31-EDO")
            edo31 = static_cast<int> (i);
    ASSERT_GE (edo31, 0);
    // The panel was opened only to fill the list; it is closed so that the clicks below reach the
    // grid. The index is then set directly, because pressing a row would also switch snapping on.
    f.roll.tuningSnapPanelOpen = false;
    f.roll.tuningIndex = edo31;

    // A key the tuning moves, so a retuned note gets a bend.
    const auto& tuning = f.roll.tuningList[static_cast<size_t> (edo31)];
    // Looks from key 60 to 69 for one the tuning shifts by at least 1 cent. The reference to the
    // tuning points into the roll's list, so it must not be used after the list is read again at
    // the end of this test.
    int q = 60;
    while (q < 70 && std::abs (tuning.centsFor (q, 0, 440.0)) < 1.0)
        ++q;
    ASSERT_LT (q, 70);
    // Returns a copy of the note just drawn, or a default one if there is none, so the caller
    // asserts that the bend exists before reading its first point.
    const auto drawAt = [&] (double beat) {
        f.click (f.xAt (beat), f.yAt (q));
        return f.store.findNote (f.roll.activeNoteId).value_or (NoteData {});
    };
    EXPECT_TRUE (drawAt (0.0).PP.empty()) << "off: untouched";
    f.roll.tuningSnapOn = true;
    const auto drawn = drawAt (2.0);
    ASSERT_FALSE (drawn.PP.empty());
    // Bend points are in semitones and the tuning answers in cents, hence the division: a shift of
    // 16 cents is stored as 0.16.
    EXPECT_NEAR (drawn.PP.front().value, tuning.centsFor (q, 0, 440.0) / 100.0, 1e-6);

    // A dragged note, at each step.
    const int moved = f.addNote (q - 1, 4.0, 1.0);
    // With nothing else selected, the press below grabs just this note. It lands at beat 4.3,
    // inside the note from 4.0 to 5.0, and the drag then changes the key only.
    f.roll.selectedNoteIds.clear();
    const auto undoDepth = f.store.getUndoDepth();
    f.press (f.xAt (4.3), f.yAt (q - 1));
    // Counted after the press, so that whatever the press itself does to the store is left out and
    // the first drag step alone must account for the single change.
    const auto changesBefore = f.store.getChangeCounter();
    f.drag (f.xAt (4.3), f.yAt (q));
    ASSERT_FALSE (f.stored (moved).PP.empty()) << "retuned at the drag step";
    EXPECT_NEAR (f.stored (moved).PP.front().value, tuning.centsFor (q, 0, 440.0) / 100.0, 1e-6);
    EXPECT_EQ (f.store.getChangeCounter(), changesBefore + 1) << "moved and retuned in one store change";
    // Goes one key too far and back. The bend must again be the one for the final key, which shows
    // that each step works it out anew and does not add to the last.
    f.drag (f.xAt (4.3), f.yAt (q + 1));
    f.drag (f.xAt (4.3), f.yAt (q));
    f.release (f.xAt (4.3), f.yAt (q));
    EXPECT_EQ (f.stored (moved).nn, q);
    EXPECT_NEAR (f.stored (moved).PP.front().value, tuning.centsFor (q, 0, 440.0) / 100.0, 1e-6);
    EXPECT_EQ (f.store.getUndoDepth(), undoDepth + 1) << "the whole retuned move is one undo step";
    f.store.undo();
    EXPECT_EQ (f.stored (moved).nn, q - 1);
    EXPECT_TRUE (f.stored (moved).PP.empty()) << "undo takes the move and its retuning back together";
    f.store.redo();
    EXPECT_EQ (f.stored (moved).nn, q);
    EXPECT_NEAR (f.stored (moved).PP.front().value, tuning.centsFor (q, 0, 440.0) / 100.0, 1e-6);
    // Undo and redo were called on the store directly, so the roll must be brought up to date
    // before it is used again.
    f.roll.syncFromStore();

    // Pasted and pattern-placed notes.
    NoteData clip;
    // The clip carries no bend of its own, so a bend on the pasted note can only come from the
    // retuning.
    clip.nn = q;
    clip.start = 0.0;
    clip.len = 1.0;
    f.roll.noteClipboard = { clip };
    f.roll.playStartBeat = 8.0;
    vt::roll::pasteClipboard (f.roll);
    // Pasting leaves the new note as the whole selection, which is how its id is found below.
    ASSERT_EQ (f.roll.selectedNoteIds.size(), 1u);
    EXPECT_FALSE (f.stored (*f.roll.selectedNoteIds.begin()).PP.empty());
    Pattern one;
    one.name = "one";
    one.notes = { PatternNote { 0.0, q, 1.0, 100, {}, {}, {}, {} } };
    PatternLibrary::getInstance().patterns = { one };
    f.roll.selectedPatternIndex = 0;
    const auto before = f.store.getNotes().size();
    f.roll.placePattern (12.0, 0);
    // The library is shared by the whole process. It is emptied before the next assertion, which
    // would leave the test early on failure and hand the pattern to other tests.
    PatternLibrary::getInstance().patterns.clear();
    const auto all = f.store.getNotes();
    ASSERT_EQ (all.size(), before + 1);
    for (const auto& n : all)
    {
        // The pattern's note starts at 0.0 and was placed at beat 12.0, so the sum is exact and
        // can be compared with ==.
        if (n.start == 12.0)
        {
            EXPECT_FALSE (n.PP.empty());
        }
    }

    // The list is the one read at opening: a file added now shows only after reopening.
    Tuning extra;
    extra.name = "Mine";
    extra.category = "Custom";
    extra.builtIn = false;
    extra.centOffsets.assign (12, 0.0);
    // Writes the file behind the roll's back. Nothing tells the roll, so its list may grow only
    // when the panel is opened again.
    ASSERT_TRUE (vt::tuning::writeInto (getTuningsFolder(), extra).ok);
    const auto size = f.roll.tuningList.size();
    // Edits a note while snapping is on, the moment at which rereading the folder would be
    // noticed.
    f.press (f.xAt (4.3), f.yAt (q));
    f.drag (f.xAt (5.3), f.yAt (q + 1));
    f.release (f.xAt (5.3), f.yAt (q + 1));
    EXPECT_EQ (f.roll.tuningList.size(), size);
    // The panel was closed near the start, so this toggle opens it and reads the folder, which now
    // holds one more tuning.
    f.roll.toggleTuningSnapPanel();
    EXPECT_EQ (f.roll.tuningList.size(), size + 1);
    const auto l = vt::roll::layoutTuningSnapPanel (f.W(), f.H(), f.roll.tuningList, f.roll.builtInTuningCount, 0.0f);
    EXPECT_EQ (l.headers.back().text, "CUSTOM");
}

TEST (TuningSnapPanel, TheCachedListFollowsTuningFilesTheTuneDialogImportsOrDeletes)
{
    SettingsFixture f;
    f.roll.handleSnapMenuResult (vt::roll::menus::snapTuning);
    const auto size = f.roll.tuningList.size();
    const auto scala = f.folder.get().getChildFile ("fifth.scl");
    // The name checked later is the text of the line after the comment line, not the file's name;
    // the two differ in their first letter.
    ASSERT_TRUE (scala.replaceWithText ("! fifth.scl\nFifth\n12\n3/2\n"));
    DialogServices answers;
    int chooserAnswers = 0;
    // Stands in for the file dialog and answers at once, so the whole import is finished when
    // importScala returns. The size is checked before answering, because a refresh made when the
    // dialog opens would miss the new file.
    answers.chooseFile = [&] (const FileDialogRequest&, std::function<void (const juce::File&)> done) {
        ++chooserAnswers;
        EXPECT_EQ (f.roll.tuningList.size(), size) << "the list is read after the import, not before";
        done (scala);
    };
    answers.confirm = [] (const juce::String&, const juce::String&, std::function<void (bool)> done) { done (true); };
    // A warning means that an import or delete went wrong, so it fails the test with its own text.
    answers.warn = [] (const juce::String& title, const juce::String& message) { ADD_FAILURE() << title << ": " << message; };
    // The wrapped services add a refresh of the roll's list to what the dialog does. The roll and
    // the answers are declared first and so outlive the dialog that calls them.
    TuneDialog dialog (currentGeneratorLook(), vt::roll::refreshingTuningList (f.roll, answers));

    dialog.importScala();
    EXPECT_EQ (chooserAnswers, 1);
    ASSERT_EQ (f.roll.tuningList.size(), size + 1) << "an import reaches the open panel's list";
    EXPECT_EQ (f.roll.tuningList.back().name, "Fifth");
    const auto l = vt::roll::layoutTuningSnapPanel (f.W(), f.H(), f.roll.tuningList, f.roll.builtInTuningCount, 0.0f);
    EXPECT_EQ (l.headers.back().text, "CUSTOM");

    // Deleting takes an index into the dialog's own list, so the tuning is looked up there and not
    // in the roll's list.
    int imported = -1;
    for (size_t i = 0; i < dialog.allTunings.size(); ++i)
        if (dialog.allTunings[i].name == "Fifth")
            imported = static_cast<int> (i);
    ASSERT_GE (imported, 0);
    dialog.deleteTuning (imported);
    EXPECT_EQ (f.roll.tuningList.size(), size) << "and so does a delete";
}

TEST (TuningSnapPanel, AnIndexPastTheListRetunesNothing)
{
    SettingsFixture f;
    f.roll.rebuildTuningList();
    // Three past the end, as a remembered index could be once tunings have been removed. Loading
    // must refuse it, and a note drawn with snapping on must come out without a bend.
    f.roll.tuningIndex = static_cast<int> (f.roll.tuningList.size()) + 3;
    f.roll.tuningSnapOn = true;
    EXPECT_FALSE (f.roll.loadSelectedTuning());
    f.click (f.xAt (1.0), f.yAt (61));
    EXPECT_FALSE (f.roll.tuningLoaded);
    EXPECT_TRUE (f.store.findNote (f.roll.activeNoteId).value_or (NoteData {}).PP.empty());
}

TEST (MpeDefaultsPanel, AutoInheritsTheClickedNoteAndManualSlidersClampAndIgnoreClicksBesideThem)
{
    SettingsFixture f;
    const auto drawn = [&] (double beat) {
        f.click (f.xAt (beat), f.yAt (64));
        return f.store.findNote (f.roll.activeNoteId).value_or (NoteData {});
    };
    // Before any note has been clicked, a new one gets full pressure (1.0) and centred slide and
    // pan (0.5 each).
    const auto fresh = drawn (0.0);
    ASSERT_FALSE (fresh.PressP.empty());
    EXPECT_DOUBLE_EQ (fresh.PressP.front().value, 1.0);
    EXPECT_DOUBLE_EQ (fresh.SlideP.front().value, 0.5);
    EXPECT_DOUBLE_EQ (fresh.PanP.front().value, 0.5);

    const int soft = f.addNote (62, 2.0, 1.0);
    f.store.setPressureCurve (soft, { { 0.0, 0.3 }, { 1.0, 0.3 } });
    // The curve was written straight to the store; the roll needs its copy refreshed before the
    // click can read 0.3 from it.
    f.roll.syncFromStore();
    f.roll.selectedNoteIds.clear();
    f.click (f.xAt (2.5), f.yAt (62));
    EXPECT_DOUBLE_EQ (f.roll.lastExprValues[0], 0.3);
    f.roll.selectedNoteIds.clear();
    EXPECT_DOUBLE_EQ (drawn (4.0).PressP.front().value, 0.3);

    f.roll.handleGridMenuResult (vt::roll::menus::gridMpeDefaults);
    f.image();
    const auto l = vt::roll::layoutMpeDefaultsPanel (f.W(), f.H());
    // The sliders show inherited values in Auto, so the press must leave the manual value at its
    // initial 1.0.
    f.pressIn (l.sliders[0]);
    EXPECT_DOUBLE_EQ (f.roll.manualExprDefaults[0], 1.0) << "Auto sliders take nothing";
    f.pressIn (l.manualButton);
    EXPECT_EQ (f.roll.exprDefaultsManual, 1);
    f.press (l.sliders[1].getX(), l.sliders[1].getCentreY());
    EXPECT_DOUBLE_EQ (f.roll.manualExprDefaults[1], 0.0);
    // Far right of and above the track: a grabbed slider keeps following the pointer outside its
    // bounds, and the value is clamped to 1.0.
    f.drag (l.sliders[1].getRight() + 200.0f, l.sliders[1].getY() - 80.0f);
    EXPECT_DOUBLE_EQ (f.roll.manualExprDefaults[1], 1.0);
    f.release (l.sliders[1].getRight() + 200.0f, l.sliders[1].getY() - 80.0f);
    // -1 means that no slider is held.
    EXPECT_EQ (f.roll.mpeDefaultsDragSlider, -1);
    // Two to the right of the track. Here a press is not clamped onto the slider as a drag is,
    // otherwise the value would have become 1.0.
    f.click (l.sliders[2].getRight() + 2.0f, l.sliders[2].getCentreY());
    EXPECT_DOUBLE_EQ (f.roll.manualExprDefaults[2], 0.5) << "right of the track: nothing";
    EXPECT_TRUE (f.roll.mpeDefaultsPanelOpen);
}

TEST (PlaybackSettingsPanel, ApplyTakesBoundedLeadingNumbersAndCancelOrAnOutsideClickTakesNothing)
{
    struct Case
    {
        const char* bar;
        const char* loop;
        double wantBar, wantLoop;
    };
    // Only the number at the front counts, so "1.2.3" gives 1.2. Text without one, or a value such
    // as 0.5 or 0.9, keeps the 3.0 and 2.0 already in force, while large values are cut to 10000
    // bars and 100000 loops.
    const Case cases[] {
        { "2.5", "3", 2.5, 3.0 },          { "0.5", "0.9", 3.0, 2.0 },           { "1.2.3", "", 1.2, 2.0 },
        { "99999999", "9999999", 10000.0, 100000.0 }, { ".", "abc", 3.0, 2.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        SettingsFixture f;
        // Values in force that differ from the lower limit: what is ignored keeps them.
        f.roll.loopStartBar = 3.0;
        f.roll.loopCount = 2.0;
        // Opening adds two text fields as child components and closing must take both away, so the
        // count has to return to this number.
        const int children = f.roll.getNumChildComponents();
        f.roll.openPlaybackSettings();
        ASSERT_NE (f.roll.loopStartBarField.get(), nullptr);
        EXPECT_EQ (f.roll.getNumChildComponents(), children + 2);
        EXPECT_EQ (f.roll.loopStartBarField->getText(), "3.00");
        EXPECT_EQ (f.roll.loopCountField->getText(), "2.00");
        f.roll.loopStartBarField->setText (c.bar);
        f.roll.loopCountField->setText (c.loop);
        f.image();
        f.pressIn (vt::roll::layoutPlaybackSettingsPanel (f.W(), f.H()).apply);
        EXPECT_DOUBLE_EQ (f.roll.loopStartBar, c.wantBar);
        EXPECT_DOUBLE_EQ (f.roll.loopCount, c.wantLoop);
        EXPECT_FALSE (f.roll.playbackSettingsPanelOpen);
        EXPECT_EQ (f.roll.loopStartBarField.get(), nullptr);
        EXPECT_EQ (f.roll.getNumChildComponents(), children);
    }

    SettingsFixture f;
    const auto l = vt::roll::layoutPlaybackSettingsPanel (f.W(), f.H());
    // Both ways of leaving run against the same roll. The typed 4 must not be taken either time,
    // and the second opening also shows that the first close left nothing behind.
    for (auto close : { std::function<void()> ([&] { f.pressIn (l.cancel); }),
                        std::function<void()> ([&] { f.click (f.outside().x, f.outside().y); }) })
    {
        f.roll.openPlaybackSettings();
        f.roll.loopStartBarField->setText ("4");
        close();
        EXPECT_FALSE (f.roll.playbackSettingsPanelOpen);
        EXPECT_DOUBLE_EQ (f.roll.loopStartBar, 1.0);
    }
    f.roll.openPlaybackSettings();
    EXPECT_EQ (f.roll.loopStartBarField->getText(), "1.00") << "reopening shows the values in force";
    EXPECT_EQ (f.roll.loopStartBarField->getBounds(), l.barField.toNearestInt()) << "placed on opening";
    // The fields are real components with bounds of their own, so unlike the painted parts of the
    // card they must be moved when the roll changes size while the panel is open.
    f.roll.setSize (1200, 700);
    EXPECT_EQ (f.roll.loopCountField->getBounds(), vt::roll::layoutPlaybackSettingsPanel (1200.0f, 700.0f).loopField.toNearestInt())
        << "and when the roll is resized";
}

TEST (PreferencesPanel, LayoutScaleButtonsAndWindowSizes)
{
    const auto big = vt::roll::layoutPreferencesPanel (1400.0f, 900.0f, 1.5f);
    EXPECT_FLOAT_EQ (big.card.getWidth(), 600.0f);
    // The height does not grow in step with the scale: 1.5 times the 582 of 100 % would be 873.
    EXPECT_FLOAT_EQ (big.card.getHeight(), 656.0f);

    SettingsFixture f;
    f.settings->uiScale = 110;
    f.roll.preferencesPanelOpen = true;
    // The setting is a percentage and the layout wants a factor, so 110 becomes 1.1. The layout is
    // made again below once the setting changes, because the buttons move with it.
    auto l = vt::roll::layoutPreferencesPanel (f.W(), f.H(), 1.1f);
    auto img = f.image();
    for (const auto& b : l.scaleButtons)
        EXPECT_FALSE (looksSelected (img, b)) << "110 % selects no button";
    f.settings->uiScale = 100;
    l = vt::roll::layoutPreferencesPanel (f.W(), f.H(), 1.0f);
    img = f.image();
    EXPECT_TRUE (looksSelected (img, l.scaleButtons[0]));
    EXPECT_FALSE (looksSelected (img, l.scaleButtons[1]));

    struct Case
    {
        int from, to, width, height, wantWidth, wantHeight;
    };
    // Sizes scale by to / from: 1000 x 125 / 100 = 1250. At 150 %, 1400 x 900 would be 2100 x 1350
    // and is cut to 2000 x 1200. Going from 150 to 100, 700 x 500 would be about 467 x 333 and is
    // raised to the minimum of 600 x 400.
    const Case cases[] {
        { 100, 125, 1000, 700, 1250, 875 }, { 100, 150, 1400, 900, 2000, 1200 },
        { 150, 100, 1500, 900, 1000, 600 }, { 150, 100, 700, 500, 600, 400 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " -> " + juce::String (c.to));
        f.settings->uiScale = c.from;
        juce::ResizableWindow window ("window", false);
        juce::Component editor;
        editor.setSize (c.width, c.height);
        window.setContentNonOwned (&editor, true);
        editor.addAndMakeVisible (f.roll);
        f.roll.applyUiScale (c.to);
        EXPECT_EQ (editor.getWidth(), c.wantWidth);
        EXPECT_EQ (editor.getHeight(), c.wantHeight);
        EXPECT_EQ (f.settings->uiScale, c.to);
        ASSERT_NE (window.getConstrainer(), nullptr);
        // The smallest window follows the scale, 6 by 4 for each percent: 600 x 400 at 100 % and
        // 900 x 600 at 150 %.
        EXPECT_EQ (window.getConstrainer()->getMinimumWidth(), c.to * 6);
        EXPECT_EQ (window.getConstrainer()->getMinimumHeight(), c.to * 4);
        // Applying the scale already in force must neither resize the window nor save again.
        const int saves = f.world->settingsSaves;
        f.roll.applyUiScale (c.to);
        EXPECT_EQ (editor.getWidth(), c.wantWidth) << "the current scale changes nothing";
        EXPECT_EQ (f.world->settingsSaves, saves);
        // The roll belongs to the fixture and outlives this editor, so it is taken out first. The
        // window is declared before the editor and outlives it too, so it must let go of its
        // content as well.
        editor.removeChildComponent (&f.roll);
        window.clearContentComponent();
    }
}

// A window the limits cut at a larger scale comes back to its own size on the way back, to the
// pixel; one the musician resized in between is scaled from the size it was given.
TEST (PreferencesPanel, AScaleRoundTripGivesTheWindowItsSizeBack)
{
    SettingsFixture f;
    struct Step
    {
        int percent, width, height;
        bool resizedBefore = false;
    };
    struct Case
    {
        const char* name;
        int width, height;
        std::vector<Step> steps;
    };
    // 1408 x 884 at 150 % would be 2112 x 1326 and is cut to 2000 x 1200. Scaling that cut size
    // back would give about 1333 x 800, so returning to 1408 x 884 needs the uncut size to be
    // remembered; the 125 % step, 1760 x 1105, comes from it too. After a resize to 1500 x 900 the
    // result is 1000 x 600.
    const std::vector<Case> cases {
        { "cut at 150 %", 1408, 884, { { 150, 2000, 1200 }, { 100, 1408, 884 } } },
        { "cut at 150 %, back through 125 %", 1408, 884, { { 150, 2000, 1200 }, { 125, 1760, 1105 }, { 100, 1408, 884 } } },
        { "at the minimum", 600, 400, { { 150, 900, 600 }, { 125, 750, 500 }, { 100, 600, 400 } } },
        { "resized at 150 %", 1408, 884, { { 150, 2000, 1200 }, { 100, 1000, 600, true } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        f.settings->uiScale = 100;
        juce::ResizableWindow window ("window", false);
        juce::Component editor;
        editor.setSize (c.width, c.height);
        window.setContentNonOwned (&editor, true);
        editor.addAndMakeVisible (f.roll);
        for (const auto& step : c.steps)
        {
            SCOPED_TRACE (juce::String (step.percent) + " %");
            if (step.resizedBefore)
                editor.setSize (1500, 900); // the musician's own size at the scale before
            f.roll.applyUiScale (step.percent);
            EXPECT_EQ (editor.getWidth(), step.width);
            EXPECT_EQ (editor.getHeight(), step.height);
        }
        editor.removeChildComponent (&f.roll);
        window.clearContentComponent();
    }
}

TEST (PreferencesPanel, TogglesTrackpadDragAndTheFeedsOfHideGhostsAndAssignWidth)
{
    VeltrancioAudioProcessor processor;
    SettingsFixture f;
    // Set before the processor is attached, because attaching is what hands the saved preference
    // to the recorder.
    f.settings->mpeHighSampleRecording.store (true);
    f.roll.attachProcessor (processor);
    EXPECT_TRUE (processor.recordingState.highSampleRate.load()) << "the saved preference reaches the recorder";
    f.roll.setPreviewSink (&f.sink);
    f.roll.preferencesPanelOpen = true;
    f.image();
    const auto l = vt::roll::layoutPreferencesPanel (f.W(), f.H(), 1.0f);

    f.pressIn (l.options[1]);
    EXPECT_EQ (f.settings->rightClickMode, 1);
    f.pressIn (l.options[0]);
    EXPECT_EQ (f.settings->rightClickMode, 0);

    f.settings->autoExpandTimeline = true;
    f.roll.expandedTimelineBeats = 200;
    f.pressIn (l.checkRows[0]);
    EXPECT_FALSE (f.settings->autoExpandTimeline);
    // Switching automatic growth off drops the extra length and returns the timeline to 64 beats.
    EXPECT_EQ (f.roll.expandedTimelineBeats, 64);
    f.roll.expandedTimelineBeats = 100;
    f.pressIn (l.checkRows[0]);
    EXPECT_EQ (f.roll.expandedTimelineBeats, 100) << "switching on keeps the length";

    f.pressIn (l.checkRows[2]);
    EXPECT_FALSE (processor.recordingState.highSampleRate.load());
    EXPECT_FALSE (f.settings->getMpeHighSampleRecording());
    f.pressIn (l.checkRows[3]);
    EXPECT_FALSE (f.settings->useSoftwareRenderer);

    f.pressIn (l.checkRows[1]);
    f.pressIn (l.assignWidth[2]);
    // The press changes the setting only; the note painter gets its copy during the next paint, so
    // the old value must still be there.
    EXPECT_FALSE (f.roll.notePaint.hideGhostsDuringPlayback);
    f.image();
    EXPECT_TRUE (f.roll.notePaint.hideGhostsDuringPlayback) << "shown at the next paint";
    EXPECT_EQ (f.roll.notePaint.assignWidthSource, 2);

    // The slider: 1.0x one pixel inside the track's left end, 5.0x at its right end; a long
    // drag writes the file once, at the release.
    const float x0 = l.title.getX(), w0 = l.title.getWidth(), y = l.trackpadSlider.getCentreY();
    // The click includes its release, so 1.0 is now in the file too and serves as the value a drag
    // must leave there until it ends.
    f.click (x0 + 1.0f, y);
    EXPECT_FLOAT_EQ (f.settings->trackpadScrollSpeed, 1.0f);
    const int saves = f.world->settingsSaves;
    f.press (x0 + 1.0f, y);
    // Forty steps across the full width, held 30 below the slider's centre, so the drag must go on
    // by its horizontal position alone.
    for (int i = 1; i <= 40; ++i)
        f.drag (x0 + w0 * static_cast<float> (i) / 40.0f, y + 30.0f);
    EXPECT_FLOAT_EQ (f.settings->trackpadScrollSpeed, 5.0f);
    EXPECT_EQ (f.world->settingsSaves, saves);
    EXPECT_DOUBLE_EQ (static_cast<double> (f.written()["trackpadScrollSpeed"]), 1.0) << "nothing written while dragging";
    f.release (x0 + w0, y);
    EXPECT_EQ (f.world->settingsSaves, saves + 1);
    EXPECT_DOUBLE_EQ (static_cast<double> (f.written()["trackpadScrollSpeed"]), 5.0);
    // No slider is held any more, so this release must not count as the end of another drag.
    f.release (x0 + w0, y);
    EXPECT_EQ (f.world->settingsSaves, saves + 1) << "a release without a drag writes nothing";
}

TEST (CameraSettingsPanel, PercentTextSliderClampsSharedValuesAndTheFollowItem)
{
    // The percentage is cut, not rounded: 49.9 becomes 49.
    EXPECT_EQ (vt::roll::wholePercentText (0.499f), "49%");
    EXPECT_EQ (vt::roll::wholePercentText (1.0f), "100%");

    SettingsFixture f;
    f.roll.cameraPanelOpen = true;
    f.image();
    const auto l = vt::roll::layoutCameraSettingsPanel (f.W(), f.H());
    const int saves = f.world->settingsSaves;
    f.press (l.smoothingSlider.getCentreX(), l.smoothingSlider.getCentreY());
    // Both drags end far outside the roll; the grabbed slider keeps the pointer and clamps to 0.0
    // and 1.0.
    f.drag (-100.0f, 0.0f);
    EXPECT_FLOAT_EQ (f.settings->cameraFollowSmoothing, 0.0f);
    f.drag (5000.0f, 0.0f);
    EXPECT_FLOAT_EQ (f.settings->cameraFollowSmoothing, 1.0f);
    EXPECT_EQ (f.world->settingsSaves, saves) << "nothing written while dragging";
    f.release (5000.0f, 0.0f);
    EXPECT_EQ (f.world->settingsSaves, saves + 1);
    EXPECT_NEAR (static_cast<double> (f.written()["cameraFollowSmoothing"]), 1.0, 1e-6);
    EXPECT_FLOAT_EQ (f.settings->cameraShakeAmount, 0.0f) << "only the grabbed slider moves";

    // Another instance changes the shared value: the knob's white dot moves at the next paint.
    const float x0 = l.title.getX(), t = l.shakeSlider.getY() + 2.0f;
    // The knob's centre travels 304 from value 0 to value 1, so 0.75 puts the dot 228 right of the
    // title's left edge.
    const auto dotAt = [&] (const juce::Image& img, float v) {
        return img.getPixelAt (static_cast<int> (x0 + v * 304.0f), static_cast<int> (t + 8.0f));
    };
    EXPECT_TRUE (near (dotAt (f.image(), 0.0f), juce::Colours::white, 30));
    // Changed without any press or notice to the roll, so the new position must come from reading
    // the setting while painting.
    f.settings->cameraShakeAmount = 0.75f;
    const auto img = f.image();
    EXPECT_TRUE (near (dotAt (img, 0.75f), juce::Colours::white, 30));
    // The old place must have lost its white dot, which tells a knob that moved from one drawn
    // twice.
    EXPECT_FALSE (near (dotAt (img, 0.0f), juce::Colours::white, 30));

    // "Right-Click Follow" off: the note menu offers no follow item.
    const auto followItems = [&] {
        const int id = f.addNote (60, 0.0, 1.0);
        f.roll.contextMenuNoteId = id;
        f.roll.showNoteContextMenu();
        int found = 0;
        // Searches submenus as well and counts matches, so a follow item offered twice would fail
        // the check for exactly one.
        for (juce::PopupMenu::MenuItemIterator it (f.world->lastMenu, true); it.next();)
            found += it.getItem().itemID == vt::roll::noteMenuItem::follow ? 1 : 0;
        return found;
    };
    EXPECT_EQ (followItems(), 1);
    f.pressIn (l.followRow);
    EXPECT_FALSE (f.settings->cameraRightClickFollow);
    EXPECT_FALSE (static_cast<bool> (f.written()["cameraRightClickFollow"]));
    EXPECT_EQ (followItems(), 0);
}
