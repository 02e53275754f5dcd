/*
 * Checks the key column at the left of the roll by comparing pixels of painted images, and checks
 * the ratio names of tuning rows through plain function calls. The helpers of the fixture read
 * either a row's whole label area or a single key pixel. An image shows the roll's fields as they
 * were when it was painted, so the tests change fields and paint again to see the effect.
 */
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/panels/JustRatios.h"

#include <gtest/gtest.h>

namespace
{
struct KeyboardFixture : vt::test::RollFixture
{
    KeyboardFixture() { roll.helpOverlayOpen = false; }

    juce::Image paint() { return vt::test::paintToImage (roll, 1000, 650); }

    /** Pixels of a row's label area that differ from the key colour at its left edge. */
    int labelInk (const juce::Image& image, int pitch) const
    {
        // One pixel is left off at the top and bottom, so that row borders do not count as ink.
        // The key colour is taken at x = 1, left of the label area that starts at x = 4.
        const int y0 = static_cast<int> (roll.pitchToY (pitch)) + 1;
        const int y1 = static_cast<int> (roll.pitchToY (pitch) + roll.getRowHeight()) - 1;
        const auto key = image.getPixelAt (1, (y0 + y1) / 2);
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 4; x < roll.keyboardWidth - 4; ++x)
                ink += image.getPixelAt (x, y) != key ? 1 : 0;
        return ink;
    }

    juce::Colour key (const juce::Image& image, int pitch) const
    {
        return image.getPixelAt (2, static_cast<int> (roll.pitchToY (pitch) + roll.getRowHeight() * 0.5f));
    }
};
} // namespace

TEST (KeyboardStrip, ShortRowsLabelOnlyCAndCustomRows)
{
    KeyboardFixture f;
    auto image = f.paint();
    ASSERT_GE (f.roll.getRowHeight(), 14.0f);
    EXPECT_GT (f.labelInk (image, 62), 0) << "every row is labelled from 14 px on";

    // Below 14 px only C (60) and the row with a custom name (64) keep their labels, while D (62),
    // labelled a moment ago, loses its own.
    f.roll.zoomY = 2.0f; // rows of about 8.6 px
    f.roll.scrollY = 40.0f;
    f.roll.customNoteSettings[64] = { "Snare", false, 0 };
    image = f.paint();
    ASSERT_LT (f.roll.getRowHeight(), 14.0f);
    EXPECT_EQ (f.labelInk (image, 62), 0);
    EXPECT_GT (f.labelInk (image, 60), 0);
    EXPECT_GT (f.labelInk (image, 64), 0);
}

TEST (KeyboardStrip, KeysLightUnderThePlayheadButNeverForGhosts)
{
    KeyboardFixture f;
    f.store.addNote (60, 0.0, 4.0);
    const int ghost = f.store.addNote (64, 0.0, 4.0);
    f.store.setGhosted (ghost, true);
    const auto stopped = f.paint();

    f.roll.isPlaying = true;
    f.roll.playheadBeat = 1.0;
    // Beat 1 lies inside both notes, which run from 0 to 4, so only the ghost flag can explain why
    // key 64 stays unlit.
    const auto playing = f.paint();
    EXPECT_NE (f.key (playing, 60), f.key (stopped, 60));
    EXPECT_EQ (f.key (playing, 64), f.key (stopped, 64));

    f.roll.playheadBeat = 5.0;
    EXPECT_EQ (f.key (f.paint(), 60), f.key (stopped, 60)) << "past the note's end";
}

TEST (KeyboardStrip, TuningLabelsCountFromTheReferenceNote)
{
    // The top of the octave is not folded onto 1/1: 1195 is 107 cents from 15/8 and names nothing.
    const std::pair<double, const char*> ratios[] = { { 700.0, "3/2" },  { 386.0, "5/4" }, { 5.0, "1/1" },   { 1200.0, "1/1" },
                                                      { -100.0, "15/8" }, { 1900.0, "3/2" }, { 20.0, "" },     { 600.0, "" },
                                                      { 1195.0, "" },    { 15.0, "1/1" },  { 50.0, "" } };
    // Whole octaves are folded away first: 1900 becomes 700, and -100 becomes 1100, about 12 cents
    // from 15/8. A distance of 15 cents still earns a name, 20 does not.
    for (const auto& [cents, name] : ratios)
        EXPECT_EQ (vt::roll::getJustRatioName (cents), name) << cents;

    KeyboardFixture f;
    EXPECT_EQ (f.roll.tuningReferencePitchClass(), 0);
    const int a = f.store.addNote (62, 0.0, 1.0);
    const int b = f.store.addNote (57, 1.0, 1.0);
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { a, b };
    // Nothing is active yet, so the lower of the two selected notes decides: 57 % 12 = 9.
    EXPECT_EQ (f.roll.tuningReferencePitchClass(), 9) << "the lowest selected note";
    f.roll.activeNoteId = a;
    // The active note goes before the lowest selected one: 62 % 12 = 2.
    EXPECT_EQ (f.roll.tuningReferencePitchClass(), 2);

    // A row's step counts up from the reference note at the tuning's own interval: G# over D,
    // tuned 48.682 cents flat of the tritone, is the 11/8 of "G#5  11/8".
    std::vector<double> offsets (12, 0.0);
    // Row 68 over pitch class 2 is 66 semitones, and 66 % 12 is step 6: 600 - 48.682 = 551.318
    // cents, which is 11/8.
    offsets[6] = -48.682;
    EXPECT_EQ (f.roll.getRowName (68) + "  " + vt::roll::rowRatioName (68, 2, 12, offsets), "G#5  11/8");
    EXPECT_EQ (vt::roll::rowRatioName (69, 2, 12, offsets), "3/2") << "A over D: 700 cents";
    EXPECT_EQ (vt::roll::rowRatioName (56, 2, 12, offsets), "11/8") << "an octave lower, the same step";
    EXPECT_EQ (vt::roll::rowRatioName (68, 2, 12, {}), "") << "a tuning without offsets names no ratios";
    EXPECT_EQ (vt::roll::rowRatioName (68, 2, 0, offsets), "");
    // With 24 steps to the octave, 66 % 24 = 18 lies past the 12 offsets, so the lookup has to
    // check the size of the list.
    EXPECT_EQ (vt::roll::rowRatioName (68, 2, 24, offsets), "") << "step 18 has no offset: 900 cents is near nothing";

    // A tuning without steps draws no ratio labels and divides by nothing.
    f.roll.tuningSnapOn = true;
    f.roll.tuningLoaded = true;
    f.roll.currentTuning.numIntervals = 0;
    // No expectation follows; the paint only has to return.
    f.paint();
}
