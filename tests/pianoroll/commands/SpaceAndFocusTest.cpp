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
