/*
 * Moves several notes under one lock and publishes a single snapshot at the end, so playback does
 * not pick up a half-moved batch.
 */
#include "core/model/SketchStore.h"

#include <algorithm>
#include <cmath>

void SketchStore::moveNotes (const std::vector<NoteMoveTarget>& targets)
{
    const std::lock_guard lock (mutex);
    bool any = false;
    for (const auto& m : targets)
        if (auto* n = findNoteLocked (m.id))
        {
            n->nn = std::clamp (m.pitch, 0, 127);
            n->start = m.start > 0.0 && std::isfinite (m.start) ? m.start : 0.0;
            if (std::isfinite (m.curveOffset) && std::abs (m.curveOffset) > 1.0e-9)
            {
                // An empty PP starts as a flat line at 0, so an offset of 2 gives two points at 2.
                if (n->PP.empty())
                    n->PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 0.0) };
                for (auto& p : n->PP)
                    p.value += m.curveOffset;
            }
            any = true;
        }
    if (any)
        markChangedLocked();
}
