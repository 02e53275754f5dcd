#pragma once

#include "generators/algorithms/JoinMerge.h"
#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vt::join
{
/** "Inst" 0.01, "1/16" ... "4" beats. */
inline constexpr double presetBeats[] = { 0.01, 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0, 4.0 };
juce::String presetName (int index);
/** The preset nearest to a length in beats. */
int nearestPreset (double beats);
} // namespace vt::join

/** "Join Settings": the glide length between joined notes, fixed or random
    between a Min and a Max preset. Join and Done call back; the transition
    length is written into the owner's settings at the click. */
class JoinSettingsDialog : public GeneratorDialog
{
public:
    /** Opens on the owner's settings: its randomise choice and the presets
        nearest to its random range. */
    explicit JoinSettingsDialog (JoinSettings& settings, const GeneratorLook& look = currentGeneratorLook());
    ~JoinSettingsDialog() override;

    // onApply is "Join", onCancel "Done".
    bool hasSelection = false;
    bool randomize = false;
    int minIndex = 0, maxIndex = 5;
    double randomMin = 0.01, randomMax = 1.0;
    int seed = 0;

    /** The randomise choice written back into settings (Join and Done). */
    void copyRandomiseInto (JoinSettings&) const;
    void setHasSelection (bool);
    int presetAt (float x, float y, int rowY) const;
    /** The preset cells of the row at rowY, in preset order: while the length is fixed, four
        over four (the row and the one under it); while it is random, eight after the Min or
        Max label. */
    std::vector<juce::Rectangle<float>> presetCells (int rowY) const;
    /** The Min and Max labels' box on a row of random presets. */
    juce::Rectangle<int> rangeLabelBox (int rowY) const;
    juce::String valueText() const;

    GlowButton joinButton, doneButton;
    int lengthRowY = 0, presetRowY = 0, randomizeRowY = 0, minRowY = 0, maxRowY = 0, footerY = 0;
    juce::Rectangle<float> onCell, offCell, seedCell;

    /** Random generator for the seed (tests seed their own). */
    juce::Random* random = &juce::Random::getSystemRandom();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void paintPresetRow (juce::Graphics&, int rowY, int selectedMin, int selectedMax);
    void rangeFromIndices();
    JoinSettings& settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JoinSettingsDialog)
};
