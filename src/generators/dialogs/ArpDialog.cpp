/*
 * Runs the arpeggio dialog: two knobs and two rows of choices feed one preview function. A knob
 * change or a click on a choice ends in updatePreview, which generates the notes and hands them to
 * onPreview. That callback may close the dialog, so it has to come last on each path. The layout
 * step computes the row cells and divider positions that painting and hit testing share, and sets
 * the dialog's height from its content.
 */
#include "generators/dialogs/ArpDialog.h"

#include "generators/algorithms/Arpeggio.h"
#include "generators/widgets/FittedText.h"
#include "generators/widgets/SegmentedRow.h"

#include <cmath>

// Paints from back to front, each layer covering part of the one before: halo, body, track, value
// arc, thumb and centre cap. Everything is derived from the smaller side, so the knob stays round
// in a box that is not square.
void ArpKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                           float startAngle, float endAngle, juce::Slider&)
{
    const float r = static_cast<float> (std::min (width, height)) * 0.42f;
    const float cx = static_cast<float> (x) + static_cast<float> (width) * 0.5f;
    const float cy = static_cast<float> (y) + static_cast<float> (height) * 0.5f;
    const juce::Colour a (accent);
    // The cast selects the overload with alpha 0..255; the other one takes a float from 0 to 1.
    g.setColour (a.withAlpha (static_cast<juce::uint8> (0x0f)));
    g.fillEllipse (cx - r - 6, cy - r - 6, 2 * (r + 6), 2 * (r + 6));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0e1220u), cx, cy - r, juce::Colour (0xff060a12u), cx, cy + r, false));
    g.fillEllipse (cx - r, cy - r, 2 * r, 2 * r);
    g.setColour (juce::Colour (0xff334155u));
    g.drawEllipse (cx - r, cy - r, 2 * r, 2 * r, 1.0f);
    // The arc radius is 4 inside the body, so the 4-wide stroke ends 2 short of the rim.
    const float tr = r - 4;
    const juce::PathStrokeType stroke (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path track;
    track.addCentredArc (cx, cy, tr, tr, 0, startAngle, endAngle, true);
    g.setColour (juce::Colour (0xff1e293bu));
    g.strokePath (track, stroke);
    const float angle = startAngle + position * (endAngle - startAngle);
    // At the lowest position there is no arc to show, and the rounded stroke ends could still
    // leave a dot.
    if (angle > startAngle + 0.01f)
    {
        juce::Path value;
        value.addCentredArc (cx, cy, tr, tr, 0, startAngle, angle, true);
        g.setGradientFill (juce::ColourGradient (vt::glow::darken (a, 0.2f), cx, cy - tr, vt::glow::lighten (a, 1.0f / 1.1f), cx, cy + tr, false));
        g.strokePath (value, stroke);
    }
    // JUCE measures rotary angles clockwise from the top, while cos and sin start at the right,
    // hence the quarter turn. Angle 0 gives cos 0 and sin -1, which puts the thumb at the top.
    const juce::Point<float> thumb (cx + std::cos (angle - juce::MathConstants<float>::halfPi) * tr,
                                    cy + std::sin (angle - juce::MathConstants<float>::halfPi) * tr);
    g.setColour (a.withAlpha (static_cast<juce::uint8> (0x4c)));
    g.fillEllipse (thumb.x - 8, thumb.y - 8, 16, 16);
    g.setColour (a);
    g.fillEllipse (thumb.x - 4, thumb.y - 4, 8, 8);
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x99)));
    g.fillEllipse (thumb.x - 2, thumb.y - 2, 4, 4);
    const float cap = r * 0.52f;
    g.setColour (juce::Colour (0xff080c14u));
    g.fillEllipse (cx - cap, cy - cap, 2 * cap, 2 * cap);
    g.setColour (juce::Colour (0xff1e293bu));
    g.drawEllipse (cx - cap, cy - cap, 2 * cap, 2 * cap, 0.8f);
}

ArpDialog::ArpDialog (const GeneratorLook& lookIn)
    : GeneratorDialog (lookIn), applyButton (lookIn), cancelButton (lookIn), knobLook (lookIn.accent)
{
    for (auto* s : { &rateSlider, &gateSlider })
        vt::frame::setUpSlider (*this, *s, juce::Slider::RotaryVerticalDrag, knobLook);
    rateSlider.setRange (0, 6, 1);
    gateSlider.setRange (5, 100, 1);
    // Silent starting values that differ from the 3 and 80 set next. A slider reports only a real
    // change, so each knob is sure to send its first notification.
    rateSlider.setValue (0, juce::dontSendNotification);
    gateSlider.setValue (5, juce::dontSendNotification);
    // Each knob reports once the message loop runs, after the launcher wired the preview.
    rateSlider.setValue (3, juce::sendNotificationAsync);
    gateSlider.setValue (80, juce::sendNotificationAsync);
    // Assigning the handlers after setValue loses nothing, because the asynchronous notifications
    // are delivered later.
    rateSlider.onValueChange = [this] { updatePreview(); };
    gateSlider.onValueChange = [this] { updatePreview(); };

    const auto label = [this] (juce::Label& l, const juce::String& text, juce::Font f, juce::uint32 colour) {
        vt::frame::setUpLabel (*this, l, text, f, colour, juce::Justification::centred);
    };
    label (rateLabel, "Rate", look.regular (13), 0xffcbd5e1);
    label (gateLabel, "Gate", look.regular (13), 0xffcbd5e1);
    // These texts stand only until the first updatePreview replaces them from the sliders.
    label (rateValueLabel, "1/8", look.semiBold (13), 0xff94a3b8);
    label (gateValueLabel, "80%", look.semiBold (13), 0xff94a3b8);

    vt::frame::setUpApplyCancel (*this, applyButton, cancelButton, onApply, onCancel);
}

// A JUCE look-and-feel must not be destroyed while a component still uses it. Detaching the
// sliders here makes the destruction order of the members irrelevant.
ArpDialog::~ArpDialog()
{
    rateSlider.setLookAndFeel (nullptr);
    gateSlider.setLookAndFeel (nullptr);
}

// Reads both knobs, refreshes their value labels and generates the notes from the current choices.
// The seed is passed along unchanged, so turning a knob does not draw a new one.
void ArpDialog::updatePreview()
{
    // The clamp matches the slider's range 0..6 and keeps the index into the rates within those
    // bounds.
    const int index = std::clamp (static_cast<int> (rateSlider.getValue()), 0, 6);
    const auto& rate = vt::arp::rates[index];
    const double gate = gateSlider.getValue() / 100.0;
    rateValueLabel.setText (rate.label, juce::dontSendNotification);
    gateValueLabel.setText (juce::String (static_cast<int> (gateSlider.getValue())) + "%", juce::dontSendNotification);
    // Calls through a local copy of the callback: if the callback deletes this dialog, the
    // onPreview member goes with it, but the function being run survives. No member may be touched
    // after the call.
    auto result = generateArpeggio (notes, rate.beats, noteType, gate, pattern, seed);
    if (auto cb = onPreview)
        cb (std::move (result));
}

void ArpDialog::resized()
{
    const auto k = [this] (int n) { return look.k (n); };
    const int W = getWidth();
    // Centres the first knob at a quarter of the width, and adding W / 2 puts the second at three
    // quarters. With W = 300 and a knob of 68 they start at 41 and 191.
    const int knobX = W / 4 - k (68) / 2;
    rateSlider.setBounds (knobX, k (54), k (68), k (68));
    gateSlider.setBounds (knobX + W / 2, k (54), k (68), k (68));
    for (auto [caption, value, knob] : { std::tuple { &rateLabel, &rateValueLabel, &rateSlider },
                                         std::tuple { &gateLabel, &gateValueLabel, &gateSlider } })
    {
        caption->setBounds (knob->getX() - 10, k (54) + k (68) + 2, k (68) + 20, k (16));
        value->setBounds (knob->getX() - 10, k (54) + k (68) + k (16), k (68) + 20, k (14));
    }
    // From here each row's top follows from the one above, so a changed height moves everything
    // below it. If k (n) equals n, y1 is 158, y2 is 200, y3 is 244 and the final height is 300.
    const int y1 = k (54) + k (68) + k (36);
    const int yT = y1 + k (8);
    const float xB = static_cast<float> (k (55) + k (12) + k (4));
    // A third and a sixth of the same width, multiplied back below, so both rows span from xB to
    // the right margin.
    const float bw3 = (static_cast<float> (W - k (12)) - xB) / 3.0f;
    const float bw6 = (static_cast<float> (W - k (12)) - xB) / 6.0f;
    typeCaption = { static_cast<float> (k (12)), static_cast<float> (yT), static_cast<float> (k (55)), static_cast<float> (k (26)) };
    // The choices' labels grow with the UI scale in a dialog that keeps its width.
    const auto labelFont = look.semiBold (14);
    typeButtonBounds = vt::widgets::rowCells ({ xB, static_cast<float> (yT), 3 * bw3, static_cast<float> (k (26)) }, typeLabels, labelFont, 3);
    const int y2 = yT + k (26) + k (8);
    const int yP = y2 + k (8);
    patternCaption = { static_cast<float> (k (12)), static_cast<float> (yP), static_cast<float> (k (55)), static_cast<float> (k (26)) };
    patternButtonBounds = vt::widgets::rowCells ({ xB, static_cast<float> (yP), 6 * bw6, static_cast<float> (k (26)) }, patternLabels, labelFont, 3);
    const int y3 = yP + k (26) + k (10);
    // Kept for paint, which draws the rules at these heights.
    dividers[0] = y1;
    dividers[1] = y2;
    dividers[2] = y3;
    vt::frame::setFinishingRowTop (*this, y3);
    // Placed from the right edge: margin, Cancel, a gap of k (6), then Apply.
    applyButton.setBounds (W - 2 * k (100) - k (6) - k (12), y3 + k (10), k (100), k (34));
    cancelButton.setBounds (W - k (100) - k (12), y3 + k (10), k (100), k (34));
    const int height = y3 + k (34) + k (10) + k (12);
    // setSize calls resized again when the size changes. The height does not depend on the current
    // height, so the second pass finds it equal and the recursion ends.
    if (height != getHeight())
        setSize (W, height);
}

void ArpDialog::mouseMove (const juce::MouseEvent& e)
{
    // Rows 0 to 33 form the same 34-pixel strip that mouseDown passes to the dragger, so the two
    // numbers must change together.
    setMouseCursor (e.getPosition().y <= 33 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void ArpDialog::mouseDown (const juce::MouseEvent& e)
{
    dragger.press (*this, e, 34, false);
    const auto p = e.position;
    // cellAt gives the index of the cell hit, or a negative number for none. That index is stored
    // directly as the choice, so the cells must stay in the order of their labels.
    if (const int t = vt::widgets::cellAt (typeButtonBounds, p); t >= 0)
        noteType = t;
    else if (const int q = vt::widgets::cellAt (patternButtonBounds, p); q >= 0)
    {
        pattern = q;
        // Each click on choice 5 draws a new seed, even when it is already selected, so clicking
        // again asks for another variation.
        if (q == 5)
            seed = random->nextInt();
    }
    else
        return;
    repaint();
    updatePreview(); // last: the preview may close this dialog
}


void ArpDialog::paint (juce::Graphics& g)
{
    DialogFrameSpec spec;
    spec.title = "Arpeggiate";
    spec.titleBox = { 12, 8, 0, 24 };
    spec.hintLine = "Select notes to arpeggiate  |  Live preview";
    spec.hintLineBox = { 12, 36, getWidth() - 24, 14 };
    spec.hintLineColour = look.accent;
    vt::frame::paintFrame (g, getWidth(), getHeight(), spec, look);
    // Uses the positions stored by the last resized, so the rules match the rows laid out there.
    vt::frame::paintDoubleRules (g, getWidth(), { dividers[0], dividers[1], dividers[2] }, look.accent);
    g.setFont (look.regular (13));
    g.setColour (juce::Colour (look.accent));
    vt::widgets::drawFittedText (g, "TYPE", typeCaption, juce::Justification::centredLeft);
    vt::widgets::drawFittedText (g, "PATTERN", patternCaption, juce::Justification::centredLeft);
    // noteType and pattern mark the selected cells. The 14 repeats the font size with which
    // resized computed the cells, so a change to one needs the other.
    vt::widgets::paintSegmentedRow (g, typeButtonBounds, typeLabels, noteType, look, 14);
    vt::widgets::paintSegmentedRow (g, patternButtonBounds, patternLabels, pattern, look, 14);
}
