#pragma once

#include "generators/algorithms/ChopGates.h"
#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/GlowButton.h"
#include "generators/widgets/ScrollingViews.h"
#include "generators/widgets/PitchPointSliderLookAndFeel.h"
#include "generators/widgets/WaveformCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** "Chop Generator": cuts notes into even slices or rhythm gates, shaped by
    speed, gap and velocity curves; every change hands the slice times to
    onPreview. Save, Bake and Cancel only call back. */
class ChopDialog : public GeneratorDialog
{
public:
    explicit ChopDialog (const GeneratorLook& look = currentGeneratorLook());
    ~ChopDialog() override;

    std::function<void (std::vector<double>)> onPreview;
    std::function<void()> onBake;

    int mode = 0;            ///< 0 slices, 1 rhythm
    int selectedRhythm = 0;
    double rate = 1.0;
    bool followCurve = true;
    std::vector<ChopRhythm> rhythms;
    std::vector<juce::String> rhythmNames;
    int builtInRhythmCount = 0;
    std::vector<double> sliceTimes;

    /** The gates of a chop made earlier, kept (and shown as chosen) until a rhythm is
        picked: the rhythm list cannot name them. */
    std::vector<RhythmGate> keptGates;
    double keptRhythmLength = 4.0;
    void keepRhythm (std::vector<RhythmGate> gates, double lengthBeats);
    /** The length in beats of the rhythm in use (the kept one, the chosen one, else 4). */
    double rhythmLength() const;

    std::vector<double> getRhythmSliceTimes() const;
    std::vector<RhythmGate> getWarpedRhythmGates() const;
    void updatePreview();
    void updateModeControls();
    void selectRhythm (int index);
    void loadRhythms();
    /** Appends a rhythm and its name to the list. */
    void addRhythm (const juce::String& name, ChopRhythm rhythm);
    void loadUserRhythms();

    /** The height of a row of the rhythm list (30 px at 100 %). */
    int rhythmRowHeight() const noexcept { return look.k (30); }

    /** The rows of the rhythm list; a click selects a rhythm. */
    class RhythmListContent : public juce::Component
    {
    public:
        explicit RhythmListContent (ChopDialog& owner) : dialog (owner) {}
        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        int hoveredRow = -1;

    private:
        ChopDialog& dialog;
    };

    juce::Slider slicesSlider, gapSlider, rateSlider;
    juce::Label slicesLabel, slicesValueLabel, speedLabel, gapLabel, gapValueLabel, gapCurveLabel, velocityLabel,
        rateLabel, rateValueLabel;
    WaveformCanvas speedCanvas, gapCanvas, velocityCanvas;
    GlowButton followButton, saveButton, bakeButton, cancelButton, scanButton, openButton;
    RhythmListContent listContent { *this };
    ListViewport listViewport;
    juce::Rectangle<int> slicesTab, rhythmTab;
    int tabRow = 0, separators[3] {};

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setUpChildren();
    void rebuildRhythmList();
    PitchPointSliderLookAndFeel sliderLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChopDialog)
};
