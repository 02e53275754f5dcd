/*
 * Checks the round trip between the generator settings kept in the processor and those of the open
 * roll. Opening the editor copies them in, with out-of-range values replaced, and a later tick
 * copies the roll's values back. One quick ramp in between shows that the copied time and depth
 * shape a real curve.
 */
#include "OpenEditor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>

TEST (GeneratorMemory, TheEditorCopiesTheKeptSettingsInClampedAndBackEveryTick)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    p.uiRampT = 0.0;      // below the ramp's shortest time
    p.uiRampD = 12.0;
    p.uiRampEnd = true;
    p.uiStrumAmt = 9.0;   // beyond the strum's range
    p.uiStrumDir = 2;
    p.joinLen = 0.75;
    vt::test::OpenEditor w (p);
    auto& roll = w.roll();
    EXPECT_DOUBLE_EQ (roll.lastRamp.time, 0.0625) << "a state with time 0 quick-ramps with 1/16 beat";
    EXPECT_DOUBLE_EQ (roll.lastRamp.depth, 12.0);
    EXPECT_TRUE (roll.lastRamp.fromEnd);
    EXPECT_DOUBLE_EQ (roll.lastStrum.amount, 2.0);
    EXPECT_EQ (roll.lastStrum.direction, 2);
    EXPECT_DOUBLE_EQ (roll.joinSettings.transitionLength, 0.75);

    // The quick ramp then rises over the first 1/16 beat of a one-beat note.
    const int id = p.sketchStore.addNote (60, 0.0, 1.0);
    // The note went straight into the store, so the roll is synced before its id is selected.
    roll.syncFromStore();
    roll.selectedNoteIds = { id };
    roll.lastRamp.fromEnd = false;
    ASSERT_TRUE (roll.quickRamp());
    const auto curve = p.sketchStore.findNote (id)->PP;
    ASSERT_GE (curve.size(), 2u);
    EXPECT_DOUBLE_EQ (curve[1].t, 0.0625);
    EXPECT_DOUBLE_EQ (curve[0].value, -6.0) << "half of the state's depth of 12";
    roll.lastRamp.fromEnd = true;

    roll.lastRamp.depth = 3.0;
    roll.lastRamp.extendMidi = true;
    w.e().tick();
    EXPECT_DOUBLE_EQ (p.uiRampD, 3.0) << "every tick copies them back";
    EXPECT_TRUE (p.uiRampExt);

    // A restored state reaches the open roll on the next tick.
    p.uiRampT = std::numeric_limits<double>::quiet_NaN();
    p.joinLen = 99.0;
    // Without this flag the tick would write the roll's values over the two set above, as the
    // earlier tick did with uiRampD.
    p.stateRestored = true;
    w.e().tick();
    EXPECT_DOUBLE_EQ (roll.lastRamp.time, 0.25) << "not a number: the default";
    EXPECT_DOUBLE_EQ (roll.joinSettings.transitionLength, 4.0);
    EXPECT_DOUBLE_EQ (p.uiRampT, 0.25);
}
