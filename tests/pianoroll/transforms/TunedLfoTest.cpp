// A note tuned under its pitch LFO sounds the tuned pitch with its LFO: every way of tuning it
// (the Tune dialog, Tune Points, the quick tune, Tuning Snap after an edit or a move) generates
// the LFO again around its moved anchors, and one Undo gives the curve and the LFO back.
#include "pianoroll/transforms/TransformsTwoTestSupport.h"

#include "generators/lfo/WaveformShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using vt::test::TransformRig;

namespace
{
constexpr double eOverC = -0.1369; ///< 5-Limit Major moves E 13.7 cents down from a root C

/** E5 held flat, a sine LFO of four cycles and 0.5 semitone between its points at 0.1 and
    0.9, generated as a point drag generates it. */
int addNoteUnderLfo (TransformRig& rig)
{
    NoteData n;
    n.nn = 64;
    n.len = 2.0;
    n.PP = { { 0.0, 0.0 }, { 0.1, 0.0 }, { 0.9, 0.0 }, { 1.0, 0.0 } };
    LfoSegment s;
    s.ai0 = 1;
    s.ai1 = 2;
    s.t0 = 0.1;
    s.t1 = 0.9;
    s.cy = 4.0;
    s.dp = 0.5;
    s.SP = defaultWaveformPoints();
    s.DP = makeFlatEnvelope();
    s.EP = makeFlatEnvelope();
    n.LFO = { s };
    const int id = rig.store.insertNote (n);
    rig.roll.regeneratePitchLfos (id);
    rig.roll.syncFromStore();
    return id;
}

struct Swing
{
    double centre = 0.0, depth = 0.0;
};

/** The sounding pitch between the LFO's ends, as playback evaluates it: its middle and half
    its range. */
Swing swingUnderLfo (const NoteData& n)
{
    double lo = 1e9, hi = -1e9;
    for (int i = 1; i < 400; ++i)
    {
        const double v = n.pitchOffsetAtFraction (0.1 + 0.8 * i / 400.0);
        lo = std::min (lo, v);
        hi = std::max (hi, v);
    }
    return { (lo + hi) / 2.0, (hi - lo) / 2.0 };
}

int indexOfTuning (const TuneDialog& d, const juce::String& name)
{
    for (size_t i = 0; i < d.allTunings.size(); ++i)
        if (d.allTunings[i].name == name)
            return (int) i;
    return -1;
}

/** Picks 5-Limit Major on root C in an open dialog and applies it. */
void applyFromDialog (TransformRig& rig)
{
    ASSERT_NE (rig.roll.tuneDialog, nullptr);
    auto& d = *rig.roll.tuneDialog;
    d.selectedTuning = indexOfTuning (d, "5-Limit Major");
    ASSERT_GE (d.selectedTuning, 0);
    d.autoRoot = false;
    d.rootBox.setSelectedId (1, juce::dontSendNotification); // C
    vt::test::call (d.onApply);
}

/** Tuning Snap on, to 5-Limit Major from C. */
void snapToFiveLimitOnC (TransformRig& rig)
{
    rig.roll.tuningSnapOn = true;
    rig.roll.rebuildTuningList();
    rig.roll.tuningIndex = -1;
    for (size_t i = 0; i < rig.roll.tuningList.size(); ++i)
        if (rig.roll.tuningList[i].name == "5-Limit Major")
            rig.roll.tuningIndex = (int) i;
    ASSERT_GE (rig.roll.tuningIndex, 0);
    rig.roll.tuningLoaded = false;
    rig.roll.scaleRoot = 0;
}

struct Way
{
    const char* what;
    std::function<void (TransformRig&, int)> tune;
};
} // namespace

TEST (TunedLfo, EveryTuningMovesTheLfoOntoTheTunedPitch)
{
    const Way ways[] = {
        { "Apply Tuning",
          [] (TransformRig& rig, int id) {
              rig.select ({ id });
              rig.roll.showTuneDialog();
              applyFromDialog (rig);
          } },
        { "Tune Points",
          [] (TransformRig& rig, int id) {
              rig.roll.selectedPoints = { { id, 0 }, { id, 1 }, { id, 2 }, { id, 3 } };
              rig.roll.showTunePointsDialog();
              applyFromDialog (rig);
          } },
        { "the quick tune",
          [] (TransformRig& rig, int id) {
              rig.roll.hasLastTune = true;
              rig.roll.lastTuneName = "5-Limit Major";
              rig.roll.lastTuneFixedRoot = true;
              rig.roll.lastTuneRoot = 0;
              rig.select ({ id });
              rig.key ('t');
              EXPECT_EQ (rig.roll.tuneDialog, nullptr) << "tuned at once";
          } },
        { "Tuning Snap after an edit",
          [] (TransformRig& rig, int id) {
              snapToFiveLimitOnC (rig);
              rig.store.pushUndoSnapshot(); // the edit's own step, which the snap joins
              rig.roll.applyTuningSnapToNote (id);
          } },
        { "Tuning Snap on a move",
          [] (TransformRig& rig, int id) {
              snapToFiveLimitOnC (rig);
              rig.store.pushUndoSnapshot(); // the move's own step
              rig.roll.moveNotesWithTuningSnap ({ { id, 64, 0.5, 0.0 } });
              EXPECT_DOUBLE_EQ (rig.note (id).start, 0.5);
          } },
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.what);
        TransformRig rig;
        const int id = addNoteUnderLfo (rig);
        rig.add (48, 0.0, 2.0); // C under it: the root for a tuning that looks for one
        const auto before = rig.store.getNotes();
        const auto untuned = swingUnderLfo (rig.note (id));
        ASSERT_NEAR (untuned.centre, 0.0, 0.01);
        ASSERT_GT (untuned.depth, 0.4) << "the LFO was generated";

        way.tune (rig, id);
        const auto tuned = rig.note (id);
        ASSERT_EQ (tuned.PP.size(), 4u);
        EXPECT_NEAR (tuned.PP[1].value, eOverC, 1e-3) << "the anchors are tuned";
        const auto now = swingUnderLfo (tuned);
        EXPECT_NEAR (now.centre, eOverC, 0.01) << "the LFO swings around the tuned pitch";
        EXPECT_NEAR (now.depth, untuned.depth, 0.01) << "as wide as before";
        EXPECT_NEAR (tuned.pitchOffsetAtFraction (0.05), eOverC, 1e-3);

        rig.store.undo();
        EXPECT_EQ (rig.store.getNotes(), before) << "one Undo gives back the curve and its LFO";
    }
}
