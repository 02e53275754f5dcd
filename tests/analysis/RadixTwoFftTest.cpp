/*
 * Checks both entry points of the FFT on one random complex signal per size. The in-place
 * transform is compared with a double-precision sum within a tolerance, and the entry point for
 * reordered input must then equal the first result exactly.
 */
#include "analysis/RadixTwoFft.h"
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

// Every size the transform takes, against a direct sum: the special small stages, the
// four-lane stages and the bit-reversed entry point must all give the same spectrum.
TEST (RadixTwoFft, MatchesTheDirectTransformAtEverySize)
{
    // The fixed seed gives the same signals on every run, so a failure can be repeated.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    for (const int n : { 1, 2, 4, 8, 16, 32, 512, 4096 })
    {
        std::vector<float> re (static_cast<size_t> (n)), im (static_cast<size_t> (n));
        for (int i = 0; i < n; ++i)
        {
            re[static_cast<size_t> (i)] = value (random);
            im[static_cast<size_t> (i)] = value (random);
        }
        std::vector<std::complex<double>> expected (static_cast<size_t> (n));
        // The forward transform, unscaled: the exponent is negative and nothing is divided by n.
        // The cost grows with n squared, nearly 17 million terms at 4096.
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                expected[static_cast<size_t> (k)] += std::complex<double> (re[static_cast<size_t> (j)], im[static_cast<size_t> (j)])
                                                     * std::polar (1.0, -2.0 * M_PI * j * k / n);

        const RadixTwoFft fft (n);
        // The transform overwrites its input, and the original is needed again below.
        auto r1 = re, i1 = im;
        fft.perform (r1.data(), i1.data());
        std::vector<float> r2 (re.size()), i2 (im.size());
        for (int i = 0; i < n; ++i)
        {
            // Sample i goes to the slot whose index has i's bits reversed: for n = 8, sample 1
            // (001) goes to 4 (100) and sample 3 (011) to 6 (110).
            r2[static_cast<size_t> (fft.bitReversedIndex()[i])] = re[static_cast<size_t> (i)];
            i2[static_cast<size_t> (fft.bitReversedIndex()[i])] = im[static_cast<size_t> (i)];
        }
        fft.performOnBitReversed (r2.data(), i2.data());

        // Rounding error grows with the number of terms summed, so the allowance does too: 0.00001
        // at n = 1, about 0.04 at 4096.
        const double tolerance = 1.0e-5 * n;
        for (int k = 0; k < n; ++k)
        {
            const auto e = expected[static_cast<size_t> (k)];
            EXPECT_NEAR (r1[static_cast<size_t> (k)], e.real(), tolerance) << "n " << n << " bin " << k;
            EXPECT_NEAR (i1[static_cast<size_t> (k)], e.imag(), tolerance) << "n " << n << " bin " << k;
            // Equal with no tolerance: both entry points must do the same arithmetic once the
            // input is in order.
            EXPECT_EQ (r2[static_cast<size_t> (k)], r1[static_cast<size_t> (k)]) << "n " << n << " bin " << k;
            EXPECT_EQ (i2[static_cast<size_t> (k)], i1[static_cast<size_t> (k)]) << "n " << n << " bin " << k;
        }
    }
}
