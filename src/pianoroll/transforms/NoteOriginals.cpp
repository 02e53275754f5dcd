/*
 * Copies timing, curves and LFOs from saved notes onto the notes the store holds now, collecting
 * them for a single replace.
 */
#include "pianoroll/transforms/NoteOriginals.h"

#include "model/SketchStore.h"

namespace vt::transforms
{
void restoreTimingAndCurves (SketchStore& store, const std::vector<NoteData>& originals)
{
    std::vector<NoteData> restored;
    restored.reserve (originals.size());
    // Each note starts from its present state, so fields not assigned here keep their current
    // values.
    for (const auto& o : originals)
        if (auto now = store.findNote (o.id))
        {
            now->start = o.start;
            now->len = o.len;
            now->PP = o.PP;
            now->PressP = o.PressP;
            now->SlideP = o.SlideP;
            now->PanP = o.PanP;
            now->LFO = o.LFO;
            now->ExprLFO = o.ExprLFO;
            restored.push_back (std::move (*now));
        }
    if (! restored.empty())
        store.replaceNotesById (restored);
}
} // namespace vt::transforms
