#pragma once
#include "model/SketchStore.h"

#include <algorithm>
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
} // namespace vt::test
