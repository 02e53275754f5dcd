#pragma once
#include <vector>

/** A forward complex FFT of a power-of-two size, in place on split real and imaginary
    arrays: X[k] = sum x[j] e^(-2 pi i j k / n). Tables are built once; perform() allocates
    nothing. One object per thread. */
class RadixTwoFft
{
public:
    explicit RadixTwoFft (int size);
    int getSize() const noexcept { return n; }
    void perform (float* re, float* im) const noexcept;
    /** The same transform of input already stored in bit-reversed order: element i of the
        signal at index bitReversedIndex()[i]. Saves the in-place permutation when the
        caller writes its input anyway (windowing). */
    void performOnBitReversed (float* re, float* im) const noexcept;
    const int* bitReversedIndex() const noexcept { return bitReversed.data(); }

private:
    int n;
    std::vector<int> bitReversed;
    /** Per stage of size s (2, 4, ... n), e^(-2 pi i k / s) for k < s / 2, stored one stage
        after another so the butterflies of a block read them contiguously. */
    std::vector<float> cosTable, sinTable;
};
