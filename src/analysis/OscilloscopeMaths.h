#pragma once
#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <optional>
#include <vector>

/** The computations behind the oscilloscope's three views, on a snapshot of the capture
    rings. A position p in a ring of `size` samples means element p modulo size (negative p
    included). Free functions, so tests drive them without a window. */
namespace vt::scope
{
constexpr int ringSize = 16384;

enum class SyncMode
{
    follow = 0,
    midi = 1,
    snap = 2,
    free = 3
};

inline int wrapIndex (std::int64_t p, int size) noexcept
{
    const auto m = p % size;
    return static_cast<int> (m < 0 ? m + size : m);
}

inline float ringAt (const float* ring, int size, std::int64_t p) noexcept { return ring[wrapIndex (p, size)]; }

/** Beats of the Snap divisions "1/16", "1/8", "1/4", "1/2", "1 bar" (index 0..4, else 1/4). */
double snapDivisionBeats (int division) noexcept;
const char* snapDivisionLabel (int division) noexcept;

/** The Wave window in samples. Free: 4096. Snap: the division at the tempo (at least 30 BPM),
    clamped to 64..8192. Follow and MIDI: three periods of the frequency, two when three do not
    fit in 8192, clamped to 64..8192; 8192 without a frequency above 20 Hz. `period` receives
    the whole-sample period (0 when there is none). */
int waveWindowLength (SyncMode mode, double frequency, double sampleRate, double tempoBpm, int snapDivision, int& period) noexcept;

/** Searches the n + 1 samples from s0 for the latest rising zero crossing of the signal after
    a one-pole low-pass at 1.5 f (run in over the samples before s0), going backwards; returns
    its fractional position s0 + k - 1 + t.
    Nothing when n + 1 < 3, f <= 20 or the rate is not positive, or there is no crossing.
    `scratch` is resized to n + 1 when its size differs. */
std::optional<double> findRisingTrigger (const float* ring, int size, std::int64_t s0, int n, double frequency,
                                         double sampleRate, std::vector<float>& scratch);

/** Root mean square of `length` (at least 1) samples from `start`. */
double windowRms (const float* ring, int size, double start, int length) noexcept;

/** The Wave trace colour: the accent blended towards amber by 4 r below r = 0.25, then amber
    towards red by min(1, 4 (r - 0.25)). */
juce::Colour waveTraceColour (juce::Colour accent, double rms) noexcept;

/** The XY and XYZ window: count = min(8192, 30 ms of samples) ending at the newest sample,
    the right channel delayed by offsetMs, and the gain 1 / peak (peak at least 1e-4). */
struct XyWindow
{
    int count = 0;
    std::int64_t leftStart = 0, rightStart = 0;
    float gain = 1.0f;
};
XyWindow xyWindow (const float* left, const float* right, int size, std::int64_t writeIndex, double sampleRate, double offsetMs) noexcept;

/** The Lissajous points (x = gain right, y = -gain left), skipping a point closer than 0.01
    to the last one kept. */
std::vector<juce::Point<float>> xyPoints (const float* left, const float* right, int size, const XyWindow& w);

/** One projected XYZ segment, in view units about the centre. */
struct XyzSegment
{
    float x1, y1, x2, y2, alpha, depth;
};

/** Camera of the XYZ view. */
struct XyzCamera
{
    double yaw = 0.0, pitch = 0.35, distance = 2.5, depth = 1.5;
};

/** Projects one point; nothing when it lies behind the near plane (S > -0.1). The third
    value is S, the depth. */
std::optional<juce::Point<double>> projectXyz (double x, double y, double z, const XyzCamera& camera, double& depthOut) noexcept;

/** The segments between neighbouring visible points of the window, farthest first. */
std::vector<XyzSegment> xyzSegments (const float* left, const float* right, int size, const XyWindow& w, const XyzCamera& camera);

/** "C", "C#", ... by pitch modulo 12, followed by pitch / 12 - 2: note 60 is "C3". */
juce::String noteName (int pitch);
} // namespace vt::scope
