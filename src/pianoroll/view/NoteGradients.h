#pragma once
#include "model/CCLane.h"
#include "model/NoteData.h"
#include "services/GradientPresets.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Colouring a note by an expression: velocity, pitch, pressure, slide, pan or a CC lane. */
namespace vt::roll
{
/** The preset at index; the first preset when out of range; "Fallback" (white to green)
    when the list is empty. */
const GradientPreset& getGradientPreset (const std::vector<GradientPreset>& presets, int index);

/** The colour at v (clamped to 0..1) along stops sorted by position; white without stops. */
juce::Colour gradientColourAt (const std::vector<GradientStop>& stops, double v);

/** The pitch range of mode 3 (relative mapping), computed once per change of the notes. */
struct PitchRange
{
    double lo = 0.0, hi = 12.0;
};
PitchRange computePitchRange (const std::vector<NoteData>& notes) noexcept;

/** What a gradient needs besides the note. The lanes are the roll's own copy, so paint
    never takes the store's lock. */
struct GradientContext
{
    const std::vector<GradientPreset>* presets = nullptr;
    const std::vector<CCLane>* lanes = nullptr;
    bool globalPitchMapping = false;
    PitchRange pitchRange;
};

/** The expression value 0..1 a note's colour mode gives at a beat. */
double expressionColourValue (const NoteData&, double beat, const GradientContext&);

/** Number of colour samples for a body of this width: width / 6, within 8..128. */
int gradientSampleCount (float bodyWidth) noexcept;

/** A horizontal linear gradient across body for a note with an expression colour. */
juce::ColourGradient makeNoteGradient (const NoteData&, juce::Rectangle<float> body, const GradientContext&);
} // namespace vt::roll
