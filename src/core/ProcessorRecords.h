#pragma once
#include "model/PitchPoint.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** The user's name and colour for one pitch (0..127). */
struct CustomNoteSetting
{
    juce::String name;
    bool autoCol = false;
    std::uint32_t col = 0xff22c55e;
};

/** A saved expression gradient. */
struct ExprGradient
{
    juce::String name;
    std::vector<GradientStop> stops;
};

/** A saved note design: two colours, optionally drawn as a gradient. */
struct NoteDesign
{
    juce::String name;
    std::uint32_t colA = 0xff22c55e;
    std::uint32_t colB = 0xff16a34a;
    bool grad = false;
};

/** The note sounding on one MIDI channel of the outgoing MIDI, for the oscilloscope. */
struct MemberChannelPitch
{
    bool active = false;
    std::int32_t note = 0;
    float bend = 0.0f; ///< semitones
};
