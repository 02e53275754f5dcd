#pragma once
#include "model/PitchPoint.h"
#include "pianoroll/view/LeadNoteTimeline.h"
#include "pianoroll/view/NoteLayerCache.h"
#include "pianoroll/view/NoteTimeIndex.h"

#include <cstdint>
#include <vector>

/** What the note layer reads besides the notes and the selection: the point display
    switches, the marks of gestures under way, the pitch LFO dialog's preview, and what the
    layer keeps between paints (the lead-note timeline and the painted layer image). */
struct NoteLayerState
{
    bool hidePoints = false;        ///< "Hide Points": no points, point labels or segment highlight (not saved)
    bool endKnobHovered = false;    ///< the pointer is over the active note's end knob
    /** The points the open pitch LFO dialog previews on its note (notePaint names the note). */
    std::vector<PitchPoint> lfoPreviewPoints;

    vt::roll::LeadNoteTimelineCache leadNoteTimeline;
    bool leadTimelineCurrent = false; ///< set while the layer's overlays may use leadNoteTimeline as it is
    vt::roll::NoteLayerCache noteLayerCache;
    bool notesInGridTiles = false; ///< set by the grid layer when this paint's grid tiles hold the notes
    bool labelsApart = false; ///< set while note tiles are painted: the labels go over them afterwards
    /** The notes by time, built for the note layer cache's generation noteTimeIndexFor. */
    vt::roll::NoteTimeIndex noteTimeIndex;
    std::uint64_t noteTimeIndexFor = 0;
    bool noteTimeIndexBuilt = false;
    std::vector<size_t> selectedNoteIndices; ///< built with noteTimeIndex
    /** While a tile is painted: the notes that can reach it (null: every note). */
    const std::vector<size_t>* notesPicked = nullptr;
};
