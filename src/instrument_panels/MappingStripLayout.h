#pragma once
#include <juce_graphics/juce_graphics.h>

/** Where the mapping strip's controls go, and its Learn glow. */
namespace vt::panels
{
struct MappingStripLayout
{
    juce::Rectangle<int> newSynth, help, slots, learn, clear, guide;
};

/** nameWidth is the width of the synth's name in the name font; an empty name (hasName false)
    leaves "New Synth" and the guide button without bounds. The guide follows the name, and the
    centred group (help, slots, Learn, ×) keeps 4 px clear of it. */
MappingStripLayout layoutMappingStrip (int width, int height, bool hasName, float nameWidth) noexcept;

/** One 33 ms step of the glow: +0.12 rad, wrapped at 2 pi. */
float advanceGlowPhase (float phase) noexcept;

/** The inner and outer glow alphas (0..255) for a phase: 255 g and 255 x 0.4 g rounded, with
    g = 0.25 sin(phase) + 0.3. */
std::pair<int, int> learnGlowAlphas (float phase) noexcept;

/** What the guide "?" passes when the synth has no guide of its own. */
juce::String generalMpeTips();
} // namespace vt::panels
