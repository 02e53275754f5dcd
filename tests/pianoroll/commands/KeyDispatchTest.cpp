#include "pianoroll/ToolPressSupport.h"
#include "support/SharedSettingsGuards.h"
#include "pianoroll/RollTestSupport.h"

#include "services/GlobalSettings.h"
#include "services/ShortcutRegistry.h"

#include <gtest/gtest.h>

namespace
{
/** A key as the framework delivers a typed character: letters carry their upper-case code. */
juce::KeyPress typed (char c, juce::ModifierKeys mods = {})
{
    const int code = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    return juce::KeyPress (code, mods, static_cast<juce::juce_wchar> (c));
}

/** Puts the process-wide bindings back after a test rebinds keys. */
struct DefaultShortcuts
{
    DefaultShortcuts() { ShortcutRegistry::getInstance().resetToDefaults(); }
    const vt::test::ScopedShortcuts restore; ///< taken before the reset
};

NoteData makeNote (int id, int pitch, double start, double len)
{
    NoteData n;
    n.id = id;
    n.nn = pitch;
    n.start = start;
    n.len = len;
    return n;
}

int noteOffsIn (const std::vector<juce::MidiMessage>& messages)
{
    int n = 0;
    for (const auto& m : messages)
        n += m.isNoteOff() ? 1 : 0;
    return n;
}
} // namespace

// The registry's keys pick tools in the roll, Ctrl chords of the editing commands do not.
TEST (KeyDispatch, ToolKeysSelectToolsThroughTheRegistry)
{
    const DefaultShortcuts defaults;
    vt::test::RollFixture f;
    struct Case
    {
        juce::KeyPress key;
        RollTool tool;
    };
    for (const auto& c : { Case { typed ('p'), RollTool::point }, Case { typed ('e'), RollTool::select },
                           Case { typed ('h'), RollTool::select }, Case { typed ('c'), RollTool::cut },
                           Case { typed ('b'), RollTool::brush }, Case { typed ('s'), RollTool::stamp },
                           Case { typed ('m'), RollTool::pencil }, Case { typed ('P'), RollTool::point } })
    {
        EXPECT_TRUE (f.roll.keyPressed (c.key)) << c.key.getTextDescription();
        EXPECT_EQ (f.roll.currentTool, c.tool) << c.key.getTextDescription();
    }
    EXPECT_TRUE (f.roll.keyPressed (typed ('b')));
    EXPECT_TRUE (f.roll.keyPressed (typed ('v')));
    EXPECT_EQ (f.roll.currentTool, RollTool::pencil);
    RollViewState saved;
    RollDisplayOptions display;
    f.roll.storeViewState (saved, display);
    EXPECT_EQ (saved.currentTool, RollTool::pencil);
    EXPECT_EQ (saved.previousTool, RollTool::brush) << "the Pencil key remembers the tool it left, in the saved view too";

    ASSERT_TRUE (f.roll.keyPressed (typed ('e')));
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (f.roll.keyPressed (typed ('v', ctrl))) << "Ctrl+V is paste, not the Pencil";
    EXPECT_TRUE (f.roll.keyPressed (typed ('c', ctrl))) << "Ctrl+C is copy";
    EXPECT_FALSE (f.roll.keyPressed (typed ('p', ctrl))) << "the Point key never fires with Ctrl";
    EXPECT_EQ (f.roll.currentTool, RollTool::select);
    EXPECT_FALSE (f.roll.keyPressed (typed ('x'))) << "an unbound key goes on to the host";

    // A rebound key follows the registry at once, and the old key no longer fires.
    ShortcutRegistry::getInstance().setKey (ShortcutAction::toolBrush, 'q');
    EXPECT_TRUE (f.roll.keyPressed (typed ('q')));
    EXPECT_EQ (f.roll.currentTool, RollTool::brush);
    ASSERT_TRUE (f.roll.keyPressed (typed ('e')));
    EXPECT_FALSE (f.roll.keyPressed (typed ('b')));
    EXPECT_EQ (f.roll.currentTool, RollTool::select);
}

// Follow cycles back to off from any mode and then to the playhead; W is Reveal except in Perform.
TEST (KeyDispatch, FollowRevealHelpAndPerformKeys)
{
    const DefaultShortcuts defaults;
    vt::test::RollFixture f;
    f.roll.followMode = 2;
    f.roll.followNoteId = 7;
    EXPECT_TRUE (f.roll.keyPressed (typed ('f')));
    EXPECT_EQ (f.roll.followMode, 0);
    EXPECT_EQ (f.roll.followNoteId, -1);
    EXPECT_TRUE (f.roll.keyPressed (typed ('f')));
    EXPECT_EQ (f.roll.followMode, 1);

    const bool reveal = f.roll.revealOn;
    EXPECT_TRUE (f.roll.keyPressed (typed ('w')));
    EXPECT_EQ (f.roll.revealOn, ! reveal);

    vt::test::pickTool (f.roll, RollTool::perform);
    f.roll.performTarget = 3;
    f.roll.performValue = 0.7;
    juce::String hint;
    const juce::Image* icon = nullptr;
    f.roll.getToolHintText (hint, icon);
    EXPECT_TRUE (hint.endsWith ("  |  Scroll: Pan")) << hint;
    EXPECT_TRUE (f.roll.keyPressed (typed ('w')));
    EXPECT_EQ (f.roll.performTarget, 0);
    EXPECT_EQ (f.roll.performValue, 0.0);
    f.roll.getToolHintText (hint, icon);
    EXPECT_TRUE (hint.endsWith ("click+drag to record sliding pitch")) << hint << ": the status bar offers no target any more";
    EXPECT_EQ (f.roll.revealOn, ! reveal) << "in the Perform tool W does not touch Reveal";

    f.roll.shortcutSearchText = "old";
    EXPECT_TRUE (f.roll.keyPressed (typed ('/')));
    EXPECT_TRUE (f.roll.shortcutOverlayOpen);
    EXPECT_TRUE (f.roll.shortcutSearchText.isEmpty());
    EXPECT_TRUE (f.roll.keyPressed (typed ('?')));
    EXPECT_FALSE (f.roll.shortcutOverlayOpen);
}

// Z frames the selection (or every note), widened by how far the curves bend.
TEST (KeyDispatch, ZoomToFitFramesTheNotes)
{
    const DefaultShortcuts defaults;
    vt::test::RollFixture f;
    const float zoomBefore = f.roll.zoomX;
    EXPECT_TRUE (f.roll.keyPressed (typed ('z'))) << "taken even with nothing to frame";
    EXPECT_EQ (f.roll.zoomX, zoomBefore);

    f.roll.timelineBeats = 64;
    auto a = makeNote (1, 60, 8.0, 2.0);
    auto b = makeNote (2, 72, 12.0, 4.0);
    b.PP = { PitchPoint { 0.0, 0.0 }, PitchPoint { 1.0, 2.5 } };
    f.roll.setRollNotes ({ a, b });
    EXPECT_TRUE (f.roll.keyPressed (typed ('z')));
    EXPECT_FLOAT_EQ (f.roll.zoomX, 64.0f / (16.0f - 8.0f + 2.0f));
    EXPECT_FLOAT_EQ (f.roll.zoomY, 128.0f / (75 - 60 + 5)) << "the bend reaches row 75";
    EXPECT_FLOAT_EQ (f.roll.scrollX, 7.0f);
    EXPECT_FLOAT_EQ (f.roll.scrollY, std::min (50.0f, 128.0f - f.roll.getVisibleRowCount()));

    f.roll.selectedNoteIds = { 1 };
    EXPECT_TRUE (f.roll.keyPressed (typed ('z')));
    EXPECT_FLOAT_EQ (f.roll.zoomX, 16.0f);
    EXPECT_FLOAT_EQ (f.roll.scrollX, 7.0f);
}

// One short note fills the grid far past the wheel's ceiling; the fitted view survives closing
// and reopening the editor, and the wheel leaves it only outwards.
TEST (KeyDispatch, ZoomToFitFramesATightNoteBeyondTheWheelsRange)
{
    const DefaultShortcuts defaults;
    vt::test::RollFixture f;
    f.roll.timelineBeats = 64;
    f.roll.setRollNotes ({ makeNote (1, 60, 4.0, 1.0) });
    EXPECT_TRUE (f.roll.keyPressed (typed ('z')));
    EXPECT_FLOAT_EQ (f.roll.zoomX, 64.0f / 3.0f);
    EXPECT_FLOAT_EQ (f.roll.zoomY, 25.6f);
    EXPECT_FLOAT_EQ (f.roll.scrollX, 3.0f);
    EXPECT_FLOAT_EQ (f.roll.scrollY, 65.0f);

    RollViewState view;
    RollDisplayOptions display;
    f.roll.storeViewState (view, display);
    vt::test::RollFixture reopened;
    reopened.roll.restoreViewState (view, display);
    EXPECT_FLOAT_EQ (reopened.roll.zoomY, 25.6f) << "the fitted view comes back";
    EXPECT_FLOAT_EQ (reopened.roll.scrollY, 65.0f);
    view.zoomY = 40.0f;
    reopened.roll.restoreViewState (view, display);
    EXPECT_FLOAT_EQ (reopened.roll.zoomY, 32.0f) << "a restored zoom stops at the fit's ceiling";

    const auto wheel = [&f] (float dy) {
        f.roll.applyWheel ({ { 500.0f, 300.0f }, juce::ModifierKeys (juce::ModifierKeys::altModifier), 1 }, 0.0f, dy);
    };
    wheel (0.5f);
    EXPECT_FLOAT_EQ (f.roll.zoomY, 25.6f) << "zooming in past the wheel's ceiling stays where the fit left it";
    wheel (-0.5f);
    EXPECT_FLOAT_EQ (f.roll.zoomY, 25.6f * 0.85f) << "zooming out leaves the fitted view by one step";
    for (int i = 0; i < 20; ++i)
        wheel (-1.0f);
    EXPECT_FLOAT_EQ (f.roll.zoomY, 0.5f);
    for (int i = 0; i < 20; ++i)
        wheel (1.0f);
    EXPECT_FLOAT_EQ (f.roll.zoomY, 8.0f) << "back inside its range the wheel keeps its own ceiling";
}

// Keyboard MIDI: notes on rotating channels 2..15, bend centre first, releases when keys lift.
TEST (KeyDispatch, KeyboardMidiPlaysAndReleasesNotes)
{
    const vt::test::ScopedGlobalSettings keepSettings;
    const DefaultShortcuts defaults;
    GlobalSettings::getInstance().keyboardLayout.store (0);
    vt::test::RollFixture f;
    f.roll.keyboardMidiEnabled = true;
    f.roll.keyboardOctave = 3;
    f.roll.keyboardNextChannel = 14;

    for (const char c : { 'z', 'x', 'c' })
    {
        EXPECT_TRUE (f.roll.keyPressed (typed (c)));
        f.world->keysDown.insert (c - 'a' + 'A');
    }
    EXPECT_EQ (f.roll.currentTool, RollTool::pencil) << "C played a note, it did not pick the Cut tool";
    ASSERT_EQ (f.sink.messages.size(), 6u);
    const int channels[] = { 14, 15, 2 };
    const int pitches[] = { 36, 38, 40 };
    for (int i = 0; i < 3; ++i)
    {
        const auto& bend = f.sink.messages[(size_t) (2 * i)];
        const auto& on = f.sink.messages[(size_t) (2 * i + 1)];
        EXPECT_TRUE (bend.isPitchWheel());
        EXPECT_EQ (bend.getPitchWheelValue(), 8192);
        EXPECT_EQ (bend.getChannel(), channels[i]);
        EXPECT_TRUE (on.isNoteOn());
        EXPECT_EQ (on.getChannel(), channels[i]);
        EXPECT_EQ (on.getNoteNumber(), pitches[i]);
        EXPECT_EQ (on.getVelocity(), 100);
    }
    EXPECT_TRUE (f.roll.keyPressed (typed ('z'))) << "auto-repeat of a held key";
    EXPECT_EQ (f.sink.messages.size(), 6u);

    // Unmapped letters and digits are taken; other keys and Ctrl chords go on.
    EXPECT_TRUE (f.roll.keyPressed (typed ('a')));
    EXPECT_TRUE (f.roll.keyPressed (typed ('1')));
    EXPECT_FALSE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::F1Key)));
    EXPECT_TRUE (f.roll.keyPressed (typed ('v', juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)))) << "Ctrl chords reach the commands (paste)";
    EXPECT_EQ (f.sink.messages.size(), 6u);

    // X lifts: its note ends on its own channel, then the bend goes back to centre.
    f.sink.messages.clear();
    EXPECT_FALSE (f.roll.keyStateChanged (true)) << "a key going down releases nothing";
    f.world->keysDown.erase ('X');
    EXPECT_TRUE (f.roll.keyStateChanged (false));
    ASSERT_EQ (f.sink.messages.size(), 2u);
    EXPECT_TRUE (f.sink.messages[0].isNoteOff());
    EXPECT_EQ (f.sink.messages[0].getNoteNumber(), 38);
    EXPECT_EQ (f.sink.messages[0].getChannel(), 15);
    EXPECT_TRUE (f.sink.messages[1].isPitchWheel());
    EXPECT_EQ (f.roll.keyboardHeldNotes.size(), 2u);
    EXPECT_FALSE (f.roll.keyStateChanged (false)) << "nothing else lifted";

    // Losing the focus silences what is still held.
    f.sink.messages.clear();
    f.roll.focusLost (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (noteOffsIn (f.sink.messages), 2);
    EXPECT_TRUE (f.roll.keyboardHeldNotes.empty());

    // Switched off, the keys are commands again.
    f.roll.keyboardMidiEnabled = false;
    EXPECT_TRUE (f.roll.keyPressed (typed ('c')));
    EXPECT_EQ (f.roll.currentTool, RollTool::cut);
}

// The octave keys stop at 0 and 8 and end the sounding notes before they move.
TEST (KeyDispatch, KeyboardMidiOctaveKeys)
{
    const vt::test::ScopedGlobalSettings keepSettings;
    GlobalSettings::getInstance().keyboardLayout.store (0);
    vt::test::RollFixture f;
    f.roll.keyboardMidiEnabled = true;
    f.roll.keyboardOctave = 8;
    EXPECT_TRUE (f.roll.keyPressed (typed ('+')));
    EXPECT_TRUE (f.roll.keyPressed (typed ('=')));
    EXPECT_EQ (f.roll.keyboardOctave, 8);

    EXPECT_TRUE (f.roll.keyPressed (typed ('z')));
    f.sink.messages.clear();
    EXPECT_TRUE (f.roll.keyPressed (typed ('-')));
    EXPECT_EQ (f.roll.keyboardOctave, 7);
    ASSERT_EQ (f.sink.messages.size(), 1u);
    EXPECT_TRUE (f.sink.messages[0].isNoteOff());
    EXPECT_EQ (f.sink.messages[0].getNoteNumber(), 96);
    EXPECT_TRUE (f.roll.keyboardHeldNotes.empty());

    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::numberPadAdd)));
    EXPECT_EQ (f.roll.keyboardOctave, 8);
    f.roll.keyboardOctave = 0;
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::numberPadSubtract)));
    EXPECT_EQ (f.roll.keyboardOctave, 0);
}

// Space and the Play button: start at the time range or marker, count in for a take, cancel.
TEST (KeyDispatch, PreviewPlaybackStartsStopsAndCountsIn)
{
    vt::test::RollFixture f;
    std::vector<double> requests;
    f.roll.onTransportRequest = [&requests] (double beat) { requests.push_back (beat); };
    f.roll.playStartBeat = 3.0;
    f.roll.togglePreviewPlayback();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests.back(), 3.0);

    f.roll.timeRangeOn = true;
    f.roll.timeRangeStart = 5.0;
    f.roll.timeRangeEnd = 9.0;
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests.back(), 5.0);

    // The Perform tool counts in: one click now, the next ones a beat apart; Space cancels.
    vt::test::pickTool (f.roll, RollTool::perform);
    f.roll.togglePreviewPlayback();
    EXPECT_TRUE (f.roll.countInActive);
    EXPECT_EQ (f.sink.clicks, 1);
    EXPECT_EQ (requests.size(), 2u);
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (f.roll.countInActive);
    f.world->nowMs += 10000;
    f.roll.timerCallback();
    EXPECT_EQ (requests.size(), 2u) << "a cancelled count-in starts nothing";

    // With the output switched off only the hint shows.
    std::atomic<bool> outputOn { false };
    f.roll.outputEnabledFlag = &outputOn;
    f.roll.togglePreviewPlayback();
    EXPECT_EQ (f.roll.hintTitle, "Output is disabled");
    EXPECT_FALSE (f.roll.countInActive);
    EXPECT_EQ (requests.size(), 2u);
    f.roll.outputEnabledFlag = nullptr;
}

// Space while the host plays: the pause hint, or the host's own transport with spaceBarDAW.
TEST (KeyDispatch, SpaceWhileTheHostPlays)
{
    vt::test::RollFixture f;
    int requests = 0;
    f.roll.onTransportRequest = [&requests] (double) { ++requests; };
    std::atomic<bool> hostPlays { true };
    f.roll.hostPlayingFlag = &hostPlays;
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (f.roll.hintTitle, "Pause the DAW to use plugin playback");
    EXPECT_EQ (requests, 0);

    f.roll.playbackMode = 1; // trigger playback runs beside the host
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (requests, 1);

    f.roll.spaceBarDAW = true;
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (f.world->spaceForwards, 1);
    EXPECT_EQ (requests, 1);

    // No host window to reach: Space plays the sketch itself rather than nothing at all.
    f.world->hostReachable = false;
    f.roll.playbackMode = 0;
    hostPlays = false;
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (f.world->spaceForwards, 1);
    EXPECT_EQ (requests, 2);
    f.roll.hostPlayingFlag = nullptr;
}

// Without a processor Escape closes panels but has nothing to silence: it goes on to the host.
TEST (KeyDispatch, EscapeWithoutAProcessorOnlyClosesPanels)
{
    vt::test::RollFixture f;
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    f.roll.designPanelOpen = true;
    f.roll.cameraPanelOpen = true;
    EXPECT_TRUE (f.roll.keyPressed (escape));
    EXPECT_FALSE (f.roll.designPanelOpen);
    EXPECT_TRUE (f.roll.cameraPanelOpen) << "one panel per press";
    EXPECT_TRUE (f.roll.keyPressed (escape));
    EXPECT_FALSE (f.roll.cameraPanelOpen);
    EXPECT_FALSE (f.roll.keyPressed (escape));
}
