#pragma once
#include "model/NoteData.h"
#include "playback/NoteCopyFit.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

/** The room a copy of some notes needs: the longest of each of their lists. */
struct NoteCopySizes
{
    std::size_t curve = 0;    ///< points of a pitch, pressure, slide or pan curve
    std::size_t gradient = 0; ///< expression gradient stops
    std::size_t lfo = 0;      ///< pitch LFO segments
    std::size_t exprLfo = 0;  ///< expression LFO segments

    /** Takes in the note's lists, each but those longer than the same size in `cap`. */
    void includeUpTo (const NoteData& n, const NoteCopySizes& cap) noexcept
    {
        const auto within = [] (std::size_t& size, std::size_t length, std::size_t limit) {
            if (length <= limit)
                size = std::max (size, length);
        };
        for (const auto* c : { &n.PP, &n.PressP, &n.SlideP, &n.PanP })
            within (curve, c->size(), cap.curve);
        within (gradient, n.ExprGS.size(), cap.gradient);
        within (lfo, n.LFO.size(), cap.lfo);
        within (exprLfo, n.ExprLFO.size(), cap.exprLfo);
    }

    bool fitsIn (const NoteCopySizes& room) const noexcept
    {
        return curve <= room.curve && gradient <= room.gradient && lfo <= room.lfo && exprLfo <= room.exprLfo;
    }

    NoteCopySizes atLeast (const NoteCopySizes& other) const noexcept
    {
        return { std::max (curve, other.curve), std::max (gradient, other.gradient), std::max (lfo, other.lfo),
                 std::max (exprLfo, other.exprLfo) };
    }
};

/** A list of note copies that is rebuilt every block without giving its storage back.

    Clearing moves the copies (with their curve storage) aside instead of destroying them,
    and the next append assigns over one of them, so once the copies have grown to the size
    of the notes they carry, rebuilding the list allocates nothing. Audio thread only. */
class ReusableNoteList
{
public:
    /** Message thread, before the audio starts: room for `count` copies without growing, each
        made ready for notes of up to `curvePoints` points per curve. */
    void reserve (std::size_t count, std::size_t curvePoints = 0)
    {
        live.reserve (count);
        spare.reserve (count);
        while (live.size() + spare.size() < count)
        {
            auto& n = spare.emplace_back();
            for (auto* curve : { &n.PP, &n.PressP, &n.SlideP, &n.PanP })
                curve->reserve (curvePoints);
        }
    }

    /** Off the audio thread: `count` notes whose lists have room for copies within `sizes`
        (the segments inside LFO lists are not prepared), and below them `copiesEach` notes
        shaped like each of `ownShapes`, for copies of notes that do not fit the others. */
    static std::vector<NoteData> makeStorage (std::size_t count, const NoteCopySizes& sizes,
                                              std::span<const vt::notecopy::NoteShape> ownShapes = {}, std::size_t copiesEach = 0)
    {
        std::vector<NoteData> storage;
        storage.reserve (count + ownShapes.size() * copiesEach);
        for (const auto& shape : ownShapes)
            for (std::size_t i = 0; i < copiesEach; ++i)
                storage.push_back (shape.prepared());
        storage.resize (storage.size() + count);
        for (auto& n : std::span (storage).last (count))
        {
            for (auto* curve : { &n.PP, &n.PressP, &n.SlideP, &n.PanP })
                curve->reserve (sizes.curve);
            n.ExprGS.reserve (sizes.gradient);
            n.LFO.reserve (sizes.lfo);
            n.ExprLFO.reserve (sizes.exprLfo);
        }
        return storage;
    }

    /** Audio thread: empties the list and takes `storage` (from makeStorage, with no more
        notes than the count reserved) as its spare notes, leaving its own there in exchange. */
    void adoptStorage (std::vector<NoteData>& storage) noexcept
    {
        clear();
        spare.swap (storage);
    }

    void clear() noexcept
    {
        while (! live.empty())
        {
            spare.push_back (std::move (live.back()));
            live.pop_back();
        }
    }

    /** Appends a copy of `source` and returns it for adjustment. The copy is made over a spare
        note with room for it when there is one (the newest, else the one with the least room),
        so it allocates nothing. */
    NoteData& append (const NoteData& source)
    {
        if (! spare.empty() && ! vt::notecopy::fitsWithoutAllocating (spare.back(), source))
        {
            auto best = spare.size();
            std::size_t bestRoom = 0;
            for (std::size_t i = 0; i + 1 < spare.size(); ++i)
                if (vt::notecopy::fitsWithoutAllocating (spare[i], source))
                    if (const auto r = vt::notecopy::room (spare[i]); best == spare.size() || r < bestRoom)
                    {
                        best = i;
                        bestRoom = r;
                    }
            if (best < spare.size())
                std::swap (spare[best], spare.back());
        }
        if (spare.empty())
            live.push_back (source);
        else
        {
            live.push_back (std::move (spare.back()));
            spare.pop_back();
            live.back() = source;
        }
        return live.back();
    }

    bool empty() const noexcept { return live.empty(); }
    std::size_t size() const noexcept { return live.size(); }
    const std::vector<NoteData>& notes() const noexcept { return live; }

private:
    std::vector<NoteData> live;
    std::vector<NoteData> spare;
};
