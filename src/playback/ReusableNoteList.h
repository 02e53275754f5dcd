#pragma once
#include "core/model/NoteData.h"

#include <cstddef>
#include <vector>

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

    void clear() noexcept
    {
        while (! live.empty())
        {
            spare.push_back (std::move (live.back()));
            live.pop_back();
        }
    }

    /** Appends a copy of `source` and returns it for adjustment. */
    NoteData& append (const NoteData& source)
    {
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
