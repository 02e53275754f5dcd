#pragma once
#include "model/NoteData.h"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

/* Recorded expression: thinning the points while a note is played (audio thread, in place,
   within reserved capacity) and turning them into a note's curves when it ends (message thread). */
namespace vt::recording
{
using RecordedPoint = std::pair<double, double>; ///< (beat, value)
using PointList = std::vector<RecordedPoint>;

/** Points a voice's list holds at most; the lists are reserved to this before the audio starts. */
inline constexpr std::size_t maxPointsPerList = 2048;

/** Appends (beat, value) unless it is too close in time and value to the last point; a point
    less than 0.003 beat after the last replaces it (the first point is never replaced). A full
    list first drops every second point between its first and last, so a long gesture keeps its
    shape at half the density and the list never grows past `limit` (no allocation). */
void appendRecordedPoint (PointList& list, double beat, double value, double minGap, double minDelta,
                          std::size_t limit = maxPointsPerList) noexcept;

/** Ramer-Douglas-Peucker over (t, value) points sharing one unscaled distance. */
PointList simplifyRecordedCurve (std::span<const RecordedPoint> points, double tolerance);

/** What a finished recording becomes: the flags and lengths the recorder decided. */
struct RecordedNoteSpec
{
    int note = 60;
    int velocity = 100;
    int releaseVelocity = 64;
    double startBeat = 0.0;
    double length = 0.0625;
    bool fine = false; ///< high sample rate recording: finer tolerances
    bool takePressure = false;
    bool takeSlide = false;
    bool takePan = false;
};

/** The note of a finished voice: its pitch curve when the bend moved more than 0.005 semitone,
    and the chosen expression curves when they moved, each simplified with its tolerance. */
NoteData buildRecordedNote (const RecordedNoteSpec& spec, std::span<const RecordedPoint> pitch,
                            std::span<const RecordedPoint> pressure, std::span<const RecordedPoint> slide,
                            std::span<const RecordedPoint> pan);
} // namespace vt::recording
