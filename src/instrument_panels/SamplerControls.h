#pragma once
#include "instrument_panels/SynthKnobs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class BuiltInSampler;

/** The sampler panel's knobs and selectors by control id, and what a drag, a wheel step or a
    click does to the engine. */
namespace vt::panels
{
enum SamplerControl
{
    loopControl = 2, octaveControl = 3, semitoneControl = 4, levelControl = 5, interpControl = 6,
    attackControl = 10, holdControl = 11, decayControl = 12, sustainControl = 13, releaseControl = 14,
    powerControl = 20, typeControl = 21, cutoffControl = 22, resoControl = 23
};

/** Changes one knob setting by delta pixels (upwards positive): octave a step per 8 px,
    semitones per 4 px, level 0.15 dB, attack and hold 2 ms, decay, release and sustain
    0.005, cutoff 0.5 %, resonance 0.005 per pixel. False for ids that are not knobs. */
bool setSamplerParameter (BuiltInSampler&, int controlId, float delta);

/** True for the knobs that move in whole steps: OCT (a step per 8 px) and SEMI (per 4 px). */
bool isSteppedSamplerKnob (int controlId) noexcept;

/** A stepped knob's value now: the octave or the semitones (0 for other ids). */
int steppedSamplerKnobValue (const BuiltInSampler&, int controlId) noexcept;

/** A drag on a stepped knob, counted from the press: the value there plus a step per 8 px
    (octave) or 4 px (semitones) of `sincePress` pixels up, truncated toward zero and clamped
    by the engine, however the pointer got there. False for other ids. */
bool dragSteppedSamplerKnob (BuiltInSampler&, int controlId, int valueAtPress, float sincePress);

/** Wheel travel on one stepped knob that has not yet made a whole step. */
struct SamplerWheelRest
{
    int controlId = -1;
    float pixels = 0.0f;
};

/** A wheel turn of `pixels` up on a knob. A stepped knob adds it to what the earlier turns on
    it left over and moves by the whole steps of the sum, keeping the rest, so notches smaller
    than a step still add up; a turn on another knob starts from nothing. Other knobs move as
    setSamplerParameter does. False for ids that are not knobs. */
bool wheelSamplerKnob (BuiltInSampler&, int controlId, float pixels, SamplerWheelRest&);

/** A click on a selector: LOOP steps 1-Shot, Loop, Ping-Pong; INTERP and POWER toggle; TYPE
    steps 0..4. False for ids that are not selectors. */
bool clickSamplerSelector (BuiltInSampler&, int controlId);

/** What a knob shows: label, value text, arc position and colour. */
struct SamplerKnobView
{
    juce::String label, text;
    float position = 0.0f;
    juce::Colour colour;
};
SamplerKnobView samplerKnobView (const BuiltInSampler&, int controlId);

struct SamplerSelectorView
{
    juce::String label, value;
    juce::Colour colour;
};
SamplerSelectorView samplerSelectorView (const BuiltInSampler&, int controlId, juce::Colour dimText);

/** The loop mode shown: that of the sample, 0 without one. */
int samplerLoopMode (const BuiltInSampler&);
/** The root note shown: that of the sample, 60 without one. */
int samplerRootNote (const BuiltInSampler&);

/** Eleven "Octave n" submenus of the notes 12n .. 12n + 11 up to 127, item id note + 1,
    the current root ticked. */
juce::PopupMenu buildRootNoteMenu (int currentRoot);
/** A chosen menu id: the root set (id - 1) when there is a sample. False for no choice. */
bool applyRootNoteChoice (BuiltInSampler&, int menuId);

/** A digest of everything the panel shows of the engine (the sample, its name and region, each
    knob's and selector's value): it differs whenever a paint would show something else. */
std::uint64_t samplerShownDigest (const BuiltInSampler&);
} // namespace vt::panels
