/*
 * Checks the marks drawn with a note (point labels, discs, segment highlights and end knobs), and
 * what reveal and live recording do to the note layer. Most tests set state directly on the
 * fixture's roll, paint the layer into a clear image and look at one pixel whose place is worked
 * out from the roll's own geometry. A changed setting shows only in an image painted afterwards.
 * The label text and the knob's value are checked without painting.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "services/SkinManager.h"
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/view/NoteMarks.h"

#include <gtest/gtest.h>

namespace
{
NoteData curved (int id, int pitch, double start, double len, std::vector<PitchPoint> pp)
{
    NoteData n;
    n.id = id;
    n.nn = pitch;
    n.start = start;
    n.len = len;
    n.PP = std::move (pp);
    return n;
}

juce::Image paintLayer (PianoRollEditor& roll)
{
    // The image starts fully transparent, so an alpha of 0 later means that the layer drew nothing
    // there.
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    roll.paintNoteLayer (g);
    return image;
}

/** Where a point of a note lies on screen. */
juce::Point<float> pointAt (const PianoRollEditor& roll, const NoteData& n, double t, double v)
{
    // One semitone is one row, and y grows downwards, so a positive offset is subtracted from the
    // middle of the note's row.
    return { roll.beatToX (n.start) + roll.getPixelsPerBeat() * static_cast<float> (n.len * t),
             roll.pitchToY (n.nn) + roll.getRowHeight() * 0.5f - roll.getRowHeight() * static_cast<float> (v) };
}

juce::Colour at (const juce::Image& img, juce::Point<float> p) { return img.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)); }

// The pill is recognised by being nearly opaque and almost black; the limits leave room for
// blending with what lies below.
bool isLabelPill (juce::Colour c) { return c.getAlpha() > 180 && c.getRed() < 40 && c.getGreen() < 40 && c.getBlue() < 50; }
} // namespace

TEST (NoteMarks, PointLabelsRoundTheRowAndSignTheOffset)
{
    struct Case { int pitch; double value; int row; const char* offset; };
    // The row is the rounded pitch, kept within 0 to 127: 59.5 rounds up to 60, 59.4 down to 59,
    // 129.25 becomes 127 and -3 becomes 0. The text keeps the real offset even where the row was
    // clamped.
    for (const auto c : { Case { 60, 0.0, 60, "+0.0st" }, Case { 60, -0.5, 60, "-0.5st" }, Case { 60, 2.0, 62, "+2.0st" },
                          Case { 60, -0.6, 59, "-0.6st" }, Case { 126, 3.25, 127, "+3.2st" }, Case { 1, -4.0, 0, "-4.0st" } })
    {
        const auto l = vt::roll::pitchPointLabel (c.pitch, c.value);
        EXPECT_EQ (l.pitch, c.row) << c.value;
        EXPECT_EQ (l.offset, juce::String (c.offset)) << c.value;
    }
    EXPECT_EQ (vt::roll::pitchPointLabel (60, std::nan ("")).offset, "+0.0st") << "a broken value reads as no bend";
}

TEST (NoteMarks, LabelsShowForHighlightedPointsWhileFewerThanThreeAreSelected)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    const auto n = curved (1, 60, 2.0, 8.0, { { 0.0, 0.0 }, { 0.3, 2.0 }, { 0.6, 0.0 }, { 1.0, -1.0 } });
    roll.setRollNotes ({ n });
    roll.activeNoteId = -1;
    const float r = roll.pitchPointSize / 2;
    // The label sits above the disc, so the probe goes up by the disc's radius and 8 px more.
    const auto underLabel = [&] (double t, double v) { return pointAt (roll, n, t, v).translated (0.0f, -r - 8.0f); };

    // Each entry is a note id followed by the index of a point in that note's PP.
    roll.selectedPoints = { { 1, 1 } };
    auto img = paintLayer (roll);
    EXPECT_TRUE (isLabelPill (at (img, underLabel (0.3, 2.0))));
    EXPECT_FALSE (isLabelPill (at (img, underLabel (0.6, 0.0)))) << "a point that is not highlighted has no label";

    roll.selectedPoints = { { 1, 1 }, { 1, 2 }, { 1, 3 } };
    img = paintLayer (roll);
    EXPECT_FALSE (isLabelPill (at (img, underLabel (0.3, 2.0)))) << "three selected points show no labels";

    roll.selectedPoints.clear();
    roll.activeNoteId = 1;
    // A drag names its point through the active note and draggedPointIndex, so the selection can
    // stay empty here.
    roll.draggingPitchPoint = true;
    roll.draggedPointIndex = 2;
    img = paintLayer (roll);
    EXPECT_TRUE (isLabelPill (at (img, underLabel (0.6, 0.0)))) << "a dragged point is labelled without being selected";

    // Hiding the points wins over the drag that is still set.
    roll.hidePoints = true;
    img = paintLayer (roll);
    EXPECT_FALSE (isLabelPill (at (img, underLabel (0.6, 0.0))));
}

TEST (NoteMarks, PointDiscsFollowTheSizeAndHidePoints)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    // Clean view keeps the note's own label out of the pixels compared below.
    roll.cleanView = true;
    const auto n = curved (1, 60, 2.0, 8.0, { { 0.0, 0.0 }, { 0.5, 3.0 }, { 1.0, 3.0 } });
    roll.setRollNotes ({ n });
    roll.activeNoteId = -1;
    // Just above the point's centre: off the thin ribbon, inside the disc.
    const auto probe = pointAt (roll, n, 0.5, 3.0).translated (0.0f, -roll.pitchPointSize * 0.3f);
    const auto withPoints = paintLayer (roll);
    roll.hidePoints = true;
    const auto without = paintLayer (roll);
    EXPECT_NE (at (withPoints, probe), at (without, probe));
    roll.hidePoints = false;
    roll.pitchPointSize = 0.5f;
    // The probe was placed with the earlier size, so this reads the same pixel as before.
    EXPECT_EQ (at (paintLayer (roll), probe), at (without, probe)) << "a size of 0.5 or less draws no discs";
}

TEST (NoteMarks, NeighbouringSelectedPointsHighlightTheirSegment)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    roll.cleanView = true;
    const auto n = curved (1, 60, 2.0, 8.0, { { 0.0, 0.0 }, { 0.25, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    roll.setRollNotes ({ n });
    roll.activeNoteId = -1;
    // Inside the band (0.35 rows from the curve) but outside the ribbon body (0.175 rows).
    const auto probe = pointAt (roll, n, 0.125, 0.0).translated (0.0f, -roll.getRowHeight() * 0.3f);
    // Both selections hold three points, enough to suppress the labels, so only the band can
    // differ. Here points 0 and 1 are neighbours and the probe at t 0.125 lies midway between
    // them.
    roll.selectedPoints = { { 1, 0 }, { 1, 1 }, { 1, 2 } };
    const auto lit = at (paintLayer (roll), probe);
    // Point 1 is missing, so the stretch from 0 to 0.25 stays dark although 2 and 3 are still
    // neighbours.
    roll.selectedPoints = { { 1, 0 }, { 1, 2 }, { 1, 3 } };
    const auto dark = at (paintLayer (roll), probe);
    EXPECT_GT (lit.getAlpha(), dark.getAlpha());
    roll.selectedPoints = { { 1, 0 }, { 1, 1 }, { 1, 2 } };
    roll.hidePoints = true;
    EXPECT_EQ (at (paintLayer (roll), probe), dark);
}

TEST (NoteMarks, EndKnobsNeedAnActiveNoteAndACurve)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    const auto n = curved (1, 60, 2.0, 4.0, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    const float rowH = roll.getRowHeight();
    // The knob is drawn on a 32-unit square scaled to the row, at most 20 px large; s turns those
    // units into pixels.
    const float a = std::min (rowH - 2.0f, 20.0f), s = a / 32.0f;
    // Beat 6 is the note's end, 2 + 4, and the knob stands 6 px to its right.
    const float boxX = roll.beatToX (6.0) + 6.0f;
    // The curve ends at 2.0, so the knob is raised two rows from the row's middle and then centred
    // on that height.
    const float boxY = roll.pitchToY (60) + rowH * 0.5f - rowH * 2.0f - a / 2;
    const juce::Point<float> inside (boxX + 17.5f * s, boxY + 15.0f * s); // between the notch and the tip
    // Every call paints again, so it sees the state as it is at that moment.
    const auto knobAlpha = [&] { return at (paintLayer (roll), inside).getAlpha(); };

    roll.setRollNotes ({ n });
    roll.activeNoteId = 1;
    const int idle = knobAlpha();
    EXPECT_GT (idle, 60);
    roll.endKnobHovered = true;
    EXPECT_GT (knobAlpha(), idle) << "the hovered knob is drawn at full strength";
    roll.endKnobHovered = false;

    roll.activeNoteId = -1;
    // Selecting the note is not enough; the knob follows the active note.
    roll.selectedNoteIds = { 1 };
    EXPECT_EQ (knobAlpha(), 0) << "no active note, no knobs";

    roll.activeNoteId = 1;
    roll.editRollNotes ([] (auto& notes) { notes[0].PP.clear(); });
    // Without a bend the two-row lift is gone, so a knob would be on the note's own row.
    const float flatY = roll.pitchToY (60) + rowH * 0.5f - a / 2;
    EXPECT_EQ (at (paintLayer (roll), { boxX + 17.5f * s, flatY + 15.0f * s }).getAlpha(), 0) << "a straight note has no knob";
    // PP stays empty here: points generated by an LFO count as a curve too, even when they are
    // flat.
    roll.editRollNotes ([] (auto& notes) {
        notes[0].LFO.resize (1);
        auto& lfo = notes[0].LFO[0];
        lfo.t0 = 0.0;
        lfo.t1 = 1.0;
        lfo.GP = { { 0.0, 0.0 }, { 1.0, 0.0 } };
    });
    EXPECT_GT (at (paintLayer (roll), { boxX + 17.5f * s, flatY + 15.0f * s }).getAlpha(), 60) << "generated points give it one, on the row";
}

TEST (NoteMarks, EndKnobFollowsTheCurveFromItsOrigin)
{
    auto n = curved (1, 60, 2.0, 4.0, { { 0.0, 0.0 }, { 1.0, 4.0 } });
    EXPECT_DOUBLE_EQ (vt::roll::endKnobValue (n), 4.0);
    // The curve keeps the note's length of 4 beats but begins at beat 4. The end at beat 6 is (6 -
    // 4) / 4 = 0.5 of the way, and half of 4.0 is 2.0.
    n.curveOrigin = 4.0; // the curve starts half way: the note's end is at t 0.5 of it
    EXPECT_DOUBLE_EQ (vt::roll::endKnobValue (n), 2.0);
    // A length this close to zero cannot be divided by usefully; the value is then 0.
    n.len = 0.00001;
    EXPECT_DOUBLE_EQ (vt::roll::endKnobValue (n), 0.0);
}

TEST (NoteMarks, RevealShowsNotesOnlyLeftOfThePlayingPlayhead)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    NoteData n;
    n.id = 1;
    n.nn = 60;
    n.start = 1.0;
    n.len = 8.0;
    roll.setRollNotes ({ n });
    // Beat 7 is inside the note, which runs from 1 to 9, but right of the playhead at 3.
    const juce::Point<float> late (roll.beatToX (7.0), roll.pitchToY (60) + roll.getRowHeight() * 0.5f);
    roll.revealOn = true;
    roll.playheadBeat = 3.0;
    EXPECT_GT (at (paintLayer (roll), late).getAlpha(), 200) << "stopped: reveal has no effect";
    roll.isPlaying = true;
    EXPECT_EQ (at (paintLayer (roll), late).getAlpha(), 0);
    // A negative playhead switches reveal off, or the whole note would vanish.
    roll.playheadBeat = -1.0;
    EXPECT_GT (at (paintLayer (roll), late).getAlpha(), 200);
}

TEST (NoteMarks, LiveRecordingShowsPublishedSlotsWhileArmed)
{
    // Declared before the fixture so that it is destroyed after the roll attached to it.
    VeltrancioAudioProcessor p;
    vt::test::RollFixture f;
    f.roll.attachProcessor (p);
    auto& slot = p.liveRecordingView.slots[3];
    slot.active = true;
    slot.note = 60;
    slot.startBeat = 2.0;
    slot.currentBeat = 4.0;
    slot.pitchCount = 200; // more than the pairs hold: clamped, never read past them
    const juce::Point<float> body (f.roll.beatToX (3.0), f.roll.pitchToY (60) + f.roll.getRowHeight() * 0.5f);

    p.recordingState.armed = true;
    EXPECT_EQ (at (paintLayer (f.roll), body).getAlpha(), 0) << "nothing published yet";
    // Filling the slot is not enough: the roll shows it once it has been published, and only while
    // recording is armed.
    p.liveRecordingView.publish (3);
    EXPECT_GT (at (paintLayer (f.roll), body).getAlpha(), 60);
    p.recordingState.armed = false;
    EXPECT_EQ (at (paintLayer (f.roll), body).getAlpha(), 0);

    p.recordingState.armed = true;
    slot.currentBeat = 2.005; // under 0.01 beat
    p.liveRecordingView.publish (3);
    EXPECT_EQ (at (paintLayer (f.roll), body).getAlpha(), 0);
}
