/*
 * Moves the roll's scroll with the playhead, one step per call of applyCamera. While following and
 * playing, a step centres the playhead, takes the vertical scroll from the camera path or the
 * followed note, adds the shake and stores the result as a backup. The first step after a stop
 * puts that backup back within range; later ones only clamp scrollX, so the user can scroll again.
 */
#include "pianoroll/view/CameraFollow.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
double cameraPathValueAt (const std::vector<PitchPoint>& path, double beat) noexcept
{
    if (path.empty())
        return 0.0;
    if (beat <= path.front().t)
        return path.front().value;
    if (beat >= path.back().t)
        return path.back().value;
    for (size_t i = 0; i + 1 < path.size(); ++i)
    {
        const auto& a = path[i];
        const auto& b = path[i + 1];
        if (! (a.t <= beat && beat <= b.t))
            continue;
        const double span = b.t - a.t;
        // The share of the segment's beats that has passed, with 0 where both points share a beat,
        // which would divide by zero. From beat 4 (value 0) to beat 8 (value 12), beat 5 gives u =
        // 0.25 and a linear value of 3. The curve below takes u directly as its parameter, so hix
        // and hox have no effect on the value.
        const double u = span <= 0.0 ? 0.0 : (beat - a.t) / span;
        if (! a.hasHandles() && ! b.hasHandles())
            return (1.0 - u) * a.value + u * b.value;
        const double v = 1.0 - u;
        return v * v * v * a.value + 3.0 * v * v * u * (a.value + a.hiy) + 3.0 * v * u * u * (b.value + b.hoy)
               + u * u * u * b.value;
    }
    return 0.0;
}

double cameraShakeRows (double t) noexcept
{
    constexpr double w = 6.2832;
    // The three weights add up to 1, so the offset stays within 1.5 rows either way.
    return 1.5 * (0.3 * std::sin (w * 1.41 * t + 2.3) + 0.5 * std::sin (w * 0.37 * t + 1.7) + 0.2 * std::sin (w * 4.13 * t + 0.9));
}

double cameraShakeBeats (double t) noexcept
{
    constexpr double w = 6.2832;
    return 0.8 * (0.5 * std::sin (w * 0.31 * t) + 0.3 * std::sin (w * 1.17 * t) + 0.2 * std::sin (w * 3.73 * t));
}

void applyCamera (RollViewState& view, const CameraInputs& in) noexcept
{
    const float vb = static_cast<float> (view.timelineBeats) / view.zoomX;
    const float maxScrollX = std::max (0.0f, static_cast<float> (view.timelineBeats) - vb);
    const float rows = 128.0f / view.zoomY;
    const float maxScrollY = std::max (0.0f, 128.0f - rows);
    // std::clamp hands a NaN back unchanged, hence the separate test.
    const auto clampX = [&] { view.scrollX = std::isnan (view.scrollX) ? 0.0f : std::clamp (view.scrollX, 0.0f, maxScrollX); };

    if (view.followMode == 0)
    {
        clampX();
        return;
    }
    if (! in.playing)
    {
        auto& backup = view.followScrollBackup;
        if (! backup.restored)
        {
            view.scrollX = backup.x;
            view.scrollY = std::isnan (backup.y) ? 0.0f : std::clamp (backup.y, 0.0f, maxScrollY);
            backup.restored = true;
        }
        clampX();
        return;
    }

    // Not clamped, so the playhead stays centred at the start too: at beat 1 with 16 beats
    // visible, scrollX is -7.
    view.scrollX = static_cast<float> (in.playheadBeat - static_cast<double> (vb) * 0.5);

    if (view.followMode == 2 && in.cameraPath != nullptr && in.cameraPath->size() >= 2)
    {
        const double value = cameraPathValueAt (*in.cameraPath, in.playheadBeat);
        view.scrollY = std::clamp (static_cast<float> (value + 55.0), 0.0f, maxScrollY);
    }
    else if (view.followMode == 3 && view.followNoteId >= 0 && in.followedNote != nullptr)
    {
        const auto& n = *in.followedNote;
        if (in.playheadBeat >= n.start - 1.0 && in.playheadBeat <= n.start + n.len + 1.0)
        {
            const double p = n.nn + n.pitchOffsetAt (in.playheadBeat);
            // Rows count down from pitch 127: pitch 60 with 32 rows visible gives 67 - 16 = 51.
            const auto targetY = std::clamp (static_cast<float> ((127.0 - p) - rows * 0.5), 0.0f, maxScrollY);
            const float smoothing = std::clamp (in.smoothing, 0.0f, 1.0f);
            // Covers a share of the remaining distance per call, not per second: smoothing 0.5
            // gives 0.51, so a scroll of 40 with target 51 moves to 45.61.
            view.scrollY = view.scrollY + (1.0f - 0.98f * smoothing) * (targetY - view.scrollY);
        }
    }

    if (in.shakeAmount > 0.0f)
    {
        // Added after the clamps, so scrollY may leave its range here; the restore after a stop
        // clamps it.
        view.scrollY += static_cast<float> (in.shakeAmount * cameraShakeRows (in.shakeSeconds));
        view.scrollX += static_cast<float> (in.shakeAmount * cameraShakeBeats (in.shakeSeconds));
    }

    view.followScrollBackup = { view.scrollX, view.scrollY, false };
}
} // namespace vt::roll
