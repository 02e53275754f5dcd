#pragma once
#include <juce_core/juce_core.h>

#include <array>

class BuiltInSynth;

/** The sixteen knobs of the synthesiser panel: what each shows, how a vertical drag changes
    it and what a double click restores. Knob indices follow the painting order. */
namespace vt::panels
{
enum SynthKnob
{
    waveKnob, octaveKnob, semitoneKnob, levelKnob, phaseKnob, randKnob,
    voicesKnob, detuneKnob,
    attackKnob, holdKnob, decayKnob, sustainKnob, releaseKnob,
    cutoffKnob, resonanceKnob, driveKnob,
    numSynthKnobs
};

struct KnobView
{
    juce::String label, text;
    float fraction = 0.0f; ///< of the value arc, 0..1
};

KnobView synthKnobView (const BuiltInSynth&, int knob);

/** The stepped settings as they were when the drag began. */
struct SynthPressValues
{
    int waveform = 0, octave = 0, semitones = 0, unison = 1;
};
SynthPressValues synthPressValues (const BuiltInSynth&);

/** One drag event on a knob: d pixels up since the last event, sincePress pixels up since
    the press. Stepped knobs count from the press, continuous ones from the current value. */
void applySynthKnobDrag (BuiltInSynth&, int knob, const SynthPressValues& atPress, float d, float sincePress);

/** A double click: the knob's default value. */
void resetSynthKnob (BuiltInSynth&, int knob);

/** The setting a knob turns as the host's parameters reach it (its index in the built-in
    synthesiser's slot names: Cutoff, Resonance, Attack, Decay, Sustain, Release, Detune,
    Level), or -1 for a knob no host parameter reaches. */
int hostReachedSettingOfKnob (int knob) noexcept;

/** t + 0.02 d t + 0.0001 d, kept within 0..32 s. */
double envelopeTimeAfterDrag (double seconds, double d) noexcept;
/** exp(ln fc + 0.03 d). */
double cutoffAfterDrag (double hz, double d) noexcept;
/** A4 + 0.2 d, kept within 400..480 Hz. */
double tuningAfterDrag (double a4, double d) noexcept;

/** The three tuning presets: 440, 432 and C256 (C4 = 256 Hz). */
struct TuningPreset
{
    const char* label;
    double a4;
};
inline constexpr std::array<TuningPreset, 3> tuningPresets { { { "440", 440.0 }, { "432", 432.0 }, { "C256", 430.539 } } };
/** The preset within 0.01 Hz of a4, or -1. */
int selectedTuningPreset (double a4) noexcept;
} // namespace vt::panels
