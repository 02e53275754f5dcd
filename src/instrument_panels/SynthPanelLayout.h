#pragma once
#include "instrument_panels/SynthKnobs.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Every rectangle of the synthesiser panel for a size and a scroll, as shown: the one source
    for painting and pressing. */
namespace vt::panels
{
/** Where a hidden control's rectangle goes: nothing is ever pressed there. */
inline const juce::Rectangle<float> hiddenRect { -100.0f, -100.0f, 1.0f, 1.0f };

struct SynthPanelLayout
{
    bool drawn = false; ///< false below 100 px wide: nothing but the frame is painted
    float colW = 0, rowH = 0;
    /** The height the panel is laid out in: the view's, or more where the cards would cut
        their knobs; what lies below the view is scrolled into it. */
    float contentHeight = 0;
    int scroll = 0; ///< how far the content is scrolled up, within 0 .. content - view
    juce::Rectangle<float> header, synthTab, samplerTab;
    std::array<juce::Rectangle<float>, 4> sections; ///< oscillator, unison, envelope, filter
    juce::Rectangle<float> waveView, spreadView, envelopeGraph, responseGraph;
    juce::Rectangle<float> tuningIcon, filterToggle, filterToggleHit, responseSelector;
    juce::Rectangle<float> popover, tuningValueBox;
    std::array<juce::Rectangle<float>, 3> presets;
    std::array<juce::Point<float>, numSynthKnobs> knobTops; ///< x centre, top y of each knob
    juce::Rectangle<float> footer;
};

/** filterTitleWidth is the width of "FILTER" in the section title font; scroll is the offset
    asked for (kept within range). Every rectangle is in the panel's own coordinates, scrolled. */
SynthPanelLayout layoutSynthPanel (float width, float height, bool popoverOpen, float filterTitleWidth, int scroll = 0);

/** The least height at which every knob and its label stays inside its card: each row of
    cards needs 160 px (176 while the tuning popover pushes the oscillator's knobs down). */
float synthPanelContentHeight (float height, bool popoverOpen) noexcept;

/** A knob registers its centre 26 px below its top. */
inline juce::Point<float> knobCentreFromTop (juce::Point<float> top) { return { top.x, top.y + 26.0f }; }

/** The first knob, in order, whose centre is closer than 30 px to p; -1 for none. */
int hitTestKnobCentres (const juce::Point<float>* centres, int count, juce::Point<float> p) noexcept;
} // namespace vt::panels
