#pragma once
#include <juce_graphics/juce_graphics.h>

#include <array>

/** Every fixed rectangle of the sampler panel for a size and a scroll, as shown; the waveform's
    marker areas depend on the sample and are placed while it is painted. */
namespace vt::panels
{
struct SamplerKnobPlace
{
    int controlId;
    float centreX, top;
};

struct SamplerSelectorPlace
{
    int controlId;
    juce::Rectangle<float> area;
};

struct SamplerPanelLayout
{
    juce::Rectangle<float> loadButton, sampleName, synthSwitch, samplerSwitch;
    juce::Rectangle<float> waveform, hint, sampleLabel;
    float y1 = 0, y2 = 0, y3 = 0, half = 0;
    juce::Rectangle<float> rootBox;
    juce::Rectangle<float> envelopeSection, filterSection, envelopeGraph, responseGraph;
    juce::Rectangle<float> powerBox, powerHit;
    std::array<SamplerSelectorPlace, 4> selectors {}; ///< LOOP, INTERP, POWER, TYPE
    std::array<SamplerKnobPlace, 10> knobs {};        ///< OCT, SEMI, LEVEL, ATK..REL, CUTOFF, RESO
    /** The height the panel is laid out in: the view's, or more where the cards would cut
        their knobs; what lies below the view is scrolled into it. */
    float contentHeight = 0;
    int scroll = 0; ///< how far the content is scrolled up, within 0 .. content - view
};

/** titleEnd is where the header title ends; filterTitleWidth the width of "FILTER" in the
    section title font; scroll the offset asked for (kept within range). Every rectangle is in
    the panel's own coordinates, scrolled. */
SamplerPanelLayout layoutSamplerPanel (float width, float height, float titleEnd, float filterTitleWidth, int scroll = 0);

/** The least height at which the filter's selectors and knobs stay inside their card, under a
    graph of at least 40 px: the cards need 196 px. */
float samplerPanelContentHeight (float height) noexcept;

/** The area a knob answers in: (centre x - 26, top, 52, 64). */
inline juce::Rectangle<float> samplerKnobArea (const SamplerKnobPlace& k) { return { k.centreX - 26.0f, k.top, 52.0f, 64.0f }; }
} // namespace vt::panels
