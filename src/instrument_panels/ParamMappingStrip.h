#pragma once
#include "instrument_panels/BevelLook.h"
#include "platform/ScaledMenuLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class VeltrancioAudioProcessor;

/** The one-line bar over the instrument area: the sound source's name, its guide "?", the
    automation slot drop-down with Learn and ×, the automation help "?" and "New Synth".
    Learn binds the hosted instrument's most-moved parameter to the chosen slot; × unbinds it.
    Message thread only. */
class ParamMappingStrip : public juce::Component,
                          private juce::Timer
{
public:
    ParamMappingStrip();
    ~ParamMappingStrip() override;

    std::function<void (juce::String name, juce::String text)> onShowGuide;
    std::function<void()> onNewSynth, onShowHelp;
    /** Wired by the editor; no control of the strip raises it. */
    std::function<void()> onOpenRouting;
    /** The editor's copy of whether MIDI output is on. */
    bool midiOutputEnabled = false;

    /** Null disables Learn, × and the slot names. */
    void setProcessor (VeltrancioAudioProcessor*);
    /** Name, guide text and guide style (0 green, 1 amber, 2 red, else grey) of the source;
        an empty name hides every control. */
    void setSynthInfo (const juce::String& name, const juce::String& guide, int style);
    /** The slots' names into the drop-down; the shown slot stays selected under its new name. */
    void refreshSlotNames();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The Learn button's click (its toggle state already flipped). */
    void onLearnClicked();
    void onClearClicked();
    void onGuideClicked();

    /** The slot list draws at the interface scale of the moment it opens. */
    class CappedPopupLookAndFeel : public vt::platform::ScaledMenuLook
    {
    public:
        CappedPopupLookAndFeel();
    };

    juce::ComboBox slotBox;
    juce::TextButton learnButton { "Learn" }, clearButton, helpButton { "?" }, guideButton { "?" }, newSynthButton { "New Synth" };

    const juce::String& getSynthName() const noexcept { return synthName; }
    const juce::String& getGuideText() const noexcept { return guideText; }
    int getGuideStyle() const noexcept { return guideStyle; }
    bool isListening() const noexcept { return isLearning; }
    float getGlowPhase() const noexcept { return learnGlowPhase; }
    /** One tick of the glow timer (tests call it directly). */
    void tick() { timerCallback(); }

private:
    void timerCallback() override;
    int learnTargetSlot() const;

    CappedPopupLookAndFeel popupLook;
    BevelLF helpLook, clearLook, learnLook, guideLook, newSynthLook;
    VeltrancioAudioProcessor* processor = nullptr;
    juce::String synthName, guideText;
    int guideStyle = 0;
    float learnGlowPhase = 0.0f;
    bool isLearning = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamMappingStrip)
};
