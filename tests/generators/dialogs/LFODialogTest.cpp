/*
 * Drives an LFO dialog through its controls and checks the points it previews, its labels and the
 * files it reads and writes. The fixture plays the host: file prompts are answered at once with
 * `answer`, warnings are collected, and each onPreview result is appended to `previews`. Controls
 * are changed with synchronous notifications, so a test can inspect the latest preview straight
 * away; the opening test instead waits for the sliders' queued reports. Preset files go to a
 * temporary folder that has to be set before the dialog is built.
 */
#include "generators/dialogs/LFODialog.h"
#include "generators/lfo/LfoBuiltInPresets.h"
#include "generators/lfo/WaveformShapes.h"
#include "../MouseEvents.h"
#include "../TempAppData.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vt::test;

namespace
{
struct LfoDialogFixture : ::testing::Test
{
    TempAppData dir;
    juce::File presets = dir.root.getChildFile ("docs/LFO Presets");
    std::vector<std::vector<PitchPoint>> previews;
    FileDialogRequest lastRequest;
    // The file the stubbed chooser hands back. Left as an empty File, it acts as a cancelled
    // prompt.
    juce::File answer;
    juce::StringArray warnings;
    std::unique_ptr<LFODialog> dialog;

    void SetUp() override
    {
        // Comes before the dialog is constructed, so that the presets it lists and saves stay in
        // the temporary folder.
        vt::lfo::setPresetsFolderOverride (presets);
        DialogServices s;
        // Calls `done` before returning, so a save, export or import has finished by the time the
        // button click returns to the test.
        s.chooseFile = [this] (const FileDialogRequest& r, std::function<void (const juce::File&)> done) {
            lastRequest = r;
            done (answer);
        };
        s.warn = [this] (const juce::String&, const juce::String& m) { warnings.add (m); };
        dialog = std::make_unique<LFODialog> (GeneratorLook {}, s);
        dialog->setSize (480, 570);
        dialog->onPreview = [this] (std::vector<PitchPoint> p) { previews.push_back (std::move (p)); };
    }

    void TearDown() override
    {
        // The dialog goes first, while the override still points to the temporary folder. Clearing
        // the override afterwards keeps later tests in the process from inheriting it.
        dialog.reset();
        vt::lfo::setPresetsFolderOverride ({});
    }

    // Needs at least one recorded preview, as back() on an empty vector is undefined.
    const std::vector<PitchPoint>& lastPreview() const { return previews.back(); }
};

// Files keep 15 decimals; single-precision shape constants come back within that.
void expectSameShape (const std::vector<PitchPoint>& a, const std::vector<PitchPoint>& b)
{
    // Stops before b could be indexed past its end. ASSERT returns from this helper only, so the
    // calling test carries on.
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Rounding to 15 decimals shifts a value by at most 5e-16, well inside the 1e-14 allowed.
        EXPECT_NEAR (a[i].t, b[i].t, 1e-14) << i;
        EXPECT_NEAR (a[i].value, b[i].value, 1e-14) << i;
    }
}
} // namespace

TEST_F (LfoDialogFixture, OpensWithTheSineAndFourCycles)
{
    // ComboBox gives id 0 when nothing is selected, so the prompt text shows although the sine is
    // already loaded.
    EXPECT_EQ (dialog->presetBox.getSelectedId(), 0);
    EXPECT_EQ (dialog->presetBox.getTextWhenNothingSelected(), "Presets...");
    EXPECT_EQ (dialog->presetBox.getNumItems(), 11);
    EXPECT_TRUE (dialog->shapeButtons[0].selected);
    EXPECT_FALSE (dialog->shapeButtons[1].selected);
    EXPECT_EQ (dialog->shapeCanvas.points, defaultWaveformPoints());
    EXPECT_TRUE (dialog->shapeCanvas.tiedEndpoints);
    EXPECT_EQ (dialog->shapeCanvas.gridRows, 4);
    EXPECT_EQ (dialog->getCycles(), 4.0);
    EXPECT_EQ (dialog->depthValueLabel.getText(), "2.0");
    EXPECT_EQ (dialog->depthCanvas.points, makeFlatEnvelope());
    EXPECT_EQ (dialog->speedCanvas.points, makeFlatEnvelope());
    // The sliders report once each when the message loop runs.
    ASSERT_TRUE (runUntil ([this] { return previews.size() >= 2; }));
    EXPECT_EQ (dialog->cyclesValueLabel.getText(), "4.0");
    // Four cycles of four points each, plus the starting point: 1 + 4 * 4 = 17.
    EXPECT_EQ (lastPreview().size(), 17u);
}

TEST_F (LfoDialogFixture, LaysOutItsRowsAtTheDefaultSize)
{
    EXPECT_EQ (dialog->scaledWidth(), 480);
    EXPECT_EQ (dialog->scaledHeight(), 570);
    // The canvases keep a 10 px margin on both sides: 480 - 2 * 10 = 460.
    EXPECT_EQ (dialog->shapeCanvas.getBounds(), juce::Rectangle<int> (10, 100, 460, 119));
    EXPECT_EQ (dialog->speedCanvas.getBounds(), juce::Rectangle<int> (10, 295, 460, 82));
    EXPECT_EQ (dialog->depthCanvas.getBounds(), juce::Rectangle<int> (10, 433, 460, 82));
    EXPECT_EQ (dialog->separatorRows, (std::array<int, 3> { 245, 383, 521 }));
    EXPECT_EQ (dialog->applyButton.getBounds(), juce::Rectangle<int> (90, 529, 96, 34));
    // The step is the 96 px button width plus a 6 px gap: 90, 192, 294.
    EXPECT_EQ (dialog->bakeButton.getX(), 192);
    EXPECT_EQ (dialog->cancelButton.getX(), 294);

    const auto image = paintToImage (*dialog, 480, 570);
    EXPECT_GT (image.getPixelAt (240, 5).getAlpha(), 200);
}

TEST_F (LfoDialogFixture, ControlsReshapeThePreview)
{
    // Squeezes the curve between times 0.25 and 0.75. Point 1 is the first crest of the sine, 1
    // times the default depth of 2.
    dialog->setEndpoints (0.25, 0.0, 0.75, 0.0);
    EXPECT_NEAR (lastPreview().front().t, 0.25, 1e-12);
    EXPECT_NEAR (lastPreview().back().t, 0.75, 1e-12);
    EXPECT_NEAR (lastPreview()[1].value, 2.0, 1e-9);

    dialog->depthSlider.setValue (5.0, juce::sendNotificationSync);
    EXPECT_NEAR (lastPreview()[1].value, 5.0, 1e-9);
    EXPECT_EQ (dialog->depthValueLabel.getText(), "5.0");

    dialog->cyclesSlider.setValue (2.0, juce::sendNotificationSync);
    // Two cycles now: 1 + 2 * 4 = 9 points.
    EXPECT_EQ (lastPreview().size(), 9u);

    clickChild (dialog->shapeButtons[1]);
    EXPECT_EQ (dialog->getShapeType(), 1);
    EXPECT_EQ (dialog->shapeCanvas.points, makeTriangleShape());
    EXPECT_EQ (lastPreview().size(), 7u); // 1 + 3 per cycle

    // The depth envelope multiplies the wave, so an envelope of zeros flattens the whole preview
    // whatever the depth slider says.
    dialog->depthCanvas.setPoints ({ PitchPoint (0, 0), PitchPoint (1, 0) });
    for (const auto& p : lastPreview())
        EXPECT_NEAR (p.value, 0.0, 1e-12);
}

TEST_F (LfoDialogFixture, DepthSetsTheGridRows)
{
    // All four cases fit two rows per unit of depth rounded up: 0.4 gives 2 * 1 = 2 and 7.5 gives
    // 2 * 8 = 16.
    const std::pair<double, int> cases[] = { { 0.4, 2 }, { 12.0, 24 }, { 7.5, 16 }, { 2.0, 4 } };
    for (auto [depth, rows] : cases)
    {
        dialog->depthSlider.setValue (depth, juce::sendNotificationSync);
        EXPECT_EQ (dialog->shapeCanvas.gridRows, rows) << depth;
    }
}

TEST_F (LfoDialogFixture, BuiltInPresetsSetShapeCyclesAndDepth)
{
    // Moves the speed envelope off its default, so the check below shows that the preset resets it
    // rather than finding it untouched.
    dialog->speedCanvas.setPoints ({ PitchPoint (0, 0.5), PitchPoint (1, 0.5) });
    dialog->presetBox.setSelectedId (5, juce::sendNotificationSync); // Trill
    EXPECT_EQ (dialog->shapeCanvas.points, makeSquareShape());
    EXPECT_EQ (dialog->getCycles(), 8.0);
    EXPECT_EQ (dialog->getDepth(), 1.0);
    EXPECT_EQ (dialog->getShapeType(), 3);
    EXPECT_TRUE (dialog->shapeButtons[3].selected);
    EXPECT_EQ (dialog->speedCanvas.points, makeFlatEnvelope());

    // The points become the saw while the shape type stays 3 from Trill, so after a preset the
    // type and the points can disagree.
    dialog->presetBox.setSelectedId (1, juce::sendNotificationSync); // Slide Up: lit button stays
    EXPECT_EQ (dialog->shapeCanvas.points, makeSawShape());
    EXPECT_EQ (dialog->getShapeType(), 3);
    EXPECT_EQ (dialog->getDepth(), 7.0);

    dialog->presetBox.setSelectedId (6, juce::sendNotificationSync); // Ramp Up unties the ends
    EXPECT_FALSE (dialog->getTiedEndpoints());
}

TEST_F (LfoDialogFixture, RandomPresetRepeatsForTheSameSeed)
{
    // Equal seeds give equal sequences. Two generators are needed because one would have moved on
    // after the first preset.
    juce::Random a (7), b (7);
    dialog->random = &a;
    dialog->applyPreset (vt::lfo::randomPresetId);
    const auto first = dialog->getShapePoints();
    const double cycles = dialog->getCycles();
    // A random shape belongs to no shape button, hence -1.
    EXPECT_EQ (dialog->getShapeType(), -1);
    EXPECT_GE (cycles, 1.0);
    EXPECT_LE (cycles, 8.0);
    EXPECT_EQ (dialog->getDepth(), 2.0);
    dialog->random = &b;
    dialog->applyPreset (vt::lfo::randomPresetId);
    EXPECT_EQ (dialog->getShapePoints(), first);
    EXPECT_EQ (dialog->getCycles(), cycles);
    // The dialog holds a plain pointer and outlives this test body, since TearDown destroys it, so
    // it must not be left pointing at the local b.
    dialog->random = &juce::Random::getSystemRandom();
}

TEST_F (LfoDialogFixture, FlipsMirrorTheShape)
{
    // Flipping negates the values: the crest at point 1 goes from 1 to -1 and is previewed as -1 *
    // 2 = -2.
    clickChild (dialog->flipVButton);
    EXPECT_EQ (dialog->shapeCanvas.points[1].value, -1.0);
    EXPECT_EQ (dialog->getShapeType(), -1);
    EXPECT_EQ (lastPreview()[1].value, -2.0);
    // A second flip restores the points exactly, but the sine button does not light up again.
    clickChild (dialog->flipVButton);
    EXPECT_EQ (dialog->shapeCanvas.points, defaultWaveformPoints());
    EXPECT_FALSE (dialog->shapeButtons[0].selected);

    // Reversing the sine in time brings its trough to the front, so point 1 reads -1 here because
    // of the order, not a change of sign.
    clickChild (dialog->flipHButton);
    EXPECT_EQ (dialog->shapeCanvas.points[1].value, -1.0);
}

TEST_F (LfoDialogFixture, TypedValuesOutsideTheRangeAreIgnored)
{
    // Out-of-range text is dropped, not clamped: 70 leaves the 4 cycles in place instead of moving
    // them to the upper limit.
    dialog->cyclesValueLabel.setText ("70", juce::sendNotificationSync);
    EXPECT_EQ (dialog->getCycles(), 4.0);
    dialog->cyclesValueLabel.setText ("12.5", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (dialog->getCycles(), 12.5);
    dialog->depthValueLabel.setText ("-1", juce::sendNotificationSync);
    EXPECT_EQ (dialog->getDepth(), 2.0);
    dialog->depthValueLabel.setText ("abc", juce::sendNotificationSync);
    EXPECT_EQ (dialog->getDepth(), 2.0);
    dialog->depthValueLabel.setText ("6", juce::sendNotificationSync);
    EXPECT_EQ (dialog->getDepth(), 6.0);
}

TEST_F (LfoDialogFixture, RateAndCycleLabelsFollowTheSpeed)
{
    // Four cycles over a four-beat note make 1 cycle per beat, and 120 bpm is 2 beats a second,
    // which gives 2 Hz at speed 1.
    dialog->noteLengthBeats = 4.0;
    dialog->bpm = 120.0;
    dialog->updateRateLabel (1.0);
    EXPECT_EQ (dialog->rateLabel.getText(), "2.00 Hz  (1.00 cy/beat)");
    dialog->updateRateLabel (0.0);
    EXPECT_EQ (dialog->rateLabel.getText(), "0 Hz");
    // No rate can be worked out from a zero tempo, so the label shows a placeholder instead of a
    // number.
    dialog->bpm = 0.0;
    dialog->updateRateLabel (1.0);
    EXPECT_EQ (dialog->rateLabel.getText(), juce::String::fromUTF8 ("\xe2\x80\x93"));

    // A constant speed of 0.5 halves the 4 cycles, so the label reads 4 * 0.5 = 2.0.
    dialog->speedCanvas.setPoints ({ PitchPoint (0, 0.5), PitchPoint (1, 0.5) });
    EXPECT_EQ (dialog->cyclesValueLabel.getText(), "2.0");

    // Dragging a speed point to the bottom reads 0 Hz.
    dialog->bpm = 120.0;
    auto& c = dialog->speedCanvas;
    // The press has to land on the right-hand point, at time 1 and value 0.5, for the drag to pull
    // that point down.
    c.mouseDown (mouseAt (c, c.xOf (1.0), c.yOf (0.5)));
    c.mouseDrag (mouseAt (c, c.xOf (1.0), static_cast<float> (c.getHeight())));
    EXPECT_EQ (dialog->rateLabel.getText(), "0 Hz");
}

TEST_F (LfoDialogFixture, ButtonsCallBackOnceAndMayCloseTheDialog)
{
    int apply = 0, bake = 0;
    dialog->onApply = [&] { ++apply; };
    dialog->onBake = [&] { ++bake; };
    // Runs inside the cancel button's own click and destroys that button along with the dialog, so
    // the click handling must not touch either afterwards. For the same reason cancel is clicked
    // last.
    dialog->onCancel = [this] { dialog.reset(); };
    clickChild (dialog->applyButton);
    clickChild (dialog->bakeButton);
    EXPECT_EQ (apply, 1);
    EXPECT_EQ (bake, 1);
    clickChild (dialog->cancelButton);
    EXPECT_EQ (dialog, nullptr);
}

TEST_F (LfoDialogFixture, LoadSegmentShowsItsSettingsAndPreviewsOnce)
{
    LfoSegment s;
    s.t0 = 0.1;
    s.t1 = 0.9;
    s.cy = 3.0;
    s.dp = 7.5;
    s.tied = false;
    s.perp = true;
    s.SP = makeSawShape();
    s.EP = { PitchPoint (0, 0.5), PitchPoint (1, 0.25) };
    // Drops earlier previews so the count covers loadSegment alone. The message loop is not run
    // here, so queued slider reports cannot add to it.
    previews.clear();
    dialog->loadSegment (s);
    EXPECT_EQ (previews.size(), 1u);
    EXPECT_EQ (dialog->shapeCanvas.gridRows, 16);
    const auto back = dialog->buildSegment();
    EXPECT_EQ (back.t0, 0.1);
    EXPECT_EQ (back.t1, 0.9);
    EXPECT_EQ (back.cy, 3.0);
    EXPECT_EQ (back.dp, 7.5);
    EXPECT_FALSE (back.tied);
    EXPECT_TRUE (back.perp);
    EXPECT_EQ (back.SP, s.SP);
    // The test never fills in DP on the segment, and it comes back as the flat envelope.
    EXPECT_EQ (back.DP, makeFlatEnvelope());
    EXPECT_EQ (back.EP, s.EP);
    EXPECT_EQ (back.ai0, -1);
    EXPECT_TRUE (back.GP.empty());
}

TEST_F (LfoDialogFixture, PresetsSaveListAndLoad)
{
    dialog->cyclesSlider.setValue (6.0, juce::sendNotificationSync);
    dialog->depthSlider.setValue (3.0, juce::sendNotificationSync);
    clickChild (dialog->shapeButtons[2]);
    dialog->depthCanvas.setPoints ({ PitchPoint (0, 0), PitchPoint (1, 1) });
    // The chosen extension gets replaced: Wobble.txt is saved as Wobble.vtlfop, and the list shows
    // the bare name.
    answer = presets.getChildFile ("Wobble.txt");
    clickChild (dialog->saveButton);
    EXPECT_EQ (lastRequest.title, "Save LFO Preset");
    EXPECT_EQ (lastRequest.pattern, "*.vtlfop");
    EXPECT_TRUE (presets.getChildFile ("Wobble.vtlfop").existsAsFile());
    ASSERT_EQ (dialog->presetBox.getItemText (dialog->presetBox.indexOfItemId (100)), "Wobble");

    dialog->presetBox.setSelectedId (3, juce::sendNotificationSync); // Vibrato changes everything
    dialog->presetBox.setSelectedId (100, juce::sendNotificationSync);
    EXPECT_EQ (dialog->getCycles(), 6.0);
    EXPECT_EQ (dialog->getDepth(), 3.0);
    expectSameShape (dialog->getShapePoints(), makeSawShape());
    EXPECT_EQ (dialog->getDepthEnvelope(), (std::vector<PitchPoint> { PitchPoint (0, 0), PitchPoint (1, 1) }));

    // A preset file deleted since the list was built does nothing.
    presets.getChildFile ("Wobble.vtlfop").deleteFile();
    // Going through Vibrato first makes the outcomes differ: 4 cycles if the missing file is
    // ignored, 6 if the saved preset were still applied.
    dialog->presetBox.setSelectedId (3, juce::sendNotificationSync);
    dialog->presetBox.setSelectedId (100, juce::sendNotificationSync);
    EXPECT_EQ (dialog->getCycles(), 4.0);
}

TEST_F (LfoDialogFixture, FailedSavesWarnAndListNothing)
{
    // The parent folder does not exist, so the write fails and has to be reported.
    answer = dir.root.getChildFile ("no such folder/Lost.vtlfop");
    clickChild (dialog->saveButton);
    ASSERT_EQ (warnings.size(), 1);
    EXPECT_TRUE (warnings[0].startsWith ("Failed to save preset to:\n"));
    EXPECT_EQ (dialog->presetBox.indexOfItemId (100), -1);

    // An empty File means the prompt was cancelled, which is no failure: the warning count stays
    // at 1.
    answer = juce::File();
    clickChild (dialog->saveButton);
    EXPECT_EQ (warnings.size(), 1);
}

TEST_F (LfoDialogFixture, WaveformsExportAndImport)
{
    clickChild (dialog->shapeButtons[3]);
    // Here too the extension is replaced, from .json to .vtwav.
    answer = dir.root.getChildFile ("square.json");
    clickChild (dialog->exportButton);
    EXPECT_EQ (lastRequest.title, "Export Waveform");
    const auto file = dir.root.getChildFile ("square.vtwav");
    ASSERT_TRUE (file.existsAsFile());

    clickChild (dialog->shapeButtons[0]);
    answer = file;
    clickChild (dialog->importButton);
    EXPECT_EQ (lastRequest.title, "Import Waveform");
    EXPECT_FALSE (lastRequest.save);
    expectSameShape (dialog->getShapePoints(), makeSquareShape());
    // Imported points count as a custom shape even when they match the square.
    EXPECT_EQ (dialog->getShapeType(), -1);

    // A file with no points changes nothing.
    file.replaceWithText (R"({ "points": [] })");
    clickChild (dialog->shapeButtons[1]);
    // `answer` still names the emptied file, so the triangle chosen just before has to survive
    // this import.
    clickChild (dialog->importButton);
    EXPECT_EQ (dialog->getShapePoints(), makeTriangleShape());
}

TEST_F (LfoDialogFixture, TitleBandDragsOnlyAboveItsEdge)
{
    juce::Component roll;
    roll.setSize (1200, 900);
    roll.addAndMakeVisible (*dialog);
    dialog->setTopLeftPosition (100, 100);
    // A press at y = 40 is already below the title band, so the drag leaves the dialog in place.
    // The mouseUp ends this gesture before the next one starts.
    dialog->mouseDown (mouseAt (*dialog, 200, 40));
    dialog->mouseDrag (mouseAt (*dialog, 260, 80));
    EXPECT_EQ (dialog->getPosition(), juce::Point<int> (100, 100));
    dialog->mouseUp (mouseAt (*dialog, 260, 80));
    dialog->mouseDown (mouseAt (*dialog, 200, 37));
    // The pointer moves by (60, 40), which takes the dialog from (100, 100) to (160, 140).
    dialog->mouseDrag (mouseAt (*dialog, 260, 77));
    EXPECT_EQ (dialog->getPosition(), juce::Point<int> (160, 140));
    // The fixture owns the dialog and roll is a local, so the two are parted before roll goes out
    // of scope.
    roll.removeChildComponent (dialog.get());
}

TEST_F (LfoDialogFixture, TraceStopsAfterTwentyRegenerations)
{
    const auto log = dir.appData().getChildFile ("lfo_trace.log");
    dir.appData().createDirectory();
    // The trace count runs on across dialogs in the process, so the expected lines depend on what
    // earlier tests used up. With 0 before, 20 of the 25 calls are logged; with 12, 8 are; with
    // 30, the clamp turns -10 into 0.
    const int before = vt::lfo::traceCount();
    for (int i = 0; i < 25; ++i)
        dialog->generateAndPreview();
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString().trim());
    lines.removeEmptyStrings();
    EXPECT_EQ (lines.size(), std::clamp (20 - before, 0, 25));
    if (! lines.isEmpty())
    {
        EXPECT_TRUE (lines[0].startsWith ("generateAndPreview #" + juce::String (before + 1) + " t0=0 t1=1"));
    }
}

TEST_F (LfoDialogFixture, PresetListIsDarkWithGreyBlueTextAtEveryScale)
{
    // The drop-down list opens as a window of its own, painted by the box's look and feel: paint
    // its background and two rows (one under the pointer) the way that window does.
    const auto near = [] (juce::Colour c, juce::uint32 want) {
        const juce::Colour w (want);
        return std::abs (c.getRed() - w.getRed()) <= 2 && std::abs (c.getGreen() - w.getGreen()) <= 2
               && std::abs (c.getBlue() - w.getBlue()) <= 2;
    };
    for (const float scale : { 1.0f, 1.25f, 1.5f })
    {
        GeneratorLook look;
        look.uiScale = scale;
        LFODialog scaled (look, DialogServices {});
        auto& lf = scaled.presetBox.getLookAndFeel();
        // Rows are 24, 30 and 36 px high at the three scales. The image holds a plain row, a gap
        // of bare background and a highlighted row.
        const int w = 200, row = static_cast<int> (24.0f * scale);
        juce::Image image (juce::Image::ARGB, w, 3 * row, true);
        {
            // The inner scope destroys the Graphics before pixels are read, so that all drawing
            // has reached the image.
            juce::Graphics g (image);
            const juce::PopupMenu::Options options;
            lf.drawPopupMenuBackgroundWithOptions (g, w, 3 * row, options);
            juce::PopupMenu::Item vibrato ("Vibrato"), trill ("Trill");
            lf.drawPopupMenuItemWithOptions (g, { 0, 0, w, row }, false, vibrato, options);
            lf.drawPopupMenuItemWithOptions (g, { 0, 2 * row, w, row }, true, trill, options);
        }
        const auto where = "scale " + juce::String (scale);
        EXPECT_EQ (image.getPixelAt (w / 2, row + row / 2).getARGB(), 0xff0f0f14u) << where; // between the rows
        EXPECT_EQ (image.getPixelAt (w - 4, 2 * row + 2).getARGB(), 0xff1e1e28u) << where;   // the row under the pointer

        // The plain row's text is 0xffa0aec0 where the glyphs cover whole pixels; the row under
        // the pointer writes in white.
        int plainText = 0, otherInk = 0, whiteText = 0;
        for (int y = 0; y < row; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                plainText += near (c, 0xffa0aec0u) ? 1 : 0;
                // Smoothed glyph edges blend the text with a darker background, so nothing in this
                // row may be brighter than the text colour; 0.02 leaves room for rounding.
                otherInk += c.getBrightness() > juce::Colour (0xffa0aec0u).getBrightness() + 0.02f ? 1 : 0;
            }
        for (int y = 2 * row; y < 3 * row; ++y)
            for (int x = 0; x < w; ++x)
                whiteText += near (image.getPixelAt (x, y), 0xffffffffu) ? 1 : 0;
        EXPECT_GT (plainText, 5) << where;
        EXPECT_EQ (otherInk, 0) << where;
        EXPECT_GT (whiteText, 5) << where;
    }
}
