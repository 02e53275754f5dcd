#include "analysis/RadixTwoFft.h"
#include <cmath>
#include <utility>

RadixTwoFft::RadixTwoFft (int size) : n (size), bitReversed (static_cast<size_t> (size)), cosTable (static_cast<size_t> (size / 2)), sinTable (static_cast<size_t> (size / 2))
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
    for (int k = 0; k < n / 2; ++k)
    {
        const double phase = -2.0 * 3.14159265358979323846 * k / n;
        cosTable[static_cast<size_t> (k)] = static_cast<float> (std::cos (phase));
        sinTable[static_cast<size_t> (k)] = static_cast<float> (std::sin (phase));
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
    for (int size = 2; size <= n; size <<= 1)
    {
        const int half = size >> 1, step = n / size;
        for (int k = 0; k < half; ++k)
        {
            const float wr = cosTable[static_cast<size_t> (k * step)], wi = sinTable[static_cast<size_t> (k * step)];
            for (int a = k; a < n; a += size)
            {
                const int b = a + half;
                const float tr = re[b] * wr - im[b] * wi;
                const float ti = re[b] * wi + im[b] * wr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
}
