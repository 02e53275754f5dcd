#pragma once
#include "pianoroll/view/PaintLayers.h"

#include <cstdint>
#include <set>
#include <utility>

class PianoRollEditor;

namespace vt::roll
{
/** What the roll itself draws that a press or a menu item can change on its way to opening a
    dialog or a card: the notes and lanes (the store's counters), the selection, the active and
    followed note, the chop range and which cards and layers show. */
struct RollDrawnMark
{
    std::int64_t notes = 0, lanes = 0;
    int activeNoteId = -1;
    std::set<int> selectedNoteIds;
    std::set<std::pair<int, int>> selectedPoints;
    int followMode = 0, followNoteId = -1, designNoteId = -1;
    double chopRangeStart = -1.0, chopRangeEnd = -1.0;
    RollLayerFlags layers;
    bool operator== (const RollDrawnMark&) const = default;
};

RollDrawnMark drawnMarkOf (const PianoRollEditor&);

/** After a press or a menu item that may have opened a dialog or a card: the whole roll is drawn
    again only when what it draws moved since `before`. A dialog that opens asks for its own area,
    so opening one leaves the roll under it alone. */
void repaintIfDrawnChanged (PianoRollEditor&, const RollDrawnMark& before);
} // namespace vt::roll
