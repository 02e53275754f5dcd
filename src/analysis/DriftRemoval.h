#pragma once
#include <vector>

/** A recording's DC offset and slow drift taken out before it is analysed, so that a file
    sitting off zero does not look like a sound that starts with the file. */
namespace vt::audionotes
{
/** The corner of the high-pass, far enough below the lowest tracked pitch (about 37 Hz)
    that a note there keeps over 99 % of its amplitude. */
constexpr double driftCornerHz = 10.0;

/** Removes what lies below driftCornerHz from `samples` (at `sampleRate`), in place: a
    second-order high-pass run forwards and backwards (no phase shift), over the signal
    extended past both ends by its mirror image, which keeps the level the signal has there:
    neither end makes a step.
    Non-finite input is the caller's to clean; an empty signal or a bad rate is left as it is. */
void removeDrift (std::vector<float>& samples, double sampleRate);
} // namespace vt::audionotes
