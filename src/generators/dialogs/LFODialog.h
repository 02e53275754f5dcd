#pragma once

#include "model/LfoSegment.h"
#include "generators/lfo/LfoDepthGrid.h"
#include "generators/lfo/LfoPoints.h"
#include "generators/lfo/LfoPresetFiles.h"
#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/DialogServices.h"
#include "generators/widgets/GlowButton.h"
#include "generators/widgets/PitchPointSliderLookAndFeel.h"
#include "generators/widgets/ScaledComboBoxLookAndFeel.h"
#include "generators/widgets/WaveformCanvas.h"
#include "generators/widgets/WaveformIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** The "LFO Generator": shapes an LFO over a range of a curve and hands the
    generated points to onPreview at every change. It never edits the sketch;
    Apply, Bake and Cancel only call their callbacks. */
class LFODialog : public GeneratorDialog
{
public:
    explicit LFODialog (const GeneratorLook& look = currentGeneratorLook(), DialogServices services = {});
    ~LFODialog() override;

    std::function<void (std::vector<PitchPoint>)> onPreview;
    std::function<void()> onBake;

    double bpm = 120.0;
    double noteLengthBeats = 4.0;

    int scaledWidth() const;
    int scaledHeight() const;

    void setEndpoints (double t0, double p0, double t1, double p1);
    void setBaseCurve (vt::lfo::BaseCurve);
    void loadSegment (const LfoSegment&);
    void generateAndPreview();
    void updateRateLabel (double speedFactor);
    void setShapeType (int type);
    int getShapeType() const noexcept { return shapeType; }

    void applyPreset (int itemId);
    void rebuildPresetMenu();
    void applyRandomPreset();
    void resetEnvelopes();
    void loadUserPreset (int itemId);

    double getCycles() const;
    double getDepth() const;
    bool getTiedEndpoints() const;
    bool getPerpMode() const noexcept { return perpMode; }
    std::vector<PitchPoint> getShapePoints() const;
    std::vector<PitchPoint> getDepthEnvelope() const;
    std::vector<PitchPoint> getSpeedEnvelope() const;
    LfoSegment buildSegment() const;

    /** The current controls as a preset, and a preset applied to them. */
    LfoPreset currentPreset() const;
    void applyPresetData (const LfoPreset&);

    // The file dialogs of the Save, Export and Import buttons.
    void saveLfoPreset();
    void exportWaveform();
    void importWaveform();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    /** Random numbers for the random preset (tests seed their own). */
    juce::Random* random = &juce::Random::getSystemRandom();

    // Children, public so the owner's tests can press them at their bounds.
    WaveformCanvas shapeCanvas, depthCanvas, speedCanvas;
    juce::Label shapeLabel, depthEnvLabel, speedLabel, rateLabel;
    std::array<WaveformIconButton, 4> shapeButtons;
    WaveformIconButton importButton, exportButton, flipVButton, flipHButton;
    juce::Label flipLabel, cyclesLabel, cyclesValueLabel;
    juce::Slider cyclesSlider;
    juce::Label depthLabel, depthValueLabel;
    juce::Slider depthSlider;
    GlowButton applyButton, bakeButton, cancelButton, saveButton;
    juce::ComboBox presetBox;
    std::array<int, 3> separatorRows {};

private:
    void setUpChildren();
    void setUpCanvases();
    void setUpShapeButtons();
    void setUpSliders();
    void setUpButtons();
    void stylePresetBox();
    void flipVertical();
    void onDepthChanged();
    void onSpeedOrCyclesChanged();
    void onValueLabelEdited (juce::Label&, juce::Slider&, double lo, double hi);
    void updateGridRows (double depth);
    void writeTrace (int points) const;

    DialogServices services;
    DialogServices::ChooserHolder chooserHolder;
    PitchPointSliderLookAndFeel sliderLook;
    ScaledComboBoxLookAndFeel presetBoxLook { look.uiScale, look.regularFace };
    double t0 = 0.0, p0 = 0.0, t1 = 1.0, p1 = 0.0;
    vt::lfo::BaseCurve baseCurve;
    bool perpMode = false;
    int shapeType = 0;
    int nextUserPresetId = 100;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFODialog)
};

namespace vt::lfo
{
/** The rate label text for cycles over a range of `beats` at a tempo. */
juce::String rateLabelText (double cycles, double rangeFraction, double noteLengthBeats, double bpm, double speed);
/** Number of regenerations written to the trace so far (process-wide). */
int traceCount();
} // namespace vt::lfo
