/*
 * Lets the user shape a strum: a curve, a direction, an amount and an end mode. The constructor
 * wires the canvas and slider to preview, while direction, amount presets and end mode are painted
 * cells that resized places, paint draws and mouseDown tests. onPreview carries no arguments, so a
 * receiver takes what it needs from the dialog, and fields must be up to date before preview is
 * called. The amount can come from the slider or from a preset cell, and amountFromSlider records
 * which was used last.
 */
#include "generators/dialogs/StrumDialog.h"

#include "generators/algorithms/Ramp.h"
#include "generators/widgets/FittedText.h"
#include "generators/widgets/SegmentedRow.h"

#include <cmath>

StrumDialog::StrumDialog (const GeneratorLook& lookIn)
    : GeneratorDialog (lookIn), curveCanvas (lookIn.accent), curveButtons { WaveformIconButton (lookIn), WaveformIconButton (lookIn), WaveformIconButton (lookIn) },
      applyButton (lookIn), cancelButton (lookIn), sliderLook (lookIn.accent)
{
    curveCanvas.gridColumns = 8;
    curveCanvas.gridRows = 4;
    curveCanvas.tiedEndpoints = false;
    curveCanvas.setPoints (vt::ramp::presetShape (1));
    curveCanvas.onChange = [this] { preview(); };
    addAndMakeVisible (curveCanvas);

    // The same points as the first, fourth and fifth ramp icons, in the order of the shape numbers
    // below; a change to one list needs the matching change in the other.
    const std::vector<juce::Point<float>> icons[3] = {
        vt::frame::iconPoints ({ { 0, -1 }, { 1, 0 } }),
        vt::frame::iconPoints ({ { 0, -1 }, { 0.25f, -0.9f }, { 0.5f, -0.7f }, { 0.75f, -0.3f }, { 1, 0 } }),
        vt::frame::iconPoints ({ { 0, -1 }, { 0.25f, -0.3f }, { 0.5f, -0.1f }, { 0.75f, -0.02f }, { 1, 0 } }),
    };
    const int shapes[3] = { 1, 4, 5 }; // the ramp's rise, late and early shapes
    for (size_t i = 0; i < curveButtons.size(); ++i)
    {
        auto& b = curveButtons[i];
        b.setPoints (icons[i]);
        b.selected = i == 0;
        // Captures the index and shape by value, because the shapes array is gone once the
        // constructor returns.
        b.onClick = [this, i, shape = shapes[i]] {
            for (size_t j = 0; j < curveButtons.size(); ++j)
            {
                curveButtons[j].selected = j == i;
                curveButtons[j].repaint();
            }
            curveCanvas.setPoints (vt::ramp::presetShape (shape));
        };
        addAndMakeVisible (b);
    }

    amountLabel.setText ("Amount", juce::dontSendNotification);
    amountLabel.setFont (look.regular (15));
    amountLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    amountValueLabel.setFont (look.regular (15));
    amountValueLabel.setColour (juce::Label::textColourId, juce::Colour (look.accent));
    amountValueLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (amountLabel);
    addAndMakeVisible (amountValueLabel);

    amountSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    amountSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 35, 20);
    amountSlider.setRange (0.03125, 2.0, 0.03125);
    amountSlider.setLookAndFeel (&sliderLook);
    // The silent minimum makes the 0.125 below a real change, so it is reported. That report waits
    // for the message loop, by which time the handler assigned after it is in place.
    amountSlider.setValue (0.03125, juce::dontSendNotification);
    amountSlider.setValue (0.125, juce::sendNotificationAsync);
    amountSlider.onValueChange = [this] {
        amount = amountSlider.getValue();
        // The starting value arrives this way too, so the dialog opens with no amount cell lit.
        amountFromSlider = true;
        updateAmountLabel();
        preview();
    };
    addAndMakeVisible (amountSlider);

    vt::frame::setUpApplyCancel (*this, applyButton, cancelButton, onApply, onCancel);
    updateAmountLabel();
}

// The slider holds a bare pointer to sliderLook and must let go of it before the members are
// destroyed.
StrumDialog::~StrumDialog() { amountSlider.setLookAndFeel (nullptr); }

void StrumDialog::preview()
{
    // Calls a copy, because the callback may close the dialog and destroy onPreview while it runs.
    if (auto cb = onPreview)
        cb();
}

void StrumDialog::updateAmountLabel()
{
    amountValueLabel.setText (vt::ramp::timeLabel (amount, bpm), juce::dontSendNotification);
    repaint();
}

void StrumDialog::resized()
{
    const float W = static_cast<float> (getWidth());
    const float s = look.uiScale;
    // The dialog keeps its size while its texts grow with the UI scale: the Direction label
    // grows with its text, and the choices after it with the scale as far as the curve
    // buttons leave room (at 100 % they have their own sizes).
    const int labelWidth = std::max (80, static_cast<int> (std::ceil (look.regular (15).getStringWidthFloat ("Direction"))) + 4);
    directionLabelBox = { 12, 58, labelWidth, 32 };
    const float x0 = static_cast<float> (directionLabelBox.getRight() + 10);
    // What is left between the label and a 6 px gap before the first curve button.
    const float room = W - 110 - 6 - x0;
    const float wanted[3] = { 58 * s, 58 * s, 68 * s };
    // Shrinks the three cells alike and never widens them. With 202 px of room at scale 1.5 they
    // want 87 + 87 + 102 = 276, so fit is about 0.73 and they become roughly 64, 64 and 75 wide.
    const float fit = std::min (1.0f, room / (wanted[0] + wanted[1] + wanted[2]));
    // resized runs many times; without clearing, old cells would pile up and cellAt could return
    // them.
    directionCells.clear();
    // x is set up once for the whole loop and carries each cell's right edge to the next.
    for (float x = x0; const float cellWidth : wanted)
    {
        directionCells.emplace_back (x, 59.0f, cellWidth * fit, 30.0f);
        x += cellWidth * fit;
    }
    for (int i = 0; i < 3; ++i)
        curveButtons[static_cast<size_t> (i)].setBounds (getWidth() - 110 + 34 * i, 58, 30, 32);
    curveCanvas.setBounds (12, 94, getWidth() - 24, 110);
    amountLabel.setBounds (12, 218, 95, 32);
    amountSlider.setBounds (107, 218, getWidth() - 190, 32);
    amountValueLabel.setBounds (getWidth() - 77, 218, 65, 32);
    amountCells.clear();
    const float cell = (W - 24) / 6;
    for (int i = 0; i < 6; ++i)
        amountCells.emplace_back (12 + cell * static_cast<float> (i), 262.0f, cell, 28.0f);
    endModeCells = { { 150, 309, 68 * s, 26 }, { 150 + 68 * s, 309, 60 * s, 26 } };
    // These heights are fixed, as are the rules paint draws at 210, 254 and 298 in the gaps
    // between rows; moving a row means moving its rule.
    vt::frame::setFinishingRowTop (*this, 340);
    applyButton.setBounds (getWidth() - 236, 346, 110, 36);
    cancelButton.setBounds (getWidth() - 116, 346, 110, 36);
}

void StrumDialog::mouseDown (const juce::MouseEvent& e)
{
    if (dragger.press (*this, e, 40, false))
        return;
    const auto p = e.getPosition().toFloat();
    if (const int d = vt::widgets::cellAt (directionCells, p); d >= 0)
    {
        // The cell index is the stored value: 0 up, 1 down, 2 random. Each click on Random draws a
        // new seed, even when it is already chosen, so clicking again gives another variation.
        direction = d;
        if (d == 2)
            seed = random->nextInt();
    }
    else if (const int a = vt::widgets::cellAt (amountCells, p); a >= 0)
    {
        amount = amountPresets[a];
        // Silent, because the slider's handler would mark the amount as coming from the slider and
        // preview a second time.
        amountSlider.setValue (amount, juce::dontSendNotification);
        amountFromSlider = false;
        updateAmountLabel();
    }
    else if (const int m = vt::widgets::cellAt (endModeCells, p); m >= 0)
        endMode = m;
    else
        return;
    repaint();
    preview(); // last: the preview may close this dialog
}


void StrumDialog::paint (juce::Graphics& g)
{
    DialogFrameSpec spec;
    spec.title = "Strum Generator";
    spec.titleBox = { 14, 10, 0, 28 };
    spec.titleRightInset = 28;
    spec.keyAction = vt::actions::strum;
    spec.keyHintGap = 12;
    spec.keyHintBox = { 0, 26, 0, 14 };
    spec.useLargeGrip (14, 22);
    spec.hintLine = vt::frame::canvasHintWithBezier;
    spec.hintLineBox = { 14, 36, getWidth() - 28, 18 };
    spec.hintLineFont = 13.0f;
    spec.hintLineColour = look.accent;
    vt::frame::paintFrame (g, getWidth(), getHeight(), spec, look);
    vt::frame::paintDoubleRules (g, getWidth(), { 210, 254, 298 }, look.accent);
    g.setFont (look.regular (15));
    g.setColour (juce::Colours::white);
    vt::widgets::drawFittedText (g, "Direction", directionLabelBox, juce::Justification::centredLeft);
    vt::widgets::paintSegmentedRow (g, directionCells, { "Up", "Down", "Random" }, direction, look, 15);
    // A cell lights only if a preset was clicked: dragging the slider to exactly a preset's value
    // leaves lit at -1, which highlights none.
    int lit = -1;
    for (int i = 0; i < 6; ++i)
        if (! amountFromSlider && std::abs (amount - amountPresets[i]) < 0.001)
            lit = i;
    vt::widgets::paintSegmentedRow (g, amountCells, { "1/32", "1/16", "1/8", "1/4", "1/2", "1" }, lit, look, 14);
    g.setFont (look.regular (15));
    g.setColour (juce::Colour (0xff94a3b8u));
    vt::widgets::drawFittedText (g, "End Mode", juce::Rectangle<int> (12, 306, 130, 32), juce::Justification::centredLeft);
    vt::widgets::paintSegmentedRow (g, endModeCells, { "Maintain", "Extend" }, endMode, look, 14);
}
