#include "pianoroll/RollTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
struct StampFixture : vt::test::RollFixture
{
    StampFixture()
    {
        roll.selectTool (RollTool::stamp);
        roll.stampMouseY = roll.pitchToY (60) + 1.0f;
        roll.stampMouseX = 300.0f;
        roll.onTransportRequest = [this] (double) { ++toggles; };
    }

    void advance (std::int64_t ms)
    {
        world->nowMs += ms;
        roll.timerCallback();
    }

    int toggles = 0;
};

const juce::KeyPress space (juce::KeyPress::spaceKey, {}, ' ');
const juce::KeyPress shiftSpace (juce::KeyPress::spaceKey, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), ' ');

/** Notes still sounding after the messages: note-ons without a later note-off, by channel and pitch. */
int hangingNotes (const std::vector<juce::MidiMessage>& messages)
{
    std::map<std::pair<int, int>, int> on;
    for (const auto& m : messages)
        if (m.isNoteOn())
            ++on[{ m.getChannel(), m.getNoteNumber() }];
        else if (m.isNoteOff())
            on[{ m.getChannel(), m.getNoteNumber() }] = 0;
    int hanging = 0;
    for (const auto& [key, count] : on)
        hanging += count;
    return hanging;
}

int noteOns (const std::vector<juce::MidiMessage>& messages)
{
    return static_cast<int> (std::count_if (messages.begin(), messages.end(), [] (const auto& m) { return m.isNoteOn(); }));
}

std::set<int> allNotesOffChannels (const std::vector<juce::MidiMessage>& messages)
{
    std::set<int> channels;
    for (const auto& m : messages)
        if (m.isController() && m.getControllerNumber() == 123)
            channels.insert (m.getChannel());
    return channels;
}
} // namespace

// Shift+Space sounds the chord at once (no 300 ms wait) and lets go with Space.
TEST (SpaceAndFocus, ShiftSpaceInTheStampToolSoundsTheChordAtOnce)
{
    StampFixture f;
    f.world->spaceDown = true;
    EXPECT_TRUE (f.roll.keyPressed (shiftSpace));
    EXPECT_EQ (noteOns (f.sink.messages), 3) << "the triad sounds without waiting";
    EXPECT_EQ (f.toggles, 0) << "Shift+Space is not the transport";
    EXPECT_TRUE (f.roll.keyPressed (shiftSpace)) << "a repeat while held";
    EXPECT_EQ (noteOns (f.sink.messages), 3);
    f.world->spaceDown = false;
    f.advance (33);
    EXPECT_EQ (hangingNotes (f.sink.messages), 0);

    // Outside the Stamp tool Shift+Space is Space.
    f.roll.selectTool (RollTool::pencil);
    EXPECT_TRUE (f.roll.keyPressed (shiftSpace));
    EXPECT_EQ (f.toggles, 1);
}

// Space taps in the Stamp tool closer than 200 ms count once.
TEST (SpaceAndFocus, StampSpaceTapsAreDebounced)
{
    StampFixture f;
    EXPECT_TRUE (f.roll.keyPressed (space));
    EXPECT_EQ (f.toggles, 1);
    f.advance (33); // Space is up: the hold is over
    f.advance (117);
    EXPECT_TRUE (f.roll.keyPressed (space)) << "150 ms after the first";
    EXPECT_EQ (f.toggles, 1) << "a bounce counts once";
    f.advance (100);
    EXPECT_TRUE (f.roll.keyPressed (space));
    EXPECT_EQ (f.toggles, 2) << "250 ms after the first";
}

// A held Space comes back as more presses while it stays down (the key's repeat). In every
// tool, with either Space switch, that is one press: one toggle of the sketch's playback or
// one key pair for the host's window; after the release the next press counts again.
TEST (SpaceAndFocus, AHeldSpaceIsOnePressInEveryTool)
{
    struct Run : vt::test::RollFixture
    {
        explicit Run (bool toHost)
        {
            roll.spaceBarDAW = toHost;
            roll.stampMouseY = roll.pitchToY (60) + 1.0f;
            roll.stampMouseX = 300.0f;
            roll.onTransportRequest = [this] (double) { ++localToggles; };
        }
        /** Time passes with the roll's timer running, as in the window. */
        void wait (int ms)
        {
            for (int t = 0; t < ms; t += 33)
            {
                world->nowMs += 33;
                roll.timerCallback();
            }
        }
        /** Space down for `ms`, repeating every 33 ms after half a second, then up. */
        void holdSpace (int ms)
        {
            world->spaceDown = true;
            EXPECT_TRUE (roll.keyPressed (space));
            for (int t = 0; t < ms; t += 33)
            {
                wait (33);
                if (t >= 500)
                    EXPECT_TRUE (roll.keyPressed (space)) << "a repeat is still Space's";
            }
            world->spaceDown = false;
            roll.keyStateChanged (false);
        }
        int requests() const { return roll.spaceBarDAW ? world->spaceForwards : localToggles; }
        int localToggles = 0;
    };

    for (const auto tool : { RollTool::select, RollTool::pencil, RollTool::stamp, RollTool::perform })
        for (const bool toHost : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "tool " << static_cast<int> (tool) << (toHost ? ", Space: DAW" : ", Space: PLUGIN"));
            Run r (toHost);
            r.roll.selectTool (tool);
            r.holdSpace (1500);
            r.wait (1000); // the Perform tool's count-in ends 2 s after the press
            EXPECT_EQ (r.requests(), 1) << "held for 1.5 s";
            EXPECT_FALSE (r.roll.countInActive) << "a repeat never cancels the count-in";
            EXPECT_EQ (r.sink.clicks, tool == RollTool::perform ? 4 : 0);

            r.holdSpace (60);
            r.wait (2500);
            EXPECT_EQ (r.requests(), 2) << "the press after the release";
            EXPECT_EQ (r.localToggles + r.world->spaceForwards, 2) << "nothing went the other way";
            EXPECT_EQ (hangingNotes (r.sink.messages), 0);
        }

    // A quick second press is a press, however soon it follows the release.
    Run quick (false);
    quick.roll.selectTool (RollTool::select);
    quick.holdSpace (40);
    quick.wait (33);
    quick.holdSpace (40);
    EXPECT_EQ (quick.localToggles, 2);

    // A release that went to another window while the roll had lost the keyboard.
    quick.world->spaceDown = true;
    EXPECT_TRUE (quick.roll.keyPressed (space));
    quick.roll.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_TRUE (quick.roll.keyPressed (space)) << "pressed again after the focus came back";
    EXPECT_EQ (quick.localToggles, 4);
}

// A release handled while the keyboard still has Space down: the key repeating (a release and
// a press together, once it has been held past the repeat delay), or a quick second press
// that reached the keyboard before the first release was handled.
TEST (SpaceAndFocus, AReleaseTheKeyboardContradicts)
{
    vt::test::RollFixture f;
    int toggles = 0;
    f.roll.onTransportRequest = [&toggles] (double) { ++toggles; };
    auto& w = *f.world;
    const auto releaseHandled = [&] (bool keyboardShowsSpace) {
        w.spaceDown = false;
        w.spaceStillOnKeyboard = keyboardShowsSpace;
        f.roll.keyStateChanged (false);
        w.spaceStillOnKeyboard = false;
    };

    w.spaceDown = true;
    EXPECT_TRUE (f.roll.keyPressed (space));
    w.nowMs += 100;
    f.roll.keyStateChanged (false); // another key let go while Space stays down
    w.nowMs += 500;
    releaseHandled (true); // the repeat's release...
    w.spaceDown = true;
    EXPECT_TRUE (f.roll.keyPressed (space)); // ...and its press
    EXPECT_EQ (toggles, 1) << "held: one press";
    releaseHandled (false);

    w.nowMs += 1000;
    w.spaceDown = true;
    EXPECT_TRUE (f.roll.keyPressed (space));
    w.nowMs += 60;
    releaseHandled (true); // handled late: the second press is down already
    w.spaceDown = true;
    EXPECT_TRUE (f.roll.keyPressed (space));
    EXPECT_EQ (toggles, 3) << "a quick double tap is two presses";
}

// Under load a release may be handled late, after the next press has gone down on the
// keyboard: the keyboard then shows Space down, as it does while the key repeats. Where the
// keyboard counts its presses (a held key's repeats are none), a press since the hold was
// taken tells the two apart however long the hold lasted: the next press reaches the host,
// the key repeating still does not, and no hold after it is lost.
TEST (SpaceAndFocus, AReleaseHandledAfterTheNextPressEndsTheHold)
{
    const struct
    {
        const char* what;
        bool pressedAgain; // else the key went on repeating
        int forwards;      // Space presses the host got for the two holds
    } cases[] = {
        { "released and pressed again before the release was handled", true, 2 },
        { "the key repeating: its release handled before its press", false, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vt::test::RollFixture f;
        f.roll.selectTool (RollTool::select);
        f.roll.spaceBarDAW = true;
        auto& w = *f.world;
        w.spacePressesOnKeyboard = 0;
        const auto pressOnKeyboard = [&] {
            w.spaceDown = true;
            *w.spacePressesOnKeyboard += 1;
            EXPECT_TRUE (f.roll.keyPressed (space));
        };
        const auto releaseHandledInTime = [&] {
            w.spaceDown = false;
            f.roll.keyStateChanged (false);
        };

        pressOnKeyboard();
        for (int t = 0; t < 1500; t += 40) // held, repeating
        {
            w.nowMs += 40;
            EXPECT_TRUE (f.roll.keyPressed (space));
        }
        ASSERT_EQ (w.spaceForwards, 1);
        w.spaceDown = false;
        w.spaceStillOnKeyboard = true;
        if (c.pressedAgain)
            *w.spacePressesOnKeyboard += 1;
        f.roll.keyStateChanged (false); // handled while the keyboard shows Space down
        w.spaceStillOnKeyboard = false;
        w.spaceDown = true;
        EXPECT_TRUE (f.roll.keyPressed (space)); // the press that follows
        EXPECT_EQ (w.spaceForwards, c.forwards);
        w.nowMs += 800;
        EXPECT_TRUE (f.roll.keyPressed (space)); // repeating
        releaseHandledInTime();
        EXPECT_EQ (w.spaceForwards, c.forwards) << "a hold is one press";
        EXPECT_FALSE (w.countingSpacePresses) << "the keyboard is asked to count only while Space is held";

        w.nowMs += 300;
        pressOnKeyboard(); // the next hold
        EXPECT_EQ (w.spaceForwards, c.forwards + 1) << "the hold after is not lost";
        EXPECT_TRUE (w.countingSpacePresses);
        f.roll.focusLost (juce::Component::focusChangedDirectly);
        EXPECT_FALSE (w.countingSpacePresses) << "losing the keyboard ends the hold and its count";
    }
}

// Losing the focus ends the keyboard's notes, the chord audition and the pointer's audition,
// with all-notes-off on every member channel, also when the queue is full at that moment.
TEST (SpaceAndFocus, FocusLossEndsEverySoundingNote)
{
    for (const bool queueFull : { false, true })
    {
        StampFixture f;
        f.roll.chordFamily = 4;
        f.roll.chordIndex = 6; // six notes
        f.world->spaceDown = true;
        f.roll.keyPressed (shiftSpace);
        ASSERT_EQ (noteOns (f.sink.messages), 6);
        f.roll.keyboardMidiEnabled = true;
        f.roll.keyPressed (juce::KeyPress ('Z', {}, 'z'));
        f.roll.keyPressed (juce::KeyPress ('X', {}, 'x'));
        f.roll.auditionNoteOn (72, 0.0);
        ASSERT_EQ (noteOns (f.sink.messages), 9);

        f.sink.refuseAll = queueFull;
        f.roll.focusLost (juce::Component::focusChangedByMouseClick);
        f.sink.refuseAll = false;
        f.roll.getPreviewOutbox().flush();
        EXPECT_EQ (hangingNotes (f.sink.messages), 0) << (queueFull ? "full queue" : "free queue");
        std::set<int> members;
        for (int ch = 2; ch <= 15; ++ch)
            members.insert (ch);
        const auto cc123 = allNotesOffChannels (f.sink.messages);
        EXPECT_TRUE (std::includes (cc123.begin(), cc123.end(), members.begin(), members.end()));
        EXPECT_FALSE (f.roll.chordPreviewActive);
        EXPECT_TRUE (f.roll.keyboardHeldNotes.empty());
    }
}

// Ctrl in the Pencil shows the Select tool's cursor for as long as it is held.
TEST (SpaceAndFocus, CtrlInThePencilShowsTheSelectCursor)
{
    vt::test::RollFixture f;
    f.roll.selectTool (RollTool::select);
    const auto selectCursor = f.roll.getToolCursor();
    f.roll.selectTool (RollTool::pencil);
    const auto pencilCursor = f.roll.getToolCursor();
    ASSERT_TRUE (selectCursor != pencilCursor);
    f.roll.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (f.roll.getMouseCursor() == selectCursor);
    EXPECT_EQ (f.roll.currentTool, RollTool::pencil);
    f.roll.modifierKeysChanged ({});
    EXPECT_TRUE (f.roll.getMouseCursor() == pencilCursor);
}
