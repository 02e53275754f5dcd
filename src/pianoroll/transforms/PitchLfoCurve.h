#pragma once
#include "model/PitchPoint.h"

#include <vector>

namespace vt::roll
{
/** The pitch curve a note carries while its LFO dialog previews: the original points outside
    first..last unchanged; inside, with tied ends the two anchors (taking the generated
    curve's outer handles) around the generated points strictly between them, otherwise the
    generated points in place of the anchors. Indices out of range leave the original. */
std::vector<PitchPoint> buildLfoPreviewCurve (const std::vector<PitchPoint>& original, int first, int last,
                                              const std::vector<PitchPoint>& generated, bool tied);
} // namespace vt::roll
