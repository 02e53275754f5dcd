#pragma once
#include "model/SketchStore.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vt::test
{
/** The keys of every note the store holds, lowest first: what two stores sharing notes compare. */
inline std::vector<int> pitchesOf (const SketchStore& store)
{
    std::vector<int> out;
    for (const auto& n : store.getNotes())
        out.push_back (n.nn);
    std::sort (out.begin(), out.end());
    return out;
}

/** The notes of a store as {start, pitch}, by start: where notes that each have a start of their
    own are compared, a start held twice is a doubled note. */
inline std::vector<std::pair<double, int>> contentOf (const SketchStore& store)
{
    std::vector<std::pair<double, int>> out;
    for (const auto& n : store.getNotes())
        out.emplace_back (n.start, n.nn);
    std::sort (out.begin(), out.end());
    return out;
}
} // namespace vt::test
