/*
 * Tells whether a note's candidate outline is animating by painting the roll at two fixed clock
 * times and comparing one pixel just above the note. The tests drive the join dialog through the J
 * key and its callbacks, and expect selected notes to pulse only while a join is pending. The last
 * test steps the roll's timer by hand and checks that it runs only as long as there is something
 * to animate.
 */
#include "pianoroll/transforms/TransformsTwoTestSupport.h"

#include "services/SkinManager.h"

#include <gtest/gtest.h>

#include <cmath>

using vt::test::TransformRig;

namespace
{
// Clock times where the pulse is at its brightest and at its faintest.
constexpr std::int64_t brightMs = 262, faintMs = 785;

struct PulseRig : TransformRig
{
    // The base is constructed before these initialisers run, so the roll already exists when the
    // notes are added. The third note stays out of every selection and serves as the control.
    int a = add (64, 0.0, 1.0), b = add (67, 1.0, 1.0), other = add (62, 2.5, 1.0);

    /** Just above a note's row, where the candidate box's outline runs and nothing else draws. */
    juce::Point<int> outlineProbe (int id) const
    {
        const auto n = note (id);
        // Halfway along the note and 3 px above its row: for the first note that is beat 0 + 0.5 *
        // 1 = 0.5.
        return { (int) std::lround (roll.beatToX (n.start + 0.5 * n.len)), (int) std::lround (roll.pitchToY (n.nn) - 3.0f) };
    }

    juce::Image paintAt (std::int64_t ms)
    {
        // The clock is set before painting, so two calls in a row differ only in the time the roll
        // sees.
        world->nowMs = ms;
        return vt::test::paintToImage (roll, roll.getWidth(), roll.getHeight());
    }

    /** Whether the pixel above a note changes between the bright and the faint moment. */
    bool pulses (int id)
    {
        const auto p = outlineProbe (id);
        // Outside the visible grid no outline is drawn, and a "does not pulse" check would pass
        // without testing anything.
        EXPECT_TRUE (roll.visibleGridArea().contains (p.toFloat()));
        return paintAt (brightMs).getPixelAt (p.x, p.y) != paintAt (faintMs).getPixelAt (p.x, p.y);
    }
};
} // namespace

TEST (JoinPulse, TheNotesTheDialogWouldJoinPulseAndTheOthersDoNot)
{
    PulseRig rig;
    rig.select ({ rig.a, rig.b });
    rig.key ('j', true); // opens "Join Settings"
    ASSERT_NE (rig.roll.joinSettingsDialog, nullptr);
    EXPECT_TRUE (rig.pulses (rig.a));
    EXPECT_TRUE (rig.pulses (rig.b));
    EXPECT_FALSE (rig.pulses (rig.other));

    // The bright moment is nearer the accent than the faint one.
    const auto p = rig.outlineProbe (rig.a);
    const auto accent = juce::Colour (SkinManager::getInstance().getAccentColour());
    // Sum of the channel differences with alpha left out; a smaller sum is a colour closer to the
    // accent.
    const auto distance = [&] (juce::Colour c) {
        return std::abs (c.getRed() - accent.getRed()) + std::abs (c.getGreen() - accent.getGreen()) + std::abs (c.getBlue() - accent.getBlue());
    };
    EXPECT_LT (distance (rig.paintAt (brightMs).getPixelAt (p.x, p.y)), distance (rig.paintAt (faintMs).getPixelAt (p.x, p.y)));
}

TEST (JoinPulse, NothingPulsesWhileNoJoinIsPending)
{
    struct Case
    {
        const char* name;
        std::function<void (PulseRig&)> arrange;
    };
    const Case cases[] = {
        { "two notes selected, no dialog", [] (PulseRig& r) { r.select ({ r.a, r.b }); } },
        { "dialog open on one selected note",
          [] (PulseRig& r) {
              r.select ({ r.a });
              r.key ('j', true);
          } },
        { "dialog opened on nothing (its Join disabled), then two notes selected",
          [] (PulseRig& r) {
              r.select ({});
              r.key ('j', true);
              r.select ({ r.a, r.b });
          } },
        { "Done pressed",
          [] (PulseRig& r) {
              r.select ({ r.a, r.b });
              r.key ('j', true);
              vt::test::call (r.roll.joinSettingsDialog->onCancel);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own rig, so no dialog or selection carries over from the one before.
        PulseRig rig;
        c.arrange (rig);
        EXPECT_FALSE (rig.pulses (rig.a));
        EXPECT_FALSE (rig.pulses (rig.b));
    }
}

TEST (JoinPulse, AfterTheDialogsJoinTheJoinedNoteDoesNotPulse)
{
    PulseRig rig;
    rig.select ({ rig.a, rig.b });
    rig.key ('j', true);
    vt::test::call (rig.roll.joinSettingsDialog->onApply);
    // Exactly one id must be left before begin() is dereferenced below; on an empty set that would
    // be undefined.
    ASSERT_EQ (rig.roll.selectedNoteIds.size(), 1u);
    EXPECT_FALSE (rig.pulses (*rig.roll.selectedNoteIds.begin()));
}

TEST (JoinPulse, TheRollsTimerKeepsTickingWhileAJoinWaits)
{
    PulseRig rig;
    rig.select ({ rig.a, rig.b });
    // With the timer stopped first, a running timer further down can only come from the key press
    // or the callbacks.
    rig.roll.stopTimer();
    rig.key ('j', true);
    rig.roll.timerCallback();
    rig.roll.timerCallback();
    EXPECT_TRUE (rig.roll.isTimerRunning()) << "the pulse must keep moving";

    vt::test::call (rig.roll.joinSettingsDialog->onCancel);
    rig.roll.timerCallback();
    EXPECT_FALSE (rig.roll.isTimerRunning()) << "nothing left to animate";
}
