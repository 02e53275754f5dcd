#pragma once
#include "model/LfoSegment.h"
#include "model/NoteData.h"

#include <vector>

/** The expression curve an expression LFO segment of this target shapes. */
inline const std::vector<PitchPoint>& expressionCurveFor (const NoteData& n, ExprLfoTarget target) noexcept
{
    switch (target)
    {
        case ExprLfoTarget::slide: return n.SlideP;
        case ExprLfoTarget::pan: return n.PanP;
        case ExprLfoTarget::pressure: break;
    }
    return n.PressP;
}
