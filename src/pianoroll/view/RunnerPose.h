#pragma once

/** The playhead runner's stride and size. */
namespace vt::roll
{
constexpr int runnerPoseCount = 36;
/** Cycles per beat: 1 at 170 BPM, 0.4 at 60 and below 74, at most 1.2. */
double runnerSpeed (double bpm) noexcept;
/** The pose shown at a playhead beat. */
int runnerPoseIndex (double playheadBeat, double bpm) noexcept;
/** Drawn size of a pose: max(2.5 x row height, 28) pixels. */
float runnerSize (float rowHeight) noexcept;
} // namespace vt::roll
