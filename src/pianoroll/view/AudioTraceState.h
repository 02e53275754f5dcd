#pragma once
#include "analysis/ScanTracing.h"

#include <vector>

/** An audio trace under way: the path dragged over a scanned file, and the notes traced
    from it so far. The trace gesture writes it; the candidates painter reads it. */
struct AudioTraceState
{
    bool audioTraceActive = false;
    std::vector<ScannedNoteEvent> audioTraceCandidates;
    float audioTracePhase = 0.0f; ///< 0 when a trace starts, +0.15 per drag event (the pulse)
};
