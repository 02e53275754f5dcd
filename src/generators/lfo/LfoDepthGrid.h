#pragma once

namespace vt::lfo
{
/** Canvas grid rows for a depth in semitones: 2 x max(1, round(depth)) within
    2..24, so a row is half a semitone up to a depth of 12. */
int gridRowsForDepth (double depth);
} // namespace vt::lfo
