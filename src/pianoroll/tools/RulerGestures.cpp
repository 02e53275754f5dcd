/*
 * Holds the arithmetic for ruler drags, free of any editor state: callers pass in beats or pixels
 * and get a result back, or have the given cue changed in place. Non-finite input is caught where
 * it would otherwise spread into stored beats.
 */
#include "pianoroll/tools/RulerGestures.h"

#include <algorithm>
#include <cmath>

namespace vt::roll::ruler
{
// With a grid of 4 and the right edge at 10, a raw beat of 1.2 rounds to 0 and is lifted to 4,
// while 10 rounds to 12 and is brought back to 8.
double loopEndDragBeat (double rawBeat, double rightEdgeBeat, double gridStep) noexcept
{
    const double hi = std::isfinite (rightEdgeBeat) ? std::max (1.0, rightEdgeBeat) : 1.0;
    const double b = std::isfinite (rawBeat) ? std::clamp (rawBeat, 1.0, hi) : 1.0;
    // Written as a negation so that a NaN step also counts as no snapping.
    if (! (gridStep > 0.0) || ! std::isfinite (gridStep))
        return b;
    double s = std::round (b / gridStep) * gridStep;
    if (s < 1.0)
        s = std::ceil (1.0 / gridStep) * gridStep;
    if (s > hi)
        s = std::floor (hi / gridStep) * gridStep;
    // A grid coarser than the allowed span has no point inside it: keep the clamped beat.
    return s >= 1.0 && s <= hi ? s : b;
}

int nearestCueHandle (float x, float startX, float endX, float loopBackX) noexcept
{
    int best = cueStart;
    float bestDistance = std::abs (x - startX);
    if (const float d = std::abs (x - endX); d < bestDistance)
    {
        best = cueEnd;
        bestDistance = d;
    }
    if (std::isfinite (loopBackX) && std::abs (x - loopBackX) < bestDistance)
        best = cueLoopBack;
    return best;
}

double cueWindowEnd (const TriggerCue& c, double loopEndBeat) noexcept
{
    return c.endBeat > 0.0 ? c.endBeat : loopEndBeat;
}

void moveCueHandle (TriggerCue& c, int handle, double b, double loopEndBeat) noexcept
{
    if (! std::isfinite (b))
        return;
    switch (handle)
    {
        case cueStart:
            c.beat = std::max (0.0, b);
            if (c.endBeat > 0.0)
            {
                // A start dragged past the end pushes it along: start 9 with end 8 gives end 10
                // and a duration of 1.
                c.endBeat = std::max (c.beat + 1.0, c.endBeat);
                c.loopDur = c.endBeat - c.beat;
            }
            break;
        case cueEnd:
            c.endBeat = std::max (c.beat + 1.0, b);
            c.loopDur = c.endBeat - c.beat;
            break;
        case cueLoopBack:
        {
            const double lo = c.beat + 0.25;
            // The outer maximum wins when the window is too short: start 4 with window end 4.1
            // gives 4.25.
            c.loopBack = std::max (lo, std::min (b, std::max (lo, cueWindowEnd (c, loopEndBeat))));
            break;
        }
        default: break;
    }
}

std::vector<int> notesInTimeRange (const std::vector<NoteData>& notes, double start, double end)
{
    std::vector<int> ids;
    if (! (start < end))
        return ids;
    for (const auto& n : notes)
        if (n.start < end && n.start + n.len > start)
            ids.push_back (n.id);
    return ids;
}
} // namespace vt::roll::ruler
