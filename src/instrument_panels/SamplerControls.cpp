/*
 * Turns pointer travel and clicks into sampler settings, and the settings back into labels, texts
 * and arc positions. Stepped knobs go through dragSteppedSamplerKnob or wheelSamplerKnob, which
 * count whole steps from a press value or a carried remainder; the other knobs add each delta to
 * the current value in setSamplerParameter. Settings live in the sampler, and the only state
 * passed between calls here is the caller's SamplerWheelRest. samplerShownDigest hashes the output
 * of the same view functions, so texts and digest follow the same formatting.
 */
#include "instrument_panels/SamplerControls.h"

#include "instrument_panels/PanelText.h"
#include "instruments/sampler/BuiltInSampler.h"
#include "instruments/sampler/SamplerSample.h"

#include <algorithm>
#include <cmath>

namespace vt::panels
{
namespace
{
/** Whole steps in delta, toward zero; bounded far past any knob's range, so a wild value
    still converts to an int. */
int steps (float delta, float perStep) noexcept
{
    // Truncation makes both directions need a full step: -15 px at 8 px per step is -1.875 and
    // gives -1. A delta that is not finite gives 0.
    return std::isfinite (delta) ? static_cast<int> (std::clamp (std::trunc (delta / perStep), -1.0e6f, 1.0e6f)) : 0;
}
float pos (double v) noexcept { return std::isfinite (v) ? static_cast<float> (std::clamp (v, 0.0, 1.0)) : 0.0f; }
const juce::Colour green (0xff22c55e), sky (0xff38bdf8), violet (0xffa78bfa), amber (0xfff59e0b);

float pixelsPerStep (int id) noexcept { return id == octaveControl ? 8.0f : 4.0f; }

// Any id other than the octave's sets the semitones, so callers must check isSteppedSamplerKnob
// first.
void setStepped (BuiltInSampler& s, int id, int value)
{
    if (id == octaveControl)
        s.setOctave (value);
    else
        s.setSemitones (value);
}
} // namespace

// Octave and semitones use only the whole steps within this one delta and drop the remainder, so
// repeated octave deltas of 7 px never move the knob. The sums are passed to the setters without a
// range check here.
bool setSamplerParameter (BuiltInSampler& s, int id, float delta)
{
    // A delta that is not finite counts as no travel, yet a known id still returns true.
    const double d = std::isfinite (delta) ? delta : 0.0;
    switch (id)
    {
        case octaveControl: s.setOctave (s.getOctave() + steps (delta, 8.0f)); return true;
        case semitoneControl: s.setSemitones (s.getSemitones() + steps (delta, 4.0f)); return true;
        case levelControl: s.setLevelDb (static_cast<float> (s.getLevelDb() + 0.15 * d)); return true;
        case attackControl: s.setAttack (s.getAttack() + 0.002 * d); return true;
        case holdControl: s.setHold (s.getHold() + 0.002 * d); return true;
        case decayControl: s.setDecay (s.getDecay() + 0.005 * d); return true;
        case sustainControl: s.setSustain (s.getSustain() + 0.005 * d); return true;
        case releaseControl: s.setRelease (s.getRelease() + 0.005 * d); return true;
        // Cutoff changes in proportion to itself, so the same travel gives the same ratio: 10 px
        // up takes 1000 Hz to 1050 Hz.
        case cutoffControl: s.setFilterCutoff (s.getFilterCutoff() * (1.0 + 0.005 * d)); return true;
        case resoControl: s.setFilterResonance (s.getFilterResonance() + 0.005 * d); return true;
        default: return false;
    }
}

bool isSteppedSamplerKnob (int id) noexcept { return id == octaveControl || id == semitoneControl; }

int steppedSamplerKnobValue (const BuiltInSampler& s, int id) noexcept
{
    return id == octaveControl ? s.getOctave() : id == semitoneControl ? s.getSemitones() : 0;
}

bool dragSteppedSamplerKnob (BuiltInSampler& s, int id, int valueAtPress, float sincePress)
{
    if (! isSteppedSamplerKnob (id))
        return false;
    // Counting from the press value keeps the pointer and the knob in step: from octave 0, 20 px
    // up gives 2, and coming back to 5 px gives 0 again.
    setStepped (s, id, valueAtPress + steps (sincePress, pixelsPerStep (id)));
    return true;
}

bool wheelSamplerKnob (BuiltInSampler& s, int id, float pixels, SamplerWheelRest& rest)
{
    // Continuous knobs need no remainder, so the stored one stays as it was.
    if (! isSteppedSamplerKnob (id))
        return setSamplerParameter (s, id, pixels);
    if (rest.controlId != id)
        rest = { id, 0.0f };
    const float travel = rest.pixels + (std::isfinite (pixels) ? pixels : 0.0f);
    const int whole = steps (travel, pixelsPerStep (id));
    // Keeps the signed part short of a step. Three octave notches of 3 px reach 9 px on the third:
    // one step is made and 1 px stays for the next turn.
    rest.pixels = travel - static_cast<float> (whole) * pixelsPerStep (id);
    // Without a whole step the setter is not called at all.
    if (whole != 0)
        setStepped (s, id, steppedSamplerKnobValue (s, id) + whole);
    return true;
}

int samplerLoopMode (const BuiltInSampler& s)
{
    const auto* sample = s.getCurrentSample();
    return sample != nullptr ? sample->getRegion().loopMode : 0;
}

int samplerRootNote (const BuiltInSampler& s)
{
    const auto* sample = s.getCurrentSample();
    return sample != nullptr ? sample->getRegion().rootNote : 60;
}

bool clickSamplerSelector (BuiltInSampler& s, int id)
{
    switch (id)
    {
        case loopControl:
        {
            const int mode = samplerLoopMode (s);
            // Runs 0, 1, 2 and back to 0; any other mode goes to 1. Without a sample the mode
            // reads as 0, so the request is then for mode 1.
            s.setLoopMode (mode == 1 ? 2 : mode == 2 ? 0 : 1);
            return true;
        }
        case interpControl: s.setInterpolation (! s.isHermite()); return true;
        case powerControl: s.setFilterEnabled (! s.isFilterEnabled()); return true;
        // The divisor must equal the number of entries in typeNames in samplerSelectorView.
        case typeControl: s.setFilterType ((s.getFilterType() + 1) % 5); return true;
        default: return false;
    }
}

// Each position maps the knob's shown range onto 0..1, and pos holds values outside it at the
// ends. Octave 0 sits at (0 + 3) / 6 = 0.5, and level 0 dB at 60 / 72, about 0.83. An unknown id
// gives an empty view.
SamplerKnobView samplerKnobView (const BuiltInSampler& s, int id)
{
    switch (id)
    {
        case octaveControl: return { "OCT", signedText (s.getOctave()), pos ((s.getOctave() + 3) / 6.0), green };
        case semitoneControl: return { "SEMI", signedText (s.getSemitones()), pos ((s.getSemitones() + 24) / 48.0), green };
        case levelControl: return { "LEVEL", samplerLevelText (s.getLevelDb()), pos ((s.getLevelDb() + 60.0) / 72.0), green };
        case attackControl: return { "ATK", formatEnvelopeTime (s.getAttack()), pos (s.getAttack() / 5.0), sky };
        case holdControl: return { "HOLD", formatEnvelopeTime (s.getHold()), pos (s.getHold() / 5.0), sky };
        case decayControl: return { "DEC", formatEnvelopeTime (s.getDecay()), pos (s.getDecay() / 10.0), sky };
        case sustainControl: return { "SUS", percentText (s.getSustain()), pos (s.getSustain()), sky };
        case releaseControl: return { "REL", formatEnvelopeTime (s.getRelease()), pos (s.getRelease() / 10.0), sky };
        // The scale is logarithmic from 20 Hz at 0 to 20000 Hz at 1, which puts about 632 Hz at
        // the middle. A cutoff of 0 makes the logarithm infinite, and pos turns that into 0.
        case cutoffControl: return { "CUTOFF", samplerCutoffText (s.getFilterCutoff()), pos (std::log (s.getFilterCutoff() / 20.0) / std::log (1000.0)), violet };
        case resoControl: return { "RESO", percentText (s.getFilterResonance()), pos (s.getFilterResonance()), violet };
        default: return {};
    }
}

SamplerSelectorView samplerSelectorView (const BuiltInSampler& s, int id, juce::Colour dimText)
{
    static const char* const loopNames[] { "1-Shot", "Loop", "Ping-Pong" };
    static const char* const typeNames[] { "LP12", "LP24", "HP12", "BP12", "Notch" };
    switch (id)
    {
        // The clamp keeps an unexpected mode from reading past the name table, whose order must
        // follow the mode numbers.
        case loopControl: return { "LOOP", loopNames[std::clamp (samplerLoopMode (s), 0, 2)], green };
        case interpControl: return { "INTERP", s.isHermite() ? "Hermite" : "Linear", amber };
        case powerControl: return { "POWER", s.isFilterEnabled() ? "ON" : "OFF", s.isFilterEnabled() ? violet : dimText };
        case typeControl: return { "TYPE", typeNames[std::clamp (s.getFilterType(), 0, 4)], violet };
        default: return {};
    }
}

juce::PopupMenu buildRootNoteMenu (int currentRoot)
{
    juce::PopupMenu menu;
    for (int octave = 0; octave <= 10; ++octave)
    {
        juce::PopupMenu sub;
        // The last octave starts at 120 and stops at 127, so its submenu has 8 notes instead of
        // 12. Ids are shifted by one because a menu result of 0 means nothing was chosen, and note
        // 0 must stay selectable.
        for (int note = 12 * octave; note <= std::min (12 * octave + 11, 127); ++note)
            sub.addItem (note + 1, noteNameWithOctave (note), true, note == currentRoot);
        menu.addSubMenu ("Octave " + juce::String (octave), sub);
    }
    return menu;
}

bool applyRootNoteChoice (BuiltInSampler& s, int menuId)
{
    if (menuId <= 0)
        return false;
    // The return value tells that something was chosen, not that the root changed: without a
    // sample it is still true.
    if (s.hasSample())
        s.setRootNote (menuId - 1);
    return true;
}

std::uint64_t samplerShownDigest (const BuiltInSampler& s)
{
    // FNV-1a over the shown values; a collision costs one missed repaint at worst.
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h] (const void* data, size_t n) {
        for (size_t i = 0; i < n; ++i)
        {
            h ^= static_cast<const unsigned char*> (data)[i];
            h *= 1099511628211ull;
        }
    };
    const auto mixText = [&mix] (const juce::String& t) { mix (t.toRawUTF8(), t.getNumBytesAsUTF8()); };
    const auto* sample = s.getCurrentSample();
    // Hashes the pointer itself, so a sample object at another address changes the digest even
    // when its name and region are equal.
    mix (&sample, sizeof (sample));
    const bool loaded = s.sampleLoaded();
    mix (&loaded, sizeof (loaded));
    mixText (s.getSampleName());
    if (sample != nullptr)
    {
        const auto r = sample->getRegion();
        // Copying the fields into one array of equal integers leaves no padding, whose undefined
        // bytes could change the hash between equal regions.
        const std::int32_t fields[] { r.loopMode, r.loopStart, r.loopEnd, r.crossfadeLength, r.startMarker, r.endMarker, r.rootNote };
        mix (fields, sizeof (fields));
    }
    // Both views are asked for each id, and the one that doesn't know it adds only its empty
    // defaults. A new control must be added to this list, or its changes won't alter the digest.
    for (const int id : { loopControl, octaveControl, semitoneControl, levelControl, interpControl, attackControl, holdControl,
                          decayControl, sustainControl, releaseControl, powerControl, typeControl, cutoffControl, resoControl })
    {
        const auto knob = samplerKnobView (s, id);
        mixText (knob.text);
        // The position catches changes that rounding hides in the text.
        mix (&knob.position, sizeof (knob.position));
        mixText (samplerSelectorView (s, id, {}).value);
    }
    return h;
}
} // namespace vt::panels
