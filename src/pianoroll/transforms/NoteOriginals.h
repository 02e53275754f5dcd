#pragma once
#include "model/NoteData.h"

#include <vector>

class SketchStore;

namespace vt::transforms
{
/** Puts each note of `originals` (whole copies, taken at a transform's launch or of its
    preview) back to the copy's timing, with every curve and LFO point exactly where it was
    in the copy: retiming a note back would move points by rounding, or clip those a preview
    pushed past the note's ends. What else changed meanwhile (a chop, the pitch) stays. One
    store change; notes gone since are skipped. */
void restoreTimingAndCurves (SketchStore&, const std::vector<NoteData>& originals);
} // namespace vt::transforms
