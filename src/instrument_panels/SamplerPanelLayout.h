#pragma once
#include <juce_graphics/juce_graphics.h>

#include <array>

/** Every fixed rectangle of the sampler panel for a size; the waveform's marker areas depend
    on the sample and are placed while it is painted. */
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
};

/** titleEnd is where the header title ends; filterTitleWidth the width of "FILTER" in the
    section title font. */
SamplerPanelLayout layoutSamplerPanel (float width, float height, float titleEnd, float filterTitleWidth);

/** The area a knob answers in: (centre x - 26, top, 52, 64). */
inline juce::Rectangle<float> samplerKnobArea (const SamplerKnobPlace& k) { return { k.centreX - 26.0f, k.top, 52.0f, 64.0f }; }
} // namespace vt::panels
