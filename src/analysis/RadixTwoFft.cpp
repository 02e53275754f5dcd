#include "analysis/RadixTwoFft.h"
#include <cmath>
#include <utility>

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
    size_t stage = 0;
    for (int size = 2; size <= n; size <<= 1)
    {
        const int half = size >> 1;
        const float* const wr = cosTable.data() + stage;
        const float* const wi = sinTable.data() + stage;
        for (int start = 0; start < n; start += size)
        {
            float* const ar = re + start;
            float* const ai = im + start;
            float* const br = ar + half;
            float* const bi = ai + half;
            for (int k = 0; k < half; ++k)
            {
                const float tr = br[k] * wr[k] - bi[k] * wi[k];
                const float ti = br[k] * wi[k] + bi[k] * wr[k];
                br[k] = ar[k] - tr;
                bi[k] = ai[k] - ti;
                ar[k] += tr;
                ai[k] += ti;
            }
        }
        stage += static_cast<size_t> (half);
    }
}
