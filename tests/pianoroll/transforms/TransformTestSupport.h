#pragma once
#include "../tools/CurveTestSupport.h"

#include "model/SketchStore.h"
#include "support/PaintToImage.h"
#include "support/PumpUntil.h"

#include <algorithm>
#include <vector>

namespace vt::test
{
/** A roll as wide as the standalone window, with menus recorded, for the transforms. */
struct TransformFixture : CurveFixture
{
    TransformFixture() { roll.setSize (1400, 800); }

    void paint() { paintToImage (roll, roll.getWidth(), roll.getHeight()); }
    void pressAt (juce::Rectangle<float> r) { click (r.getCentreX(), r.getCentreY()); }

    /** Runs the message loop until a condition holds or two seconds pass. */
    static constexpr PumpUntil pumpUntil { 20000 };

    /** Every note (ordered by id, play keys left out) and every lane: what Undo must give back. */
    struct Sketch
    {
        std::vector<NoteData> notes;
        std::vector<CCLane> lanes;
        bool operator== (const Sketch&) const = default;
    };
    Sketch sketch() const
    {
        Sketch s { store.getNotes(), store.getLanes() };
        for (auto& n : s.notes)
            n.playKey = 0;
        std::sort (s.notes.begin(), s.notes.end(), [] (const NoteData& a, const NoteData& b) { return a.id < b.id; });
        return s;
    }

    /** C, E, G from beat 0, one beat long, selected. */
    std::vector<int> chord()
    {
        std::vector<int> ids { addNote (60, 0.0, 1.0), addNote (64, 0.0, 1.0), addNote (67, 0.0, 1.0) };
        roll.selectedNoteIds = { ids.begin(), ids.end() };
        roll.activeNoteId = ids.front();
        return ids;
    }

    /** C, E, G from beat 0, two beats long, each bending up and down, selected. */
    std::vector<int> curvedChord()
    {
        const std::vector<PitchPoint> bend { { 0.0, 0.0 }, { 0.3, 1.0 }, { 0.6, -1.0 }, { 1.0, 0.0 } };
        std::vector<int> ids { curvedNote (60, 0.0, 2.0, bend), curvedNote (64, 0.0, 2.0, bend), curvedNote (67, 0.0, 2.0, bend) };
        roll.selectedNoteIds = { ids.begin(), ids.end() };
        roll.activeNoteId = ids.front();
        return ids;
    }
};

inline std::vector<std::pair<double, double>> shapeOf (const std::vector<PitchPoint>& points)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& p : points)
        out.emplace_back (p.t, p.value);
    return out;
}
} // namespace vt::test
