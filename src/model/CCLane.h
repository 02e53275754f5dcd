#pragma once
#include "model/LfoSegment.h"
#include "model/PitchPoint.h"
#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

/** A controller lane: an automation curve in beats that plays as control
    change, channel pressure or pitch bend on one channel. */
struct CCLane
{
    std::int32_t id = 0;
    std::int32_t cc = 11;    ///< 0..127, -1 pitch bend, -2 channel pressure
    std::int32_t ch = 1;     ///< MIDI channel 1..16
    juce::String name;       ///< empty: the display name below
    std::uint32_t color = 0; ///< ARGB
    std::vector<PitchPoint> CCP;  ///< t in beats, value 0..1, sorted by t
    std::vector<LfoSegment> CCLFO; ///< t0, t1 and GP in beats
    double defVal = 0.5;     ///< played when the lane has no points
    /** Runtime only: the last data value the audio side sent (-1 none). In the
        store's copies it reflects what was really sent for this lane. */
    std::int32_t lastSentValue = -1;

    /** `name`, else "Pitch Bend", "Aftertouch" or the controller's name. */
    juce::String getDisplayName() const;

    /** The lane's value 0..1 at a beat: the first LFO segment covering the
        beat with generated points, else the curve, else `defVal`. */
    double valueAt (double beat) const noexcept;

    bool operator== (const CCLane&) const = default;
};

/** One entry written by `SketchStore::sampleLanesAt`. */
struct LaneSample
{
    std::int32_t laneId = 0;
    std::int32_t cc = 0;
    std::int32_t ch = 1;
    double value = 0.5;
    std::int32_t lastSentValue = -1;
};

/** The controller's name, or "CC" and the number when it has none. */
juce::String getCcName (int number);

/** The raw table entry (empty for unnamed or out-of-range numbers). */
const char* ccNameTableEntry (int number) noexcept;
