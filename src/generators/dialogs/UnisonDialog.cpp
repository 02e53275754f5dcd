/*
 * Collects a voice count, a detune amount and a depth envelope, and turns them into preview
 * voices. Each change of a slider or the envelope runs updatePreview, which builds the voices anew
 * from sourceNote and passes them to onPreview. The detune slider holds either semitones or cents,
 * so its raw value means something only together with centsMode; detuneSemitones gives it in one
 * unit.
 */
#include "generators/dialogs/UnisonDialog.h"

#include "generators/algorithms/Unison.h"

#include <cmath>

UnisonDialog::UnisonDialog (const GeneratorLook& lookIn)
    : GeneratorDialog (lookIn), depthCanvas (0xfff59e0b), applyButton (lookIn), cancelButton (lookIn), sliderLook (lookIn.accent)
{
    const auto label = [this] (juce::Label& l, const juce::String& text, float size, juce::uint32 colour) {
        vt::frame::setUpLabel (*this, l, text, look.regular (size), colour);
    };
    label (voicesLabel, "Voices", 12, 0xffffffff);
    label (voicesValueLabel, "3", 11, look.accent);
    label (detuneLabel, "Detune", 12, 0xffffffff);
    label (detuneValueLabel, "2.00 st", 11, 0xfff59e0b);
    label (depthLabel, "Depth Env", 11, 0xfff59e0b);
    voicesValueLabel.setJustificationType (juce::Justification::centredRight);
    detuneValueLabel.setJustificationType (juce::Justification::centredRight);
    voicesValueLabel.setEditable (true, true);
    voicesValueLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e293bu));
    voicesValueLabel.setColour (juce::TextEditor::textColourId, juce::Colour (look.accent));
    voicesValueLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (look.accent));
    // getIntValue reads leading digits and ignores the rest, so containsOnly is what turns away
    // "3x". An accepted number goes to the slider, whose handler rewrites this label without a
    // notification, so the two do not call each other in a loop.
    voicesValueLabel.onTextChange = [this] {
        const auto text = voicesValueLabel.getText().trim();
        const int v = text.getIntValue();
        if (text.containsOnly ("+-0123456789") && v >= 2 && v <= 9)
            voicesSlider.setValue (v, juce::sendNotificationSync);
    };

    for (auto* s : { &voicesSlider, &detuneSlider })
        vt::frame::setUpSlider (*this, *s, juce::Slider::LinearHorizontal, sliderLook);
    voicesSlider.setRange (2, 9, 1);
    detuneSlider.setRange (0, 12, 0.01);
    voicesSlider.onValueChange = [this] {
        voicesValueLabel.setText (juce::String (voiceCount()), juce::dontSendNotification);
        updatePreview();
    };
    detuneSlider.onValueChange = [this] {
        updateDetuneLabel();
        updatePreview();
    };

    depthCanvas.minValue = 0.0;
    depthCanvas.maxValue = 1.0;
    // A flat envelope at 1, the top of the canvas's range, from start to end.
    depthCanvas.setPoints ({ PitchPoint (0, 1.0), PitchPoint (1, 1.0) });
    depthCanvas.onChange = [this] { updatePreview(); };
    addAndMakeVisible (depthCanvas);

    vt::frame::setUpApplyCancel (*this, applyButton, cancelButton, onApply, onCancel);

    // The first preview arrives once the launcher has wired the callbacks.
    voicesSlider.setValue (3, juce::sendNotificationAsync);
    detuneSlider.setValue (2, juce::sendNotificationAsync);
    // The slider's own notification is still waiting in the message queue, so the label is filled
    // directly.
    updateDetuneLabel();
    updatePreview();
}

UnisonDialog::~UnisonDialog()
{
    // sliderLook belongs to this dialog and must be detached before it is destroyed.
    voicesSlider.setLookAndFeel (nullptr);
    detuneSlider.setLookAndFeel (nullptr);
}

int UnisonDialog::voiceCount() const { return static_cast<int> (voicesSlider.getValue()); }

// In cents mode a slider value of 250 gives 2.5 semitones.
double UnisonDialog::detuneSemitones() const
{
    return centsMode ? detuneSlider.getValue() / 100.0 : detuneSlider.getValue();
}

void UnisonDialog::updateDetuneLabel()
{
    const double v = detuneSlider.getValue();
    detuneValueLabel.setText (centsMode ? juce::String (static_cast<int> (v)) + " c" : juce::String (v, 2) + " st",
                              juce::dontSendNotification);
}

// Switches the unit and keeps the interval. The value is read before setRange, because the slider
// pulls its value into the new range: 700 cents would become 12 once the range ends there. The
// slider is then set silently, so the label and preview are refreshed by hand, once, when range,
// value and unit agree.
void UnisonDialog::setCentsMode (bool cents)
{
    const double v = detuneSlider.getValue();
    const bool was = centsMode;
    centsMode = cents;
    if (cents)
        detuneSlider.setRange (0, 1200, 1);
    else
        detuneSlider.setRange (0, 12, 0.01);
    // Convert by the unit it was in: a cents value is never taken for semitones.
    detuneSlider.setValue (vt::unison::convertDetuneUnit (v, was, cents), juce::dontSendNotification);
    updateDetuneLabel();
    repaint();
    updatePreview();
}

void UnisonDialog::updatePreview()
{
    auto voices = vt::unison::buildVoices (sourceNote, voiceCount(), detuneSemitones(), depthCanvas.points);
    // The repaint comes whether or not anyone listens for the preview.
    repaint();
    // Calls a copy of the callback, which stays alive even if the handler replaces or clears
    // onPreview.
    if (auto cb = onPreview)
        cb (std::move (voices));
}

// The height follows from the contents and the UI scale, not from the current height. If it
// differs, setSize brings JUCE back into this method; the second pass works out the same height
// and stops.
void UnisonDialog::resized()
{
    const auto T = [this] (int n) { return look.k (n); };
    const int W = getWidth();
    const int row1 = T (48), row2 = row1 + T (3) + T (28);
    const int sliderX = T (12) + T (72);
    // The slider fills the space between label and value. If T returned its argument unchanged, a
    // width of 300 would give 300 - 3 - 58 - 84 - 12 = 143, so the slider ends at 227 and the
    // value starts at 230.
    const int sliderW = W - T (3) - T (58) - sliderX - T (12);
    for (auto [label, slider, value, y] : { std::tuple { &voicesLabel, &voicesSlider, &voicesValueLabel, row1 },
                                            std::tuple { &detuneLabel, &detuneSlider, &detuneValueLabel, row2 } })
    {
        label->setBounds (T (12), y, T (72), T (28));
        slider->setBounds (sliderX, y, sliderW, T (28));
        value->setBounds (W - T (58) - T (12), y, T (58), T (28));
    }
    const int toggleY = row1 + 2 * T (3) + 2 * T (28);
    // The order matters to mouseDown: the first half selects semitones, the second cents.
    unitToggleBounds = { juce::Rectangle<int> (sliderX, toggleY, T (72), T (20)), juce::Rectangle<int> (sliderX + T (72), toggleY, T (72), T (20)) };
    separator1 = toggleY + T (26);
    depthLabel.setBounds (T (12), separator1 + T (8), W - 2 * T (12), T (14));
    const int canvasY = separator1 + T (8) + T (16);
    depthCanvas.setBounds (T (12), canvasY, W - 2 * T (12), T (64));
    separator2 = canvasY + T (64) + T (3);
    voiceBox = { 12, separator2 + T (8), W - 24, T (44) };
    const int buttonY = voiceBox.getY() + T (44) + T (6);
    vt::frame::setFinishingRowTop (*this, buttonY - T (4));
    applyButton.setBounds (W - 2 * T (110) - T (6) - T (12), buttonY, T (110), T (34));
    cancelButton.setBounds (W - T (12) - T (110), buttonY, T (110), T (34));
    const int height = buttonY + T (34) + T (10);
    if (height != getHeight())
        setSize (W, height);
}

void UnisonDialog::mouseDown (const juce::MouseEvent& e)
{
    // A press the dragger claims must not reach the unit toggle.
    if (dragger.press (*this, e, look.k (43), true))
        return;
    for (size_t i = 0; i < unitToggleBounds.size(); ++i)
        if (unitToggleBounds[i].contains (e.getPosition()))
            setCentsMode (i == 1);
}

