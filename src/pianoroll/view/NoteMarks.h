#pragma once
#include "model/NoteData.h"

#include <juce_graphics/juce_graphics.h>

class PianoRollEditor;

/** The editing marks the note layer draws over the notes: the highlight of selected curve
    segments, pitch points with their value labels, the end knobs of selected notes, the
    pitch LFO dialog's preview line and the notes being recorded live. */
namespace vt::roll
{
/** A colour with R, G and B each scaled by f and truncated (the "dark" form uses 2/3). */
juce::Colour scaledRgb (juce::Colour, float f) noexcept;
/** A colour brightened: each of R, G, B goes from x to 255 - (255 - x) * f, truncated. */
juce::Colour brightenedRgb (juce::Colour, float f) noexcept;

/** The value label of a pitch point: the nearest row's name and the offset, "+2.0st". */
struct PitchPointLabel
{
    int pitch = 0;          ///< note + value, rounded and clamped to 0..127
    juce::String offset;    ///< "+" for values >= 0, one decimal, "st"
};
PitchPointLabel pitchPointLabel (int notePitch, double value);

/** The end knob's arrowhead with a notched back, in a square box of side a. */
juce::Path endKnobArrow (juce::Rectangle<float> box);
/** Semitones the end knob sits above the row centre: the curve (or the LFO segment's
    generated points covering it) at the note's end, measured from the curve origin. */
double endKnobValue (const NoteData&) noexcept;

void paintSegmentHighlights (juce::Graphics&, const PianoRollEditor&);
void paintPitchPoints (juce::Graphics&, const PianoRollEditor&);
void paintEndKnobs (juce::Graphics&, const PianoRollEditor&);
void paintLfoPreview (juce::Graphics&, const PianoRollEditor&);
/** The recording display: the slots the audio thread published, read tear-free; nowMs
    drives the outline's pulse. */
void paintLiveRecording (juce::Graphics&, const PianoRollEditor&, std::int64_t nowMs);
} // namespace vt::roll
