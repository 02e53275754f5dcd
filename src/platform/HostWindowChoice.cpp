#include "platform/HostWindowChoice.h"

#include <algorithm>

namespace vt::platform
{
unsigned long hostTopLevelAmong (const std::vector<AncestorWindow>& chain)
{
    if (chain.empty())
        return 0;
    unsigned long top = chain.back().id;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (it->managed)
        {
            top = it->id; // the highest marked one: below it are that program's own windows
            break;
        }
    return top == chain.front().id ? 0 : top;
}

namespace
{
const TopLevelWindow* find (const std::vector<TopLevelWindow>& windows, unsigned long id)
{
    const auto it = std::find_if (windows.begin(), windows.end(), [id] (const TopLevelWindow& w) { return w.id == id; });
    return it != windows.end() ? &*it : nullptr;
}

/** The window a chain of WM_TRANSIENT_FOR hints from `start` ends at, among the known
    windows that are not the plug-in's; `start` when it names none. */
unsigned long endOfTransientChain (unsigned long start, const std::vector<TopLevelWindow>& windows)
{
    unsigned long at = start;
    for (std::size_t hops = 0; hops < windows.size(); ++hops) // a loop of hints ends here too
    {
        const auto* w = find (windows, at);
        const auto* next = w != nullptr && w->transientFor != 0 ? find (windows, w->transientFor) : nullptr;
        if (next == nullptr || next->holdsPlugin || next->id == start)
            break;
        at = next->id;
    }
    return at;
}

bool leadsAGroup (const TopLevelWindow& candidate, const std::vector<TopLevelWindow>& windows)
{
    return std::any_of (windows.begin(), windows.end(), [&] (const TopLevelWindow& w) { return w.groupLeader == candidate.id; });
}

/** A program's main window stands alone: a window transient for another known one is a dialog. */
bool standsAlone (const TopLevelWindow& w, const std::vector<TopLevelWindow>& windows)
{
    return w.transientFor == 0 || find (windows, w.transientFor) == nullptr;
}
} // namespace

unsigned long hostKeyTarget (unsigned long holder, const std::vector<TopLevelWindow>& windows, long processId)
{
    if (holder == 0)
        return 0;
    if (const auto owner = endOfTransientChain (holder, windows); owner != holder)
        return owner;

    const auto* held = find (windows, holder);
    if (held == nullptr || (held->pid != 0 && held->pid != processId) || held->groupLeader == holder)
        return holder; // another program's window, or one that leads its own group: the host's main window

    const TopLevelWindow* best = nullptr;
    bool bestLeads = false;
    for (const auto& w : windows)
    {
        if (w.id == holder || w.holdsPlugin || ! w.mapped || w.pid != processId || ! standsAlone (w, windows))
            continue;
        const bool leads = leadsAGroup (w, windows);
        const auto area = static_cast<long long> (w.width) * w.height;
        if (best == nullptr || (leads && ! bestLeads)
            || (leads == bestLeads && area > static_cast<long long> (best->width) * best->height))
        {
            best = &w;
            bestLeads = leads;
        }
    }
    return best != nullptr ? best->id : holder;
}
} // namespace vt::platform
