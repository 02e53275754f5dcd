#pragma once
#include "model/NoteData.h"
#include "pianoroll/view/TiledLayerCache.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace vt::roll
{
/** Everything the cached part of the note layer reads. The notes are known by the roll
    copy's revision (it counts every change of them); the sets are held by reference; scalars collects the zoom, size, switches, gesture marks and skin colours
    (not the scroll: tiles do not depend on it). */
struct NoteLayerInputs
{
    std::uint64_t notesRevision;
    const std::set<int>& selectedNoteIds;
    const std::set<std::pair<int, int>>& selectedPoints;
    const std::vector<PitchPoint>& lfoPreviewPoints;
    std::vector<double> scalars;
};

/** The notes, their curves and marks as tiles of the roll's content, with what they were
    painted from. While playback runs, the view scrolls or nothing changes (the usual states
    of a 60 Hz repaint) a frame copies tiles and paints only those scrolling into sight;
    any change of the inputs drops every tile. */
class NoteLayerCache
{
public:
    /** Compares the inputs with those of the last call (remembering them) and drops the
        tiles when they differ. Returns true when they did. */
    bool update (const NoteLayerInputs&);
    TiledLayerCache& tiles() noexcept { return tileCache; }
    /** Counts the changes update() saw (tiles that hold notes elsewhere key on it). */
    std::uint64_t generation() const noexcept { return changes; }
    void invalidate() noexcept
    {
        tileCache.invalidate();
        scalars.clear();
        known = false;
        ++changes;
    }

private:
    bool same (const NoteLayerInputs&) const;

    std::uint64_t notesRevision = 0; ///< the revision of the notes last painted from
    std::set<int> selectedNoteIds;
    std::set<std::pair<int, int>> selectedPoints;
    std::vector<PitchPoint> lfoPreviewPoints;
    std::vector<double> scalars;
    TiledLayerCache tileCache { false };
    bool known = false;
    std::uint64_t changes = 0;
};
} // namespace vt::roll
