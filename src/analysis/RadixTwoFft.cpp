#include "analysis/RadixTwoFft.h"
#include "analysis/WideClones.h"
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// Lanes through the compiler's vector extension: SSE or AVX on x86-64, NEON on ARM, scalar
// code elsewhere, with no intrinsics of either. Eight lanes where a stage's half holds them
// (the compiler splits them into two four-lane halves where the target has no wider ones).
using Lanes4 = float __attribute__ ((vector_size (16)));
using Lanes8 = float __attribute__ ((vector_size (32)));

// Passed by reference: a wide vector by value changes the calling convention between the
// baseline and the AVX build.
template <typename Lanes>
inline void load (Lanes& v, const float* p) noexcept
{
    std::memcpy (&v, p, sizeof v);
}

template <typename Lanes>
inline void store (float* p, const Lanes& v) noexcept
{
    std::memcpy (p, &v, sizeof v);
}

/** One radix-2 stage: blocks of 2 x half, twiddles wr/wi for k < half. */
template <typename Lanes>
inline void stage (float* re, float* im, int n, int half, const float* wr, const float* wi) noexcept
{
    constexpr int width = static_cast<int> (sizeof (Lanes) / sizeof (float));
    for (int start = 0; start < n; start += 2 * half)
    {
        float* const ar = re + start;
        float* const ai = im + start;
        float* const br = ar + half;
        float* const bi = ai + half;
        for (int k = 0; k < half; k += width)
        {
            Lanes c, s, xr, xi, yr, yi;
            load (c, wr + k);
            load (s, wi + k);
            load (xr, br + k);
            load (xi, bi + k);
            load (yr, ar + k);
            load (yi, ai + k);
            const Lanes tr = xr * c - xi * s;
            const Lanes ti = xr * s + xi * c;
            store (br + k, yr - tr);
            store (bi + k, yi - ti);
            store (ar + k, yr + tr);
            store (ai + k, yi + ti);
        }
    }
}

// The stages are built twice, for AVX2 and for the baseline.
VT_WIDE_CLONES
void stages (float* re, float* im, int n, const float* cosTable, const float* sinTable) noexcept
{
    size_t offset = 3; // the tables of sizes 2 and 4 hold 1 + 2 entries
    for (int size = 8; size <= n; size <<= 1)
    {
        const int half = size >> 1;
        if (half >= 8)
            stage<Lanes8> (re, im, n, half, cosTable + offset, sinTable + offset);
        else
            stage<Lanes4> (re, im, n, half, cosTable + offset, sinTable + offset);
        offset += static_cast<size_t> (half);
    }
}
} // namespace

RadixTwoFft::RadixTwoFft (int size) : n (size), bitReversed (static_cast<size_t> (size))
{
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    for (int i = 0; i < n; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        bitReversed[static_cast<size_t> (i)] = r;
    }
    for (int s = 2; s <= n; s <<= 1)
        for (int k = 0; k < s / 2; ++k)
        {
            const double phase = -2.0 * 3.14159265358979323846 * k / s;
            cosTable.push_back (static_cast<float> (std::cos (phase)));
            sinTable.push_back (static_cast<float> (std::sin (phase)));
        }
}

void RadixTwoFft::perform (float* re, float* im) const noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const int j = bitReversed[static_cast<size_t> (i)];
        if (j > i)
        {
            std::swap (re[i], re[j]);
            std::swap (im[i], im[j]);
        }
    }
    performOnBitReversed (re, im);
}

void RadixTwoFft::performOnBitReversed (float* re, float* im) const noexcept
{
    if (n < 4)
    {
        if (n == 2)
        {
            const float r1 = re[1], i1 = im[1];
            re[1] = re[0] - r1;
            im[1] = im[0] - i1;
            re[0] += r1;
            im[0] += i1;
        }
        return;
    }

    // The stages of sizes 2 and 4 at once: their twiddles are 1 and -i, so no multiplies.
    for (int s = 0; s < n; s += 4)
    {
        float* const r = re + s;
        float* const q = im + s;
        const float ar = r[0] + r[1], ai = q[0] + q[1], br = r[0] - r[1], bi = q[0] - q[1];
        const float cr = r[2] + r[3], ci = q[2] + q[3], dr = r[2] - r[3], di = q[2] - q[3];
        r[0] = ar + cr;
        q[0] = ai + ci;
        r[2] = ar - cr;
        q[2] = ai - ci;
        // (dr + i di) * -i = di - i dr
        r[1] = br + di;
        q[1] = bi - dr;
        r[3] = br - di;
        q[3] = bi + dr;
    }

    stages (re, im, n, cosTable.data(), sinTable.data());
}
