#pragma once

/** The MIDI note (0..127) of the pitch of a sample, or -1 when none is clear.

    Normalised autocorrelation over at most 4,096 frames, taken from a quarter into
    long samples to skip their attack, for periods of 0.25 to 33 ms. The period is the
    first major peak: the smallest lag that is a local maximum of the correlation and
    reaches 0.9 of the best one (so a tone is never mistaken for a multiple of its
    period), refined to a fraction of a frame by a parabola through its neighbours.
    The window's mean is removed first. Silence, a constant or a best correlation below 0.5
    gives -1. */
int detectRootNote (const float* samples, int count, double sampleRate) noexcept;
