/*
 * Places, paints and hit-tests the ramp dialog. resized computes the rectangles of the painted
 * cells, and both paint and mouseDown read them, so what is drawn and what reacts stay in step; it
 * has to run before either. A click changes a field, lays the dialog out again if rows or cells
 * come or go, then repaints and previews. The dialog sets its own height from the rows it shows.
 */
#include "generators/dialogs/RampDialog.h"

#include "generators/widgets/SegmentedRow.h"

void RampDialog::resized()
{
    const float s = look.uiScale;
    // Scales a design length and cuts it to whole pixels. At scale 1, Y0 is 58, the canvas starts
    // at 58 + 32 + 4 = 94 and the first separator lies at 94 + 110 + 6 = 210.
    const auto T = [s] (float v) { return static_cast<int> (v * s); };
    const int W = getWidth();
    const int M = T (12), G = T (4), R = T (32), Y0 = T (58);
    const auto f = [] (int v) { return static_cast<float> (v); };

    startEndCells = { { f (M), f (Y0 + 1), 55 * s, f (R - 2) }, { f (M) + 55 * s, f (Y0 + 1), 48 * s, f (R - 2) } };
    const int X0 = T (118 + 12);
    // Five buttons share what four gaps and the right margin leave. At scale 1 and width 400 that
    // is (400 - 16 - 130 - 12) / 5 = 48, with the 2 px remainder left at the right.
    const int Wi = (W - 4 * G - X0 - M) / 5;
    for (int i = 0; i < 5; ++i)
        presetButtons[static_cast<size_t> (i)].setBounds (X0 + i * (Wi + G), Y0, Wi, R);
    const int Yc = Y0 + R + G;
    canvas.setBounds (M, Yc, W - 2 * M, T (110));
    separators[0] = Yc + T (110) + T (6);
    const int Yd = separators[0] + T (8);
    depthLabel.setBounds (M, Yd, T (95), R);
    depthSlider.setBounds (T (95) + M, Yd, W - T (6) - T (65) - T (95) - 2 * M, R);
    depthValueLabel.setBounds (W - T (65) - M, Yd, T (65), R);
    separators[1] = Yd + R + G;
    const int Yt = separators[1] + T (8);
    timeLabel.setBounds (M, Yt, T (55), R);
    timeValueLabel.setBounds (W - T (72) - M, Yt, T (72), R);
    // FREE takes 17.5 % of the row and the six presets split the rest: of 400 px, 70 go to FREE
    // and 55 to each preset.
    const float F = 0.175f * f (W - 2 * M);
    const float C = (f (W - 2 * M) - F) / 6.0f;
    timeCells = { { f (M), f (Yt + R + G + 2), F, f (R - 4) } };
    for (int j = 0; j < 6; ++j)
        timeCells.emplace_back (f (M) + F + static_cast<float> (j) * C, f (Yt + R + G + 2), C, f (R - 4));
    timeSlider.setVisible (freeTime);
    timeSlider.setBounds (freeTime ? juce::Rectangle<int> (M, Yt + 2 * (R + G), W - 2 * M, R) : juce::Rectangle<int>());
    // The free time slider adds one row of R + G: at scale 1 the separator is at 370 with it and
    // at 334 without, and everything below follows.
    separators[2] = Yt + (freeTime ? 3 : 2) * (R + G);
    const int Ye = separators[2] + T (12);
    extendCells = { { 138 * s + f (M), f (Ye + 3), 44 * s, f (R - 6) }, { 182 * s + f (M), f (Ye + 3), 44 * s, f (R - 6) } };
    const int Yr = Ye + R + T (3);
    randomCells = { { 138 * s + f (M), f (Yr + 3), 44 * s, f (R - 6) }, { 182 * s + f (M), f (Yr + 3), 44 * s, f (R - 6) } };
    // An empty rectangle means there is no button; paint and mouseDown both test for that.
    newSeedCell = randomDepth ? juce::Rectangle<float> (246 * s + f (M), f (Yr + 3), 75 * s, f (R - 6)) : juce::Rectangle<float>();
    const int Yb = Yr + R + T (8);
    vt::frame::setFinishingRowTop (*this, Yr + R);
    applyButton.setBounds (W - T (16) - 2 * T (110), Yb, T (110), T (36));
    cancelButton.setBounds (W - T (6) - T (110), Yb, T (110), T (36));
    const int height = Yb + T (36) + T (10);
    // setSize calls resized again when the height changes. No position depends on the current
    // height, so the nested pass gets the same result and stops here.
    if (height != getHeight())
        setSize (W, height);
}

void RampDialog::mouseDown (const juce::MouseEvent& e)
{
    if (dragger.press (*this, e, look.k (40), false))
        return;
    const auto p = e.position;
    if (const int t = vt::widgets::cellAt (timeCells, p); t >= 0)
    {
        // Cell 0 is FREE, so preset cells are shifted by one: cell 3, "1/4", takes timePresets[2]
        // = 0.25. Going to FREE keeps the current time and moves the slider to it silently, as the
        // preview follows at the end.
        freeTime = t == 0;
        if (freeTime)
            timeSlider.setValue (time, juce::dontSendNotification);
        else
            time = timePresets[t - 1];
        updateTimeLabel();
        // The window size has not changed yet, so the layout must be asked for directly to show or
        // hide the slider row.
        resized();
    }
    else if (const int x = vt::widgets::cellAt (extendCells, p); x >= 0)
        extendMidi = x == 0;
    else if (const int r = vt::widgets::cellAt (randomCells, p); r >= 0)
    {
        randomDepth = r == 0;
        resized();
    }
    else if (! newSeedCell.isEmpty() && newSeedCell.contains (p))
        seed = random->nextInt();
    else if (const int c = vt::widgets::cellAt (startEndCells, p); c >= 0 && (c == 1) != fromEnd)
    {
        // Must change before the flip, whose preview reads it. A click on the placement already
        // chosen never gets here, so the canvas is not flipped twice. The return avoids a second
        // preview.
        fromEnd = c == 1;
        canvas.flipHorizontal(); // its change previews with the new placement
        updatePresetIcons();
        repaint();
        return;
    }
    else
        return;
    repaint();
    updatePreview(); // last: the preview may close this dialog
}


void RampDialog::paint (juce::Graphics& g)
{
    DialogFrameSpec spec;
    spec.title = "Ramp Generator";
    spec.titleBox = { 14, 8, 0, 24 };
    spec.titleRightInset = 28;
    spec.keyAction = vt::actions::quickRamp;
    spec.useLargeGrip (12, 20);
    spec.hintLine = vt::frame::canvasHintWithBezier;
    spec.hintLineBox = { 14, 34, getWidth() - 28, 14 };
    spec.hintLineColour = 0xff94a3b8;
    spec.scaleHeaderRows (look.uiScale);
    vt::frame::paintFrame (g, getWidth(), getHeight(), spec, look);
    g.setColour (juce::Colour (0xff252530u));
    for (int y : separators)
        g.fillRect (12, y, getWidth() - 24, 1);

    vt::widgets::paintSegmentedRow (g, startEndCells, { "Start", "End" }, fromEnd ? 1 : 0, look, 13);
    // -1 lights no cell. With a preset, the time is looked up with a small tolerance: 0.25 matches
    // index 2 and lights cell 3, since FREE comes first.
    int lit = freeTime ? 0 : -1;
    for (int j = 0; j < 6 && ! freeTime; ++j)
        if (std::abs (time - timePresets[j]) < 0.001)
            lit = j + 1;
    vt::widgets::paintSegmentedRow (g, timeCells, { "FREE", "1/16", "1/8", "1/4", "1/2", "1", "2" }, lit, look, 13);
    g.setFont (look.regular (15));
    g.setColour (juce::Colour (0xff94a3b8u));
    // The cells are inset 3 px above and below, so -3 and +6 give the label the full row height.
    g.drawText ("Extend MIDI", juce::Rectangle<float> (static_cast<float> (look.k (12)), extendCells[0].getY() - 3, 130 * look.uiScale, extendCells[0].getHeight() + 6),
                juce::Justification::centredLeft);
    g.drawText ("Rand. Depth", juce::Rectangle<float> (static_cast<float> (look.k (12)), randomCells[0].getY() - 3, 130 * look.uiScale, randomCells[0].getHeight() + 6),
                juce::Justification::centredLeft);
    vt::widgets::paintSegmentedRow (g, extendCells, { "On", "Off" }, extendMidi ? 0 : 1, look, 13);
    vt::widgets::paintSegmentedRow (g, randomCells, { "On", "Off" }, randomDepth ? 0 : 1, look, 13);
    if (! newSeedCell.isEmpty())
    {
        const juce::Colour accent (look.accent);
        g.setColour (juce::Colour (0x55000000u));
        g.fillRoundedRectangle (newSeedCell.translated (0, 3), 4);
        g.setColour (accent.withAlpha (0.12f));
        g.fillRoundedRectangle (newSeedCell, 4);
        g.setColour (accent.withAlpha (0.6f));
        g.drawRoundedRectangle (newSeedCell, 4, 1);
        g.setFont (look.semiBold (11));
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.drawText ("New Seed", newSeedCell.translated (0, 1), juce::Justification::centred);
        g.setColour (vt::glow::lighten (accent, 1.0f / 1.2f));
        g.drawText ("New Seed", newSeedCell, juce::Justification::centred);
    }
}
