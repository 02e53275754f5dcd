#include "analysis/DriftRemoval.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vt::audionotes
{
namespace
{
/** A biquad in transposed direct form II, in double precision. */
struct HighPass
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    HighPass (double cornerHz, double rate)
    {
        const double w = 2.0 * 3.14159265358979323846 * cornerHz / rate;
        const double alpha = std::sin (w) / std::sqrt (2.0); // Q = 1 / sqrt 2: Butterworth
        const double c = std::cos (w), a0 = 1.0 + alpha;
        b0 = 0.5 * (1.0 + c) / a0;
        b1 = -(1.0 + c) / a0;
        b2 = b0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }

    /** The state of a filter that has seen `value` for ever (its output is then 0). */
    void settleAt (double value) noexcept
    {
        s1 = -b0 * value;
        s2 = b2 * value;
    }

    double process (double x) noexcept
    {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};
} // namespace

void removeDrift (std::vector<float>& x, double rate)
{
    const auto count = static_cast<std::int64_t> (x.size());
    if (count == 0 || ! (rate > 4.0 * driftCornerHz) || ! std::isfinite (rate))
        return;
    // A quarter of a second is eleven time constants of the filter's decay.
    const std::int64_t pad = std::min<std::int64_t> (count - 1, static_cast<std::int64_t> (0.25 * rate));
    const auto at = [&x] (std::int64_t i) { return static_cast<double> (x[static_cast<size_t> (i)]); };
    // The mirror image after the end, taken before the samples are overwritten.
    std::vector<double> tail (static_cast<size_t> (pad));
    for (std::int64_t k = 1; k <= pad; ++k)
        tail[static_cast<size_t> (k - 1)] = at (count - 1 - k);

    HighPass forward (driftCornerHz, rate);
    forward.settleAt (at (pad));
    for (std::int64_t k = pad; k >= 1; --k)
        forward.process (at (k));
    for (auto& v : x)
        v = static_cast<float> (forward.process (v));
    for (auto& v : tail)
        v = forward.process (v);

    HighPass backward (driftCornerHz, rate);
    backward.settleAt (tail.empty() ? static_cast<double> (x.back()) : tail.back());
    for (auto it = tail.rbegin(); it != tail.rend(); ++it)
        backward.process (*it);
    for (auto it = x.rbegin(); it != x.rend(); ++it)
        *it = static_cast<float> (backward.process (*it));
}
} // namespace vt::audionotes
