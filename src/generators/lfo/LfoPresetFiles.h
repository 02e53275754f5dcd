#pragma once

#include "model/PitchPoint.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Everything an LFO preset holds: the whole setting except its range. */
struct LfoPreset
{
    double cycles = 4.0;
    double depth = 2.0;
    bool tiedEndpoints = true;
    bool perpMode = false;
    std::vector<PitchPoint> shape;     ///< empty: keep the current shape
    std::vector<PitchPoint> depthEnv;  ///< empty: the flat envelope
    std::vector<PitchPoint> speedEnv;  ///< empty: the flat envelope

    bool operator== (const LfoPreset&) const = default;
};

/** "LFO Presets" in "Veltrancio" of the user's Documents folder (or of the
    folder VELTRANCIO_DOCUMENTS_DIR names), created when missing. */
juce::File getLfoPresetsFolder();

/** A JSON array of point objects ("t", "v", "hix", "hiy", "hox", "hoy", "hb");
    null for an empty list. */
juce::var lfoPointsToVar (const std::vector<PitchPoint>&);

/** Points from a JSON array in its order; anything but an array gives none,
    an element that is not an object a point at (0, 0). */
std::vector<PitchPoint> lfoPointsFromVar (const juce::var&);

namespace vt::lfo
{
inline constexpr size_t maxImportedPoints = 256;
inline constexpr double maxSpeedFactor = 4.0;

/** Makes a point list read from a file safe for a canvas and the generator:
    points with a non-finite time or value are dropped, non-finite handles
    zeroed, times clamped to 0..1 and values to lo..hi, sorted by time (stable)
    and cut to the first maxImportedPoints. */
std::vector<PitchPoint> sanitiseImportedPoints (std::vector<PitchPoint>, double lo, double hi);

juce::String presetToJson (const LfoPreset&);
/** Nothing when the text is not a JSON object; missing keys take defaults,
    numbers are clamped to the dialog's ranges, point lists sanitised. */
std::optional<LfoPreset> presetFromJson (const juce::String&);

juce::String waveformToJson (const std::vector<PitchPoint>&);
/** Nothing when the text is not an object with a "points" array; else the
    sanitised points (possibly none). */
std::optional<std::vector<PitchPoint>> waveformFromJson (const juce::String&);

/** The file with its extension replaced by ext ("vtlfop", "vtwav"). */
juce::File withExtension (const juce::File&, const juce::String& ext);

/** The user presets directly in the folder, in listing order. */
juce::Array<juce::File> listUserPresets (const juce::File& folder);

/** Redirects the presets folder for this process (tests); empty File removes it. */
void setPresetsFolderOverride (const juce::File&);
} // namespace vt::lfo
