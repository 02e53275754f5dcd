/*
 * Builds the ramp controls and turns their state into a previewed pitch curve. Canvas edits,
 * slider moves and preset clicks end in updatePreview, which sends the canvas points, depth, time
 * and placement through buildRampCurve to onPreview. The curve reads the time field rather than
 * the time slider, because a time cell can set it without moving the slider; depth comes straight
 * from its slider. Shapes and icons are stored for a ramp at the note's start and mirrored when
 * fromEnd is set.
 */
#include "generators/dialogs/RampDialog.h"

#include "generators/algorithms/Ramp.h"
#include "generators/lfo/LfoDepthGrid.h"
#include "generators/widgets/SegmentedRow.h"

#include <cmath>

namespace
{
const std::vector<juce::Point<float>> presetIcons[5] = {
    { { 0, -1 }, { 1, 0 } },
    { { 0, 1 }, { 1, 0 } },
    { { 0, -1 }, { 0.25f, -0.95f }, { 0.5f, -0.5f }, { 0.75f, -0.05f }, { 1, 0 } },
    { { 0, -1 }, { 0.25f, -0.9f }, { 0.5f, -0.7f }, { 0.75f, -0.3f }, { 1, 0 } },
    { { 0, -1 }, { 0.25f, -0.3f }, { 0.5f, -0.1f }, { 0.75f, -0.02f }, { 1, 0 } },
};
} // namespace

RampDialog::RampDialog (const GeneratorLook& lookIn)
    : GeneratorDialog (lookIn), canvas (lookIn.accent),
      presetButtons { WaveformIconButton (lookIn), WaveformIconButton (lookIn), WaveformIconButton (lookIn),
                      WaveformIconButton (lookIn), WaveformIconButton (lookIn) },
      applyButton (lookIn), cancelButton (lookIn), sliderLook (lookIn.accent)
{
    // random can be replaced only once the object exists, so this first seed comes from the system
    // generator.
    seed = random->nextInt();
    canvas.gridColumns = 8;
    canvas.gridRows = 4;
    canvas.setPoints (vt::ramp::presetShape (1));
    canvas.onChange = [this] { updatePreview(); };
    addAndMakeVisible (canvas);
    for (size_t i = 0; i < presetButtons.size(); ++i)
    {
        presetButtons[i].selected = i == 0;
        presetButtons[i].onClick = [this, i] { choosePreset (static_cast<int> (i)); };
        addAndMakeVisible (presetButtons[i]);
    }
    updatePresetIcons();

    const auto label = [this] (juce::Label& l, const juce::String& text, juce::Font f, juce::uint32 colour, bool right) {
        vt::frame::setUpLabel (*this, l, text, f, colour,
                               right ? juce::Justification::centredRight : juce::Justification::centredLeft);
    };
    label (depthLabel, "Depth (st)", look.semiBold (16), 0xffffffff, false);
    label (depthValueLabel, "7.0", look.regular (16), 0xffa0aec0, true);
    label (timeLabel, "Time", look.semiBold (16), 0xffffffff, false);
    label (timeValueLabel, {}, look.regular (16), 0xffa0aec0, true);
    depthValueLabel.setEditable (true, true);
    depthValueLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xff3a3a48u));
    depthValueLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0f0f14u));
    depthValueLabel.setColour (juce::TextEditor::textColourId, juce::Colour (0xffa0aec0u));
    // Text without a digit, with other characters or outside 1 to 48 leaves the slider alone. The
    // slider rounds to its 0.5 step, so 7.3 becomes 7.5, and its handler writes that back without
    // raising onTextChange again.
    depthValueLabel.onTextChange = [this] {
        const auto text = depthValueLabel.getText().trim();
        const double v = text.getDoubleValue();
        if (text.containsAnyOf ("0123456789") && text.containsOnly ("0123456789.+-") && v >= 1.0 && v <= 48.0)
            depthSlider.setValue (v, juce::sendNotificationSync);
    };

    for (auto* s : { &depthSlider, &timeSlider })
        vt::frame::setUpSlider (*this, *s, juce::Slider::LinearHorizontal, sliderLook);
    depthSlider.setRange (1, 48, 0.5);
    timeSlider.setRange (0.0625, 4, 0.0625);
    // A slider notifies only when its value changes, so both silently take their minimum first;
    // the 7 and 1 set below then differ and do report.
    depthSlider.setValue (1, juce::dontSendNotification);
    timeSlider.setValue (0.0625, juce::dontSendNotification);
    depthSlider.onValueChange = [this] {
        canvas.gridRows = vt::lfo::gridRowsForDepth (depthSlider.getValue());
        canvas.repaint();
        depthValueLabel.setText (juce::String (depthSlider.getValue(), 1), juce::dontSendNotification);
        updatePreview();
    };
    timeSlider.onValueChange = [this] {
        time = timeSlider.getValue();
        updateTimeLabel();
        updatePreview();
    };
    // Both report once the message loop runs, the depth first.
    depthSlider.setValue (7, juce::sendNotificationAsync);
    timeSlider.setValue (1, juce::sendNotificationAsync);

    vt::frame::setUpApplyCancel (*this, applyButton, cancelButton, onApply, onCancel);
    updateTimeLabel();
}

RampDialog::~RampDialog()
{
    // sliderLook is declared after the sliders and so destroyed before them; they must drop their
    // pointers to it here.
    depthSlider.setLookAndFeel (nullptr);
    timeSlider.setLookAndFeel (nullptr);
}

std::vector<PitchPoint> RampDialog::buildRampCurve (double length, double start) const
{
    // The leading :: picks the free function; without it the name would find this member.
    return ::buildRampCurve (canvas.points, depthSlider.getValue(), time, fromEnd, length, start);
}

void RampDialog::updatePreview()
{
    // Calls a copy, because the callback may close the dialog and destroy onPreview while it is
    // still running.
    if (auto cb = onPreview)
        cb (buildRampCurve (noteLength, startValue));
}

// The text depends on bpm as well as time, so code that assigns bpm has to call this to show it.
void RampDialog::updateTimeLabel()
{
    timeValueLabel.setText (vt::ramp::timeLabel (time, bpm), juce::dontSendNotification);
    repaint();
}

void RampDialog::updatePresetIcons()
{
    for (size_t i = 0; i < presetButtons.size(); ++i)
    {
        // Works on a copy, so the stored icon keeps its direction; mirroring takes x 0.25 to 0.75.
        auto pts = presetIcons[i];
        if (fromEnd)
            for (auto& p : pts)
                p.x = 1.0f - p.x;
        presetButtons[i].setPoints (std::move (pts));
    }
}

void RampDialog::choosePreset (int index)
{
    // Shapes count from 1 and buttons from 0, so button 3 loads shape 4.
    canvas.setPoints (vt::ramp::presetShape (index + 1));
    if (fromEnd)
        canvas.flipHorizontal();
    for (size_t j = 0; j < presetButtons.size(); ++j)
    {
        presetButtons[j].selected = static_cast<int> (j) == index;
        presetButtons[j].repaint();
    }
    updatePreview();
}
