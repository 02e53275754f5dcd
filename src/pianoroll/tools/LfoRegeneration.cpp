#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/tools/LfoReanchoring.h"

// After a curve edit a note's LFOs follow their anchor points. Only that note is copied out
// of the store (never the whole sketch), the points are generated without the store's lock,
// and the result goes back in one store call; the caller re-synchronises once.

namespace
{
/** The note's curves and LFO lists, copied under the store's lock; nothing when the note
    is gone or has no segment of the kind. */
std::optional<NoteData> curvesOf (const SketchStore& store, int id, bool pitch)
{
    std::optional<NoteData> out;
    store.readNote (id, [&out, pitch] (const NoteData& n) {
        if (pitch ? n.LFO.empty() : n.ExprLFO.empty())
            return;
        NoteData c;
        c.PP = n.PP;
        c.LFO = n.LFO;
        if (! pitch)
        {
            c.PressP = n.PressP;
            c.SlideP = n.SlideP;
            c.PanP = n.PanP;
            c.ExprLFO = n.ExprLFO;
        }
        out = std::move (c);
    });
    return out;
}
} // namespace

void PianoRollEditor::regeneratePitchLfos (int noteId)
{
    if (const auto n = curvesOf (*sketchStore, noteId, true))
        sketchStore->applyPitchLfoRegeneration (noteId, vt::roll::regeneratePitchLfoSegments (*n));
}

void PianoRollEditor::regenerateExprLfos (int noteId)
{
    if (const auto n = curvesOf (*sketchStore, noteId, false))
        sketchStore->applyExprLfoRegeneration (noteId, vt::roll::regenerateExprLfoSegments (*n));
}
