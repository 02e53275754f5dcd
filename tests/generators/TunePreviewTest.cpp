#include "generators/BuiltInTunings.h"
#include "generators/TunePreview.h"

#include <gtest/gtest.h>

namespace
{
NoteData note (int pitch, double start, double len, int id)
{
    NoteData n;
    n.nn = pitch;
    n.start = start;
    n.len = len;
    n.id = id;
    return n;
}

const juce::String rule = juce::String::fromUTF8 ("\xe2\x94\x80\xe2\x94\x80");
const juce::String cent = juce::String::fromUTF8 ("\xc2\xa2");
} // namespace

TEST (TunePreview, RowsSayHowFarEachNoteMoves)
{
    const auto fiveLimit = getBuiltInTunings()[0];
    EXPECT_EQ (vt::tune::rowText (fiveLimit, 64, 0, 440.0), "E5   -13.7" + cent + "  (flatter)");
    EXPECT_EQ (vt::tune::rowText (fiveLimit, 60, 0, 440.0), "C5   no change");
    EXPECT_EQ (vt::tune::rowText (fiveLimit, 62, 0, 440.0), "D5   +3.9" + cent + "  (sharper)");
    // The reference shift applies to every key.
    EXPECT_EQ (vt::tune::rowText (fiveLimit, 60, 0, 432.0).upToFirstOccurrenceOf (cent, false, false), "C5   -31.8");
}

TEST (TunePreview, AutoRootGroupsClustersOrBeats)
{
    const auto fiveLimit = getBuiltInTunings()[0];
    const std::vector<NoteData> apart = { note (60, 0, 1, 1), note (69, 2, 1, 2) };
    EXPECT_EQ (vt::tune::previewText (fiveLimit, apart, true, 0, 440.0),
               rule + " Beat 0.0-1.0: Root C " + rule + "\nC5   no change\n" + rule + " Beat 2.0-3.0: Root A " + rule
                   + "\nA5   no change\n");

    // One note, a fixed root or a tuning that ignores the root: the plain list. A lone note
    // under Auto is its own chord's root, whatever the combo holds, as Apply tunes it.
    EXPECT_EQ (vt::tune::previewText (fiveLimit, { note (64, 0, 1, 1) }, true, 0, 440.0), "E5   no change\n");
    EXPECT_EQ (vt::tune::previewText (fiveLimit, { note (64, 0, 1, 1) }, false, 0, 440.0),
               "E5   -13.7" + cent + "  (flatter)\n");
    EXPECT_EQ (vt::tune::previewText (fiveLimit, apart, false, 0, 440.0),
               "C5   no change\nA5   -15.6" + cent + "  (flatter)\n");

    // With pitch points every point is an event with the root sounding at its beat.
    auto bent = apart;
    bent[0].PP = { PitchPoint (0, 0), PitchPoint (1, 4) };
    const auto text = vt::tune::previewText (fiveLimit, bent, true, 0, 440.0);
    // At beat 1 the bent note sounds E, the lowest pitch, so E is the root there.
    EXPECT_EQ (text, rule + " Beat 0.0: Root C " + rule + "\nC5   no change\n" + rule + " Beat 1.0: Root E " + rule
                         + "\nE5   no change\n" + rule + " Beat 2.0: Root A " + rule + "\nA5   no change\n");
}

TEST (TunePreview, PointRowsSayHowFarApplyMovesThem)
{
    const auto fiveLimit = getBuiltInTunings()[0];
    auto d = note (62, 0, 1, 1);
    // A vibrato's peaks go to D's tuned pitch, 3.9 cents over D from C; a point already there stays.
    const double tunedD = fiveLimit.centsFor (62, 0, 440.0) / 100.0;
    d.PP = { PitchPoint (0, 0), PitchPoint (0.5, 0.4), PitchPoint (0.75, tunedD), PitchPoint (1, -0.3) };
    EXPECT_EQ (vt::tune::previewText (fiveLimit, { d }, false, 0, 440.0),
               "D5   +3.9" + cent + "  (sharper)\nD5   -36.1" + cent + "  (flatter)\nD5   no change\nD5   +33.9" + cent
                   + "  (sharper)\n");
}

TEST (TunePreview, ReferenceIsClamped)
{
    EXPECT_EQ (vt::tune::clampReference ("432"), 432.0);
    EXPECT_EQ (vt::tune::clampReference ("1000"), 600.0);
    EXPECT_EQ (vt::tune::clampReference (""), 200.0);
    EXPECT_EQ (vt::tune::clampReference ("44.0.1"), 200.0);
}
