#pragma once

#include "generators/Tuning.h"

#include <vector>

// The built-in tunings, built anew on every call, in their stable list order
// (indexes 0..22 are saved in plug-in state and must never move).
std::vector<Tuning> getBuiltInTunings();

// The n-tone equal division of the octave, expressed as offsets from the
// nearest 12-tone key: offset(i) = a - 100 * nearest(a / 100), a = 1200 / n * i.
Tuning makeEdoTuning (int n);
