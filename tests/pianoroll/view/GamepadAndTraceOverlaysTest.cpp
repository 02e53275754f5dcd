/*
 * Paints single overlay layers of the roll into empty images and judges them by which pixels got
 * any alpha. Each test sets the roll's public state, paints one layer, then changes one condition
 * and paints again, so a difference between two pictures belongs to that condition. Probe
 * positions come from the roll's own beat and pitch mapping.
 */
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/view/GamepadOverlays.h"

#include <gtest/gtest.h>

namespace
{
// The image starts fully transparent and only the given painter runs, so a pixel with alpha above
// 0 was drawn by that painter and not by a background.
juce::Image paintWith (PianoRollEditor& roll, void (PianoRollEditor::*painter) (juce::Graphics&))
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    (roll.*painter) (g);
    return image;
}

// getPixelAt gives transparent black outside the image, so a probe off the edge reads 0, the same
// as unpainted.
int alphaAt (const juce::Image& img, float x, float y) { return img.getPixelAt (juce::roundToInt (x), juce::roundToInt (y)).getAlpha(); }

bool anyPixelIn (const juce::Image& img, juce::Rectangle<int> r)
{
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (img.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}
} // namespace

TEST (GamepadOverlays, ModeLabels)
{
    EXPECT_EQ (vt::roll::gamepadModeLabel (0), "");
    // The backslash splits what would be the trigraph for a closing square bracket; a compiler
    // with trigraphs on would otherwise change the text.
    EXPECT_EQ (vt::roll::gamepadModeLabel (1), "LENGTH  (D-pad ?\?)");
    EXPECT_EQ (vt::roll::gamepadModeLabel (2), "MOVE  (D-pad)");
}

TEST (GamepadOverlays, CursorLabelAndBoxFollowTheControllerState)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    roll.gamepadCursor.beat = 4.0;
    roll.gamepadCursor.pitch = 60.0;
    roll.gamepadCursor.pitchIndex = 60;
    const float x = roll.beatToX (4.0), top = roll.pitchToY (60), rh = roll.getRowHeight();
    // Set before gamepadActive, so the first picture shows that an active cursor alone draws
    // nothing.
    roll.gamepadCursor.active = true;
    EXPECT_FALSE (anyPixelIn (paintWith (roll, &PianoRollEditor::paintGamepadCursor), roll.getLocalBounds())) << "controller off";
    roll.gamepadActive = true;
    auto img = paintWith (roll, &PianoRollEditor::paintGamepadCursor);
    EXPECT_GT (alphaAt (img, x, top + rh * 0.5f), 0);
    const juce::Rectangle<int> labelBand ((int) x - 4, (int) (top + rh + 14), 8, 10);
    EXPECT_FALSE (anyPixelIn (img, labelBand)) << "mode 0 has no label";
    roll.gamepadGrabMode = 2;
    EXPECT_TRUE (anyPixelIn (paintWith (roll, &PianoRollEditor::paintGamepadCursor), labelBand));
    // Back to mode 0, so the mode label adds no pixels to the box checks below.
    roll.gamepadGrabMode = 0;

    // A box from beat 1, pitch 64 to the cursor; the count label stands 18 px above it.
    roll.gamepadMarqueeActive = true;
    roll.gamepadMarqueeBeat = 1.0;
    roll.gamepadMarqueePitch = 64;
    const float boxTop = roll.pitchToY (64), boxMidX = (roll.beatToX (1.0) + x) / 2;
    img = paintWith (roll, &PianoRollEditor::paintGamepadCursor);
    EXPECT_GT (alphaAt (img, boxMidX, (boxTop + top) / 2), 0) << "the box is filled";
    // Runs from 16 to about 4 px above the box, which keeps the box's own edge out of the count.
    const juce::Rectangle<int> countBand ((int) boxMidX - 3, (int) boxTop - 16, 6, 12);
    EXPECT_FALSE (anyPixelIn (img, countBand)) << "no selection, no count";
    roll.selectedNoteIds = { 3, 4 };
    EXPECT_TRUE (anyPixelIn (paintWith (roll, &PianoRollEditor::paintGamepadCursor), countBand));
}

TEST (AudioTraceCandidates, DrawnWhileTracingAndSkippedBelowOnePixel)
{
    vt::test::RollFixture f;
    auto& roll = f.roll;
    ScannedNoteEvent e;
    e.noteNumber = 60;
    e.startBeat = 2.0;
    e.lengthBeats = 4.0;
    e.points = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 2.0) };
    e.pointHasHandles = { false, true };
    e.points[0].hox = 0.3;
    e.points[1].hix = -0.3;
    roll.audioTraceCandidates = { e };
    // The curve starts on the row centre at the candidate's start.
    const float x0 = roll.beatToX (2.0), yc = roll.pitchToY (60) + roll.getRowHeight() * 0.5f;
    EXPECT_EQ (alphaAt (paintWith (roll, &PianoRollEditor::paintStrokePreview), x0 + 1, yc), 0) << "no trace under way";
    roll.audioTraceActive = true;
    EXPECT_GT (alphaAt (paintWith (roll, &PianoRollEditor::paintStrokePreview), x0 + 1, yc), 100);

    // Half a pixel wide at the current zoom: at 20 px per beat this is 0.025 beats. Tracing stays
    // on, so the width alone decides.
    roll.audioTraceCandidates[0].lengthBeats = 0.5 / roll.getPixelsPerBeat();
    EXPECT_FALSE (anyPixelIn (paintWith (roll, &PianoRollEditor::paintStrokePreview), roll.getLocalBounds()))
        << "a candidate under one pixel wide is not drawn";
}
