/*
 * Turns two sliders and three drawn curves into LFO points and hands them on at each change. Edits
 * arrive through the handlers wired in the setUp methods and end in generateAndPreview, which
 * packs the controls with buildSegment, generates points over baseCurve and passes them to
 * onPreview. loadSegment goes the other way, from a stored segment back into the controls, with
 * the canvas callbacks held off until the end. setBaseCurve only stores its curve while
 * setEndpoints also generates, so the base curve has to be set first for that preview to use it.
 */
#include "generators/dialogs/LFODialog.h"

#include "model/CurveEvaluation.h"
#include "generators/lfo/WaveformShapes.h"

#include <cmath>

namespace vt::lfo
{
// Divides the cycles by the range's length, once in seconds and once in beats, then scales both by
// the speed factor. For example, 4 cycles over the whole of a 4-beat note at 120 bpm take 4 * 60 /
// 120 = 2 seconds, so speed 1 gives 2.00 Hz and 1.00 cy/beat, and speed 0.5 halves both.
juce::String rateLabelText (double cycles, double rangeFraction, double noteLengthBeats, double bpm, double speed)
{
    // Without a usable tempo there is no rate to show.
    if (! std::isfinite (bpm) || bpm <= 0.0)
        return juce::String::fromUTF8 ("\xe2\x80\x93");
    // A fraction below 0.001 counts as the whole note, so a collapsed range cannot drive the rate
    // towards infinity.
    double beats = (rangeFraction < 0.001 ? 1.0 : rangeFraction) * noteLengthBeats;
    // The negated test also catches NaN, which fails any ordered comparison; a zero or negative
    // length falls back to one beat the same way and keeps the divisions below finite.
    if (! (beats >= 0.001))
        beats = 1.0;
    // A NaN speed ends here too, again because the test is negated.
    if (! (speed > 0.001))
        return "0 Hz";
    const double hz = cycles / (beats * 60.0 / bpm) * speed;
    const double perBeat = cycles / beats * speed;
    return juce::String (hz, 2) + " Hz  (" + juce::String (perBeat, 2) + " cy/beat)";
}

// Two rows per whole semitone of depth, kept between 2 and 24: depth 2.0 gives 4 rows, depth 0
// gives 2 and depth 12 gives 24. A depth that is not finite is treated as 1.
int gridRowsForDepth (double depth)
{
    const double r = std::isfinite (depth) ? std::round (depth) : 1.0;
    // The cap at 100 comes before the cast because converting a double too large for int is
    // undefined behaviour; the clamp then sets the real limit.
    return std::clamp (2 * static_cast<int> (std::max (1.0, std::min (r, 100.0))), 2, 24);
}
} // namespace vt::lfo


// The chooser holder is created in the initialiser list because fillInNative takes it in the body.
// The children must exist before the preset menu is filled and a shape button is marked.
LFODialog::LFODialog (const GeneratorLook& lookIn, DialogServices servicesIn)
    : GeneratorDialog (lookIn), shapeCanvas (lookIn.accent), depthCanvas (lookIn.play), speedCanvas (lookIn.accent2),
      shapeButtons { WaveformIconButton (lookIn), WaveformIconButton (lookIn), WaveformIconButton (lookIn), WaveformIconButton (lookIn) },
      importButton (lookIn), exportButton (lookIn), flipVButton (lookIn), flipHButton (lookIn),
      applyButton (lookIn), bakeButton (lookIn), cancelButton (lookIn), saveButton (lookIn),
      services (std::move (servicesIn)),
      chooserHolder (std::make_shared<std::unique_ptr<vt::platform::FileChooserWindow>>()), sliderLook (lookIn.accent)
{
    services.fillInNative (chooserHolder);

    setUpChildren();
    rebuildPresetMenu();
    // Marks the first shape button, which matches the default waveform that setUpCanvases put on
    // the canvas.
    setShapeType (0);
    // One change each once the message loop runs, when the launcher has wired the callbacks.
    cyclesSlider.setValue (4.0, juce::sendNotificationAsync);
    // The value itself changes at once and only the notification waits. It differs from the 0.0
    // set in setUpSliders, so a change is certain to be reported.
    depthSlider.setValue (2.0, juce::sendNotificationAsync);
}

// sliderLook and presetBoxLook are declared after the sliders and the box, so they are destroyed
// first. Detaching them here keeps the controls from still using a look that is going away.
LFODialog::~LFODialog()
{
    cyclesSlider.setLookAndFeel (nullptr);
    depthSlider.setLookAndFeel (nullptr);
    presetBox.setLookAndFeel (nullptr);
}

// The casts drop the fraction: a scale of 1.25 gives 600 by 712, from 712.5.
int LFODialog::scaledWidth() const { return static_cast<int> (480.0f * look.uiScale); }
int LFODialog::scaledHeight() const { return static_cast<int> (570.0f * look.uiScale); }

void LFODialog::setUpChildren()
{
    setUpCanvases();
    const auto label = [this] (juce::Label& l, const juce::String& text, juce::Font f, juce::uint32 colour) {
        l.setText (text, juce::dontSendNotification);
        l.setFont (f);
        l.setColour (juce::Label::textColourId, juce::Colour (colour));
        l.setMinimumHorizontalScale (0.5f);
        l.setBorderSize ({ 0, 0, 0, 0 });
        addAndMakeVisible (l);
    };
    label (shapeLabel, "Shape", look.semiBold (16), 0xffffffff);
    label (depthEnvLabel, "Depth Env", look.semiBold (16), look.play);
    label (speedLabel, "Speed", look.semiBold (16), look.accent2);
    label (rateLabel, {}, look.regular (12), look.accent2);
    rateLabel.setJustificationType (juce::Justification::centredRight);
    setUpShapeButtons();
    label (flipLabel, "Flip:", look.regular (10), 0xff94a3b8);
    flipLabel.setName ("flipLabel");
    flipLabel.setJustificationType (juce::Justification::centredRight);
    label (cyclesLabel, "Cycles", look.semiBold (16), 0xffffffff);
    label (cyclesValueLabel, {}, look.regular (13), 0xff4ade80);
    setUpSliders();
    label (depthLabel, "Depth (st)", look.semiBold (16), 0xffffffff);
    label (depthValueLabel, "2.0", look.regular (13), 0xff4ade80);
    // The two value labels double as text fields. Code elsewhere writes to them with
    // dontSendNotification, so onTextChange reacts to typing and not to the dialog's own updates.
    for (auto* l : { &cyclesValueLabel, &depthValueLabel })
    {
        l->setJustificationType (juce::Justification::centredRight);
        l->setEditable (true, true);
        l->setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xff4ade80u));
        l->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e293bu));
        l->setColour (juce::TextEditor::textColourId, juce::Colour (0xff4ade80u));
    }
    // The limits repeat the slider ranges in setUpSliders and have to change together with them.
    cyclesValueLabel.onTextChange = [this] { onValueLabelEdited (cyclesValueLabel, cyclesSlider, 0.1, 64.0); };
    depthValueLabel.onTextChange = [this] { onValueLabelEdited (depthValueLabel, depthSlider, 0.0, 12.0); };
    setUpButtons();
    stylePresetBox();
}

// The shape runs from -1 to 1 about a centre line, while the two envelopes are factors from 0 to
// 1. Points are set before the onChange callbacks are assigned, so no preview is generated while
// the dialog is half built.
void LFODialog::setUpCanvases()
{
    shapeCanvas.minValue = -1.0;
    shapeCanvas.maxValue = 1.0;
    shapeCanvas.setPoints (defaultWaveformPoints());
    shapeCanvas.tiedEndpoints = true;
    shapeCanvas.gridRows = 4;
    shapeCanvas.gridColumns = 16;
    for (auto* c : { &depthCanvas, &speedCanvas })
    {
        c->minValue = 0.0;
        c->maxValue = 1.0;
        c->setPoints (makeFlatEnvelope());
    }
    shapeCanvas.onChange = [this] { generateAndPreview(); };
    depthCanvas.onChange = [this] { generateAndPreview(); };
    // Speed edits take the longer route because the rate label depends on the speed curve as well
    // as the preview does.
    speedCanvas.onChange = [this] { onSpeedOrCyclesChanged(); };
    speedCanvas.onPointDragged = [this] (int, double, double value) { updateRateLabel (value); };
    for (auto* c : { &shapeCanvas, &depthCanvas, &speedCanvas })
        addAndMakeVisible (c);
}

// The icon outlines are only pictures for the buttons; the waveform placed on the canvas comes
// from the makers table, so both lists must stay in the same order.
void LFODialog::setUpShapeButtons()
{
    const std::vector<juce::Point<float>> icons[4] = {
        vt::frame::iconPoints ({ { 0, 0 }, { 0.08f, 0.5f }, { 0.17f, 0.87f }, { 0.25f, 1 }, { 0.33f, 0.87f }, { 0.42f, 0.5f }, { 0.5f, 0 },
                { 0.58f, -0.5f }, { 0.67f, -0.87f }, { 0.75f, -1 }, { 0.83f, -0.87f }, { 0.92f, -0.5f }, { 1, 0 } }),
        vt::frame::iconPoints ({ { 0, 0 }, { 0.25f, 1 }, { 0.5f, 0 }, { 0.75f, -1 }, { 1, 0 } }),
        vt::frame::iconPoints ({ { 0, 0 }, { 0.48f, 1 }, { 0.52f, -1 }, { 1, 0 } }),
        vt::frame::iconPoints ({ { 0, 1 }, { 0.245f, 1 }, { 0.255f, -1 }, { 0.745f, -1 }, { 0.755f, 1 }, { 1, 1 } }),
    };
    for (int i = 0; i < 4; ++i)
    {
        auto& b = shapeButtons[static_cast<size_t> (i)];
        b.setPoints (icons[i]);
        // i is captured by value because the loop variable is gone by the time of a click. The
        // handler does not generate points itself but leaves that to the canvas's onChange.
        b.onClick = [this, i] {
            static std::vector<PitchPoint> (*const makers[4]) () = { defaultWaveformPoints, makeTriangleShape,
                                                                     makeSawShape, makeSquareShape };
            shapeCanvas.setPoints (makers[i]());
            setShapeType (i);
        };
        addAndMakeVisible (b);
    }
    importButton.glyph = 'U';
    exportButton.glyph = 'E';
    flipVButton.glyph = 'V';
    flipHButton.glyph = 'H';
    importButton.onClick = [this] { importWaveform(); };
    exportButton.onClick = [this] { exportWaveform(); };
    flipVButton.onClick = [this] { flipVertical(); };
    flipHButton.onClick = [this] {
        shapeCanvas.flipHorizontal();
        // -1 matches no button index, so all four buttons lose their highlight once the curve is
        // no longer a stock shape.
        setShapeType (-1);
    };
    for (auto* b : { &importButton, &exportButton, &flipVButton, &flipHButton })
        addAndMakeVisible (b);
}

void LFODialog::setUpSliders()
{
    for (auto* s : { &cyclesSlider, &depthSlider })
        vt::frame::setUpSlider (*this, *s, juce::Slider::LinearHorizontal, sliderLook);
    // Values snap to exact tenths, so 3.0 stays 3.0 rather than 0.1 + 29 x 0.1.
    const auto tenths = [] (double lo, double hi) {
        // The three functions map 0..1 to a value, map a value back to 0..1, and snap. Snapping
        // 3.14 rounds 31.4 to 31 and gives 3.1; the limit then keeps the result inside the range.
        return juce::NormalisableRange<double> (
            lo, hi, [] (double start, double end, double p) { return start + (end - start) * p; },
            [] (double start, double end, double v) { return (v - start) / (end - start); },
            [] (double start, double end, double v) { return juce::jlimit (start, end, std::round (v * 10.0) / 10.0); });
    };
    cyclesSlider.setNormalisableRange (tenths (0.1, 64.0));
    depthSlider.setNormalisableRange (tenths (0.0, 12.0));
    depthSlider.setValue (0.0, juce::dontSendNotification);
    // Assigned after the ranges and the starting value, so setting those up cannot trigger a
    // preview.
    cyclesSlider.onValueChange = [this] { onSpeedOrCyclesChanged(); };
    depthSlider.onValueChange = [this] { onDepthChanged(); };
}

void LFODialog::setUpButtons()
{
    const auto button = [this] (GlowButton& b, const char* text, juce::uint32 colour, int style) {
        vt::frame::setUpButton (*this, b, text, colour, style);
    };
    button (applyButton, "Apply", 0xff22c55e, 1);
    button (bakeButton, "Bake", 0xfff59e0b, 3);
    button (cancelButton, "Cancel", 0xffef4444, 2);
    button (saveButton, "Save", 0xff475569, 0);
    // The callbacks may close and delete this dialog: each is the last thing done.
    applyButton.onClick = vt::frame::callOnClick (onApply);
    bakeButton.onClick = vt::frame::callOnClick (onBake);
    cancelButton.onClick = vt::frame::callOnClick (onCancel);
    saveButton.onClick = [this] { saveLfoPreset(); };
}

void LFODialog::stylePresetBox()
{
    presetBox.setLookAndFeel (&presetBoxLook);
    presetBox.setTextWhenNothingSelected ("Presets...");
    presetBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff0f0f14u));
    presetBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffa0aec0u));
    presetBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff252530u));
    presetBox.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff555568u));
    presetBox.setColour (juce::ComboBox::focusedOutlineColourId, juce::Colour (0xff3a3a48u));
    // The drop-down list is a window of its own, painted by the box's look and feel with that
    // look's colours (not the box's), so its colours go there.
    presetBoxLook.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff0f0f14u));
    presetBoxLook.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffa0aec0u));
    presetBoxLook.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff1e1e28u));
    presetBoxLook.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    // An emptied box reports id 0, which applyPreset ignores.
    presetBox.onChange = [this] { applyPreset (presetBox.getSelectedId()); };
    addAndMakeVisible (presetBox);
}

// Changes the highlight alone; the canvas points are the caller's business. Any value outside 0 to
// 3 clears the selection.
void LFODialog::setShapeType (int type)
{
    shapeType = type;
    for (size_t i = 0; i < shapeButtons.size(); ++i)
    {
        shapeButtons[i].selected = static_cast<int> (i) == type;
        shapeButtons[i].repaint();
    }
    repaint();
}

// Mirrors the curve about zero. hiy and hoy change sign along with the value so that the bends are
// mirrored too: a point at 0.8 moves to -0.8. The points are edited in place rather than through
// setPoints, hence the explicit repaint and preview.
void LFODialog::flipVertical()
{
    for (auto& p : shapeCanvas.points)
    {
        p.value = std::clamp (-p.value, shapeCanvas.minValue, shapeCanvas.maxValue);
        p.hiy = -p.hiy;
        p.hoy = -p.hoy;
    }
    shapeCanvas.repaint();
    setShapeType (-1);
    generateAndPreview();
}

void LFODialog::updateGridRows (double depth)
{
    shapeCanvas.gridRows = vt::lfo::gridRowsForDepth (depth);
    shapeCanvas.repaint();
}

// The grid and the label are refreshed before the preview, which must stay last because its
// callback may close the dialog.
void LFODialog::onDepthChanged()
{
    updateGridRows (depthSlider.getValue());
    depthValueLabel.setText (juce::String (depthSlider.getValue(), 1), juce::dontSendNotification);
    generateAndPreview();
}

// Shows the rate at the selected speed point, or at full speed (1.0) when none is selected. The
// index is checked against the current points because replacing the curve can leave fewer of them.
void LFODialog::onSpeedOrCyclesChanged()
{
    const int i = speedCanvas.selectedIndex;
    const bool valid = i >= 0 && i < static_cast<int> (speedCanvas.points.size());
    updateRateLabel (valid ? speedCanvas.points[static_cast<size_t> (i)].value : 1.0);
    generateAndPreview();
}

// Accepts text made of digits, signs and dots with at least one digit, so "2 st" and "1e3" are
// refused. A number outside lo..hi is ignored rather than clamped: 70 cycles leaves the slider
// where it was. An accepted value is snapped by the slider, so 3.14 becomes 3.1, and its handler
// runs before this returns.
void LFODialog::onValueLabelEdited (juce::Label& label, juce::Slider& slider, double lo, double hi)
{
    const auto text = label.getText().trim();
    const bool numeric = text.containsAnyOf ("0123456789") && text.containsOnly ("0123456789.+-");
    const double v = text.getDoubleValue();
    if (numeric && std::isfinite (v) && v >= lo && v <= hi)
        slider.setValue (v, juce::sendNotificationSync);
}

void LFODialog::setEndpoints (double t0In, double p0In, double t1In, double p1In)
{
    t0 = t0In;
    p0 = p0In;
    t1 = t1In;
    p1 = p1In;
    generateAndPreview();
}

void LFODialog::setBaseCurve (vt::lfo::BaseCurve curve) { baseCurve = std::move (curve); }

// t1 - t0 is the share of the note that the LFO covers: 0.25 to 0.75 of a 4-beat note is 2 beats.
void LFODialog::updateRateLabel (double speedFactor)
{
    rateLabel.setText (vt::lfo::rateLabelText (cyclesSlider.getValue(), t1 - t0, noteLengthBeats, bpm, speedFactor),
                       juce::dontSendNotification);
}

double LFODialog::getCycles() const { return cyclesSlider.getValue(); }
double LFODialog::getDepth() const { return depthSlider.getValue(); }
bool LFODialog::getTiedEndpoints() const { return shapeCanvas.tiedEndpoints; }
std::vector<PitchPoint> LFODialog::getShapePoints() const { return shapeCanvas.points; }
std::vector<PitchPoint> LFODialog::getDepthEnvelope() const { return depthCanvas.points; }
std::vector<PitchPoint> LFODialog::getSpeedEnvelope() const { return speedCanvas.points; }

// Takes copies of the curves, so the segment stays valid after the controls change or the dialog
// closes.
LfoSegment LFODialog::buildSegment() const
{
    LfoSegment s;
    s.t0 = t0;
    s.t1 = t1;
    s.p0 = p0;
    s.p1 = p1;
    s.ai0 = s.ai1 = -1;
    s.cy = getCycles();
    s.dp = getDepth();
    s.tied = getTiedEndpoints();
    s.perp = perpMode;
    s.SP = getShapePoints();
    s.DP = getDepthEnvelope();
    s.EP = getSpeedEnvelope();
    return s;
}

// The cycles label shows the slider's value times the average speed, since a slower stretch fits
// fewer cycles into the range: 4 cycles at an average speed of 0.5 read 2.0.
void LFODialog::generateAndPreview()
{
    double mean = 0.0;
    // Samples the middle of 64 equal slices, from 0.5 / 64 to 63.5 / 64, so neither end of the
    // curve is weighted more than the rest.
    for (int i = 0; i < 64; ++i)
        mean += evaluateCurve (speedCanvas.points, (i + 0.5) / 64.0);
    mean /= 64.0;
    cyclesValueLabel.setText (juce::String (cyclesSlider.getValue() * mean, 1), juce::dontSendNotification);

    auto points = generateLfoPoints (buildSegment(), baseCurve);
    writeTrace (static_cast<int> (points.size()));
    // The preview is the last thing done: the callback may close this dialog.
    if (auto cb = onPreview)
        cb (std::move (points));
}

// Sliders are set silently and the canvases are muted, so the owner gets one preview of the
// complete segment instead of several of a mixture of old and new values. The labels and grid rows
// are therefore refreshed by hand.
void LFODialog::loadSegment (const LfoSegment& s)
{
    t0 = s.t0;
    t1 = s.t1;
    p0 = s.p0;
    p1 = s.p1;
    cyclesSlider.setValue (s.cy, juce::dontSendNotification);
    depthSlider.setValue (s.dp, juce::dontSendNotification);
    cyclesValueLabel.setText (juce::String (s.cy, 1), juce::dontSendNotification);
    depthValueLabel.setText (juce::String (s.dp, 1), juce::dontSendNotification);
    updateGridRows (s.dp);

    auto held = std::array { std::move (shapeCanvas.onChange), std::move (depthCanvas.onChange), std::move (speedCanvas.onChange) };
    // A moved-from std::function is left in an unspecified state, so the callbacks are cleared
    // explicitly.
    shapeCanvas.onChange = depthCanvas.onChange = speedCanvas.onChange = nullptr;
    shapeCanvas.setPoints (s.SP.empty() ? defaultWaveformPoints() : s.SP);
    shapeCanvas.tiedEndpoints = s.tied;
    perpMode = s.perp;
    // A segment without a depth or speed envelope leaves the one on the canvas as it is, whereas
    // an empty shape is replaced by the default waveform.
    if (! s.DP.empty())
        depthCanvas.setPoints (s.DP);
    if (! s.EP.empty())
        speedCanvas.setPoints (s.EP);
    shapeCanvas.onChange = std::move (held[0]);
    depthCanvas.onChange = std::move (held[1]);
    speedCanvas.onChange = std::move (held[2]);
    repaint();
    generateAndPreview();
}

// JUCE delivers a press to the child under the pointer, so what arrives here is a press on the
// bare frame.
void LFODialog::mouseDown (const juce::MouseEvent& e) { dragger.press (*this, e, look.k (38), false); }
