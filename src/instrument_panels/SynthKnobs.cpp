/*
 * Shows, drags and resets the built-in synth's knobs, with the values themselves kept in the
 * synth. The caller takes synthPressValues at the press and hands them to each applySynthKnobDrag,
 * together with the latest movement and the total since the press. Stepped knobs are set from the
 * press value plus the total, continuous ones from their current value plus the latest movement.
 * synthKnobView then reads the synth again for the text and position.
 */
#include "instrument_panels/SynthKnobs.h"

#include "instrument_panels/PanelText.h"
#include "instruments/synth/BuiltInSynth.h"

#include <cmath>

namespace vt::panels
{
namespace
{
// Part steps are dropped toward zero: at 30 px per step, 29 px either way gives 0 and 45 px gives
// 1.
int steps (float pixels, float perStep) noexcept
{
    return std::isfinite (pixels) ? static_cast<int> (std::trunc (pixels / perStep)) : 0;
}
float frac (double v) noexcept { return std::isfinite (v) ? static_cast<float> (std::clamp (v, 0.0, 1.0)) : 0.0f; }
} // namespace

// The divisors are the full scales of the arcs and should agree with the limits used when
// dragging: level spans -60..6 dB, hence 66, and envelope times run to 32. Waveform 2 of 0..4 sits
// at 0.5.
KnobView synthKnobView (const BuiltInSynth& s, int knob)
{
    switch (knob)
    {
        case waveKnob: return { "WAVE", waveformName (s.getWaveform()), frac (s.getWaveform() / 4.0) };
        case octaveKnob: return { "OCT", signedText (s.getOctave()), frac ((s.getOctave() + 3) / 6.0) };
        case semitoneKnob: return { "SEMI", signedText (s.getSemitones()), frac ((s.getSemitones() + 24) / 48.0) };
        case levelKnob: return { "LEVEL", synthLevelText (s.getLevelDb()), frac ((s.getLevelDb() + 60.0) / 66.0) };
        // The offset is a fraction of a turn, so 0.25 shows as 90 degrees; the cast drops any part
        // of a degree.
        case phaseKnob: return { "PHASE", juce::String (static_cast<int> (s.getPhaseOffset() * 360.0)) + juce::String::fromUTF8 ("\xc2\xb0"), frac (s.getPhaseOffset()) };
        case randKnob: return { "RAND", percentText (s.getPhaseRandom()), frac (s.getPhaseRandom()) };
        case voicesKnob: return { "VOICES", juce::String (s.getUnisonVoices()), frac ((s.getUnisonVoices() - 1) / 6.0) };
        case detuneKnob: return { "DETUNE", juce::String (static_cast<int> (s.getDetune())) + " ct", frac (s.getDetune() / 100.0) };
        case attackKnob: return { "ATK", formatTime (s.getAttack()), frac (s.getAttack() / 32.0) };
        case holdKnob: return { "HOLD", formatTime (s.getHold()), frac (s.getHold() / 32.0) };
        case decayKnob: return { "DEC", formatTime (s.getDecay()), frac (s.getDecay() / 32.0) };
        case sustainKnob: return { "SUS", percentText (s.getSustain()), frac (s.getSustain()) };
        case releaseKnob: return { "REL", formatTime (s.getRelease()), frac (s.getRelease() / 32.0) };
        // Equal ratios take equal arc lengths: 20 Hz is 0, 200 Hz a third and 20000 Hz 1.
        case cutoffKnob: return { "CUTOFF", synthCutoffText (s.getFilterCutoff()), frac (std::log (s.getFilterCutoff() / 20.0) / std::log (1000.0)) };
        case resonanceKnob: return { "RES", percentText (s.getFilterResonance()), frac (s.getFilterResonance()) };
        case driveKnob: return { "DRIVE", percentText (s.getFilterDrive()), frac (s.getFilterDrive()) };
        default: return {};
    }
}

// Holds just the four stepped settings; continuous knobs build on their live value and need no
// press value.
SynthPressValues synthPressValues (const BuiltInSynth& s)
{
    return { s.getWaveform(), s.getOctave(), s.getSemitones(), s.getUnisonVoices() };
}

double envelopeTimeAfterDrag (double t, double d) noexcept
{
    // The first term scales with the time, so long times move faster; the small fixed term lets a
    // time of 0 leave zero. With d = 10, 1.0 becomes 1.201 and 0 becomes 0.001.
    const double v = t + 0.02 * d * t + 0.0001 * d;
    return std::isfinite (v) ? std::clamp (v, 0.0, 32.0) : t;
}

// Works on the logarithm, so each unit of d multiplies the cutoff by about 1.03 and some 23 units
// double it. The floor of 1 keeps the logarithm defined for zero or negative input; no upper limit
// is applied here.
double cutoffAfterDrag (double hz, double d) noexcept { return std::exp (std::log (std::max (hz, 1.0)) + 0.03 * d); }

double tuningAfterDrag (double a4, double d) noexcept
{
    // Ten units up take 440 to 442. A result that is not finite leaves the old tuning in place.
    const double v = a4 + 0.2 * d;
    return std::isfinite (v) ? std::clamp (v, 400.0, 480.0) : a4;
}

int selectedTuningPreset (double a4) noexcept
{
    for (size_t i = 0; i < tuningPresets.size(); ++i)
        if (std::abs (a4 - tuningPresets[i].a4) <= 0.01)
            return static_cast<int> (i);
    return -1;
}

// The movement d must cover only the travel since the previous call, since continuous knobs add it
// to a value that already includes earlier calls. Passing the total there would count the travel
// again and again.
void applySynthKnobDrag (BuiltInSynth& s, int knob, const SynthPressValues& p, float d, float sincePress)
{
    const double dd = std::isfinite (d) ? d : 0.0;
    switch (knob)
    {
        // The remainder is taken twice because % keeps the sign in C++: from waveform 0, 30 px
        // down gives -1, then 4, so the knob wraps to the last shape.
        case waveKnob: s.setWaveform (((p.waveform + steps (sincePress, 30.0f)) % 5 + 5) % 5); break;
        case octaveKnob: s.setOctave (p.octave + steps (sincePress, 25.0f)); break;
        case semitoneKnob: s.setSemitones (p.semitones + steps (sincePress, 12.0f)); break;
        case levelKnob: s.setLevelDb (static_cast<float> (std::clamp (s.getLevelDb() + 0.3 * dd, -60.0, 6.0))); break;
        case phaseKnob: s.setPhaseOffset (std::clamp (s.getPhaseOffset() + 0.003 * dd, 0.0, 1.0)); break;
        case randKnob: s.setPhaseRandom (std::clamp (s.getPhaseRandom() + 0.005 * dd, 0.0, 1.0)); break;
        // Voices, like octave and semitones, go to the setter with no clamp here, as do resonance
        // and drive below.
        case voicesKnob: s.setUnisonVoices (p.unison + steps (sincePress, 25.0f)); break;
        case detuneKnob: s.setDetune (std::clamp (s.getDetune() + 0.5 * dd, 0.0, 100.0)); break;
        case attackKnob: s.setAttack (envelopeTimeAfterDrag (s.getAttack(), dd)); break;
        case holdKnob: s.setHold (envelopeTimeAfterDrag (s.getHold(), dd)); break;
        case decayKnob: s.setDecay (envelopeTimeAfterDrag (s.getDecay(), dd)); break;
        case sustainKnob: s.setSustain (std::clamp (s.getSustain() + 0.005 * dd, 0.0, 1.0)); break;
        case releaseKnob: s.setRelease (envelopeTimeAfterDrag (s.getRelease(), dd)); break;
        case cutoffKnob: s.setFilterCutoff (cutoffAfterDrag (s.getFilterCutoff(), dd)); break;
        case resonanceKnob: s.setFilterResonance (s.getFilterResonance() + 0.005 * dd); break;
        case driveKnob: s.setFilterDrive (s.getFilterDrive() + 0.005 * dd); break;
        default: break;
    }
}

// Writes fixed starting values, not those from the press. They aren't all zero: random phase
// returns to 1.0, detune to 25 and cutoff to 20000 Hz, the top of its arc. An unknown knob changes
// nothing.
void resetSynthKnob (BuiltInSynth& s, int knob)
{
    switch (knob)
    {
        case waveKnob: s.setWaveform (0); break;
        case octaveKnob: s.setOctave (0); break;
        case semitoneKnob: s.setSemitones (0); break;
        case levelKnob: s.setLevelDb (-8.0f); break;
        case phaseKnob: s.setPhaseOffset (0.0); break;
        case randKnob: s.setPhaseRandom (1.0); break;
        case voicesKnob: s.setUnisonVoices (1); break;
        case detuneKnob: s.setDetune (25.0); break;
        case attackKnob: s.setAttack (0.005); break;
        case holdKnob: s.setHold (0.0); break;
        case decayKnob: s.setDecay (0.1); break;
        case sustainKnob: s.setSustain (0.7); break;
        case releaseKnob: s.setRelease (0.05); break;
        case cutoffKnob: s.setFilterCutoff (20000.0); break;
        case resonanceKnob: s.setFilterResonance (0.0); break;
        case driveKnob: s.setFilterDrive (0.0); break;
        default: break;
    }
}
// Translates eight knobs to the numbers 0..7, which don't follow the knobs' order on the panel
// code above: cutoff is 0 and level 7. Others, such as hold and drive, give -1, so the result must
// be tested before it serves as an index.
int hostReachedSettingOfKnob (int knob) noexcept
{
    switch (knob)
    {
        case cutoffKnob: return 0;
        case resonanceKnob: return 1;
        case attackKnob: return 2;
        case decayKnob: return 3;
        case sustainKnob: return 4;
        case releaseKnob: return 5;
        case detuneKnob: return 6;
        case levelKnob: return 7;
        default: return -1;
    }
}
} // namespace vt::panels
