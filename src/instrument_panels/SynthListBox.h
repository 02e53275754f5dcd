#pragma once
#include "instruments/hosting/SynthEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** One tier's list of instruments: a row per entry with its name, an "AU" badge for
    components and a "?" badge that opens the entry's MPE guide. */
class SynthListBox : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    std::function<void (juce::File&)> onRowClicked;
    std::function<void (juce::String& name, juce::String& note)> onGuideClicked;

    SynthEntryList entries;
    juce::Colour tierColour { 0xff22c55e };
    float rowHeight = 28.0f;
    float nameFontSize = 13.0f;
    int hoverIndex = -1;
    /** Each row's "?" badge, as the last paint placed it. */
    std::map<int, juce::Rectangle<float>> guideAreas;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

/** A titled, scrolling panel holding one SynthListBox. */
class TierPanel : public juce::Component
{
public:
    TierPanel();

    juce::String title, warning;
    juce::Colour colour { 0xff22c55e };
    SynthListBox list;
    juce::Viewport viewport;

    void setEntries (const SynthEntryList&);

    void paint (juce::Graphics&) override;
    void resized() override;
};
