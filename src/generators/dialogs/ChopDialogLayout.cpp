/*
 * Places, paints and handles clicks for the chop dialog and its rhythm list. resized stacks the
 * rows from the top down, stores the tab and separator positions that paint and mouseDown read
 * later, and finally sets the dialog's own height. A tab click changes the mode, lays the rows out
 * again and then previews. The list component draws rows of one fixed height and finds the row
 * under the mouse by dividing by that same height.
 */
#include "generators/dialogs/ChopDialog.h"

#include "generators/widgets/FittedText.h"
#include "generators/widgets/SegmentedRow.h"

void ChopDialog::resized()
{
    const auto k = [this] (int n) { return look.k (n); };
    const int W = getWidth();
    const int P = k (12), T = k (54), R = k (32), L = k (80), V = k (50);
    // SW is what remains for a slider between its label and its value box, and C is the width of
    // each of two canvases side by side. At 100 % and a width of 400, SW is 400 - 24 - 80 - 50 - 4
    // = 242 and C is 182, so the second canvas runs from 206 to 388, one margin short of the edge.
    const int SW = W - 2 * P - L - V - k (4), C = (W - 3 * P) / 2;
    tabRow = T;
    slicesTab = { 12, T + 2, 80, 28 };
    rhythmTab = { 92, T + 2, 80, 28 };
    scanButton.setBounds (W - 2 * k (48) - k (4) - P, T + k (16), k (48), k (22));
    openButton.setBounds (W - P - k (48), T + k (16), k (48), k (22));
    separators[0] = T + k (42);
    const int r1 = separators[0] + k (6);
    int y2 = r1 + R + k (4);
    slicesLabel.setBounds (P, r1, L, R);
    slicesSlider.setBounds (P + L, r1, SW, R);
    slicesValueLabel.setBounds (W - V - P, r1, V, R);
    // The list takes the place of the hidden slices row and the rate row goes below it. At 100 %
    // this moves y2 from r1 + 36 to r1 + 130, so everything further down shifts by 94.
    if (mode == 1)
    {
        listViewport.setBounds (P, r1, W - 2 * P, k (90));
        const int yr = r1 + k (90) + k (4);
        rateLabel.setBounds (P, yr, L, R);
        rateSlider.setBounds (P + L, yr, SW, R);
        rateValueLabel.setBounds (W - V - P, yr, V, R);
        y2 = yr + R + k (4);
    }
    speedLabel.setBounds (P, y2, k (60), k (16));
    speedCanvas.setBounds (P, y2 + k (18), W - 2 * P, k (60));
    separators[1] = y2 + k (18) + k (60) + k (6);
    const int r3 = separators[1] + k (6);
    gapLabel.setBounds (P, r3, L, R);
    gapSlider.setBounds (P + L, r3, SW, R);
    gapValueLabel.setBounds (W - V - P, r3, V, R);
    const int y4 = r3 + R + k (4);
    gapCurveLabel.setBounds (P, y4, L, k (16));
    velocityLabel.setBounds (2 * P + C, y4, k (60), k (16));
    gapCanvas.setBounds (P, y4 + k (18), C, k (60));
    velocityCanvas.setBounds (2 * P + C, y4 + k (18), C, k (60));
    separators[2] = y4 + k (18) + k (60) + k (6);
    const int r5 = separators[2] + k (6);
    vt::frame::setFinishingRowTop (*this, separators[2]);
    followButton.setBounds (P, r5, k (120), k (36));
    saveButton.setBounds (W - P - 3 * k (100) - 2 * k (6), r5, k (100), k (36));
    bakeButton.setBounds (W - P - 2 * k (100) - k (6), r5, k (100), k (36));
    cancelButton.setBounds (W - P - k (100), r5, k (100), k (36));
    const int height = r5 + k (36) + k (12);
    // setSize calls resized again. The nested call ends there because the height follows from the
    // scale and the mode, not from the current height: at 100 % it is 402 for slices and 496 for
    // rhythms.
    if (height != getHeight())
        setSize (W, height);
}

void ChopDialog::mouseDown (const juce::MouseEvent& e)
{
    // A press taken by the dragger goes no further, so it cannot switch tabs as well.
    if (dragger.press (*this, e, look.k (51), true))
        return;
    const auto p = e.getPosition();
    if (! slicesTab.contains (p) && ! rhythmTab.contains (p))
        return;
    mode = rhythmTab.contains (p) ? 1 : 0;
    updateModeControls();
    resized();
    // Has to stay last, since the preview callback may delete the dialog.
    updatePreview();
}


void ChopDialog::paint (juce::Graphics& g)
{
    DialogFrameSpec spec;
    spec.title = "Chop Generator";
    spec.titleBox = { 12, 8, 0, 24 };
    spec.keyAction = vt::actions::chop;
    spec.topHighlight = false;
    spec.hintLine = vt::frame::canvasHint;
    spec.hintLineBox = { 12, 36, getWidth() - 24, 14 };
    spec.hintLineFont = 10.0f;
    spec.hintLineColour = 0xff4ade80;
    spec.scaleHeaderRows (look.uiScale);
    vt::frame::paintFrame (g, getWidth(), getHeight(), spec, look);
    vt::widgets::paintSegmentedRow (g, { slicesTab.toFloat(), rhythmTab.toFloat() }, { "Slices", "Rhythm" }, mode, look, 11);
    if (getWidth() - 12 > 12)
        vt::frame::paintDoubleRules (g, getWidth(), { separators[0], separators[1], separators[2] }, 0xff22c55e);
}

void ChopDialog::RhythmListContent::paint (juce::Graphics& g)
{
    const int W = getWidth();
    const int H = dialog.rhythmRowHeight();
    const auto k = [this] (int n) { return dialog.look.k (n); };
    const auto f = [] (int n) { return static_cast<float> (n); };
    const juce::Colour accent (dialog.look.accent);
    g.setFont (dialog.look.regular (12));
    for (int r = 0; r < static_cast<int> (dialog.rhythms.size()); ++r)
    {
        // The selection is highlighted in rhythm mode only; the index itself outlives a switch to
        // slices.
        const bool chosen = dialog.mode == 1 && r == dialog.selectedRhythm;
        const juce::Rectangle<float> row (2, f (H * r + 1), f (W - 4), f (H - 2));
        if (chosen || r == hoveredRow)
        {
            g.setColour (chosen ? accent.withAlpha (static_cast<juce::uint8> (0x40)) : juce::Colour (0x15ffffffu));
            g.fillRoundedRectangle (row, 4);
        }
        // The first user row carries the divider and heading. With no user rhythms the loop ends
        // before reaching this index, so neither is drawn.
        if (r == dialog.builtInRhythmCount && W - 8 > 8)
        {
            g.setColour (juce::Colour (0x664ade80u));
            g.fillRect (8, H * r, W - 16, 1);
            g.setFont (dialog.look.semiBold (9));
            g.setColour (juce::Colour (0xff4ade80u));
            g.drawText ("USER", 8, H * r + 2, k (40), k (10), juce::Justification::centredLeft);
            // Restores the name font for this row and those after it.
            g.setFont (dialog.look.regular (12));
        }
        g.setColour (chosen ? juce::Colours::white : juce::Colour (0xffcbd5e1u));
        vt::widgets::drawFittedText (g, dialog.rhythmNames[static_cast<size_t> (r)], juce::Rectangle<int> (10, H * r, k (120), H),
                                     juce::Justification::centredLeft);
        const auto& rhythm = dialog.rhythms[static_cast<size_t> (r)];
        // Avoids dividing by a length of about zero below; the row keeps its name but gets no bar.
        if (rhythm.lengthBeats <= 0.001)
            continue;
        // The bar starts right of the name and stops 8 px before the edge at 100 %: a width of 300
        // gives 130 to 292.
        const float barX = f (k (130)), barW = f (W - k (138));
        g.setColour (juce::Colour (0xff0f172au));
        g.fillRoundedRectangle (barX, f (H * r + k (9)), barW, f (k (12)), 3);
        g.setColour (accent.withAlpha (chosen ? 1.0f : 0.6f));
        // Gate times are scaled from beats to the bar. In a rhythm of 4 beats on a bar 160 px
        // wide, a gate from 1 to 1.5 starts 40 px in and is 20 px wide. Very short gates still get
        // 1 px.
        for (const auto& gate : rhythm.gates)
            g.fillRoundedRectangle (barX + static_cast<float> (gate.s / rhythm.lengthBeats) * barW, f (H * r + k (10)),
                                    std::max (1.0f, static_cast<float> ((gate.e - gate.s) / rhythm.lengthBeats) * barW), f (k (10)), 2);
    }
}

void ChopDialog::RhythmListContent::mouseDown (const juce::MouseEvent& e)
{
    // With rows of 30 px, y = 75 gives row 2. Space below the last row gives an index past the
    // end, which the next test rejects.
    const int row = e.getPosition().y / dialog.rhythmRowHeight();
    if (row >= 0 && row < static_cast<int> (dialog.rhythms.size()))
    {
        repaint();
        dialog.selectRhythm (row); // last: its preview may close the dialog
    }
}

void ChopDialog::RhythmListContent::mouseMove (const juce::MouseEvent& e)
{
    const int row = e.getPosition().y / dialog.rhythmRowHeight();
    // Repaints only when the pointer enters another row, not on each movement.
    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void ChopDialog::RhythmListContent::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow != -1)
    {
        hoveredRow = -1;
        repaint();
    }
}
