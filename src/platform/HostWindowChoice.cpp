#include "platform/HostWindowChoice.h"

#include <algorithm>
#include <string_view>
#include <tuple>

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

WindowType windowTypeNamed (const std::vector<std::string>& typeNames)
{
    constexpr std::string_view standard = "_NET_WM_WINDOW_TYPE_";
    for (const auto& name : typeNames)
        if (name.starts_with (standard))
            return name == "_NET_WM_WINDOW_TYPE_NORMAL" ? WindowType::normal : WindowType::other;
    return WindowType::unset;
}

unsigned long creationOrderOf (unsigned long window, unsigned long holder, unsigned long resourceMask)
{
    if (resourceMask == 0 || (window & ~resourceMask) != (holder & ~resourceMask))
        return 0;
    return (window & resourceMask) + 1;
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

/** A program's main window stands alone: a window transient for another known one is a
    dialog, and so is one whose type says it is no normal window. Without a type, a window
    transient for any window at all counts as a dialog, as window managers take it. */
bool couldBeMainWindow (const TopLevelWindow& w, const std::vector<TopLevelWindow>& windows)
{
    const bool normal = w.type == WindowType::normal || (w.type == WindowType::unset && w.transientFor == 0);
    return normal && (w.transientFor == 0 || find (windows, w.transientFor) == nullptr);
}

/** How strongly a window marks itself as the main one; the least wins: listed by the window
    manager and mapped first, else leading a group, else made first, else the largest. */
auto mainWindowRank (const TopLevelWindow& w, const std::vector<TopLevelWindow>& windows)
{
    const bool listed = w.clientListIndex >= 0;
    const bool known = w.creationOrder != 0;
    return std::make_tuple (! listed, listed ? w.clientListIndex : 0, ! leadsAGroup (w, windows), ! known, w.creationOrder,
                            -static_cast<long long> (w.width) * w.height);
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
    for (const auto& w : windows)
    {
        if (w.id == holder || w.holdsPlugin || ! w.mapped || w.pid != processId || ! couldBeMainWindow (w, windows))
            continue;
        if (best == nullptr || mainWindowRank (w, windows) < mainWindowRank (*best, windows))
            best = &w;
    }
    return best != nullptr ? best->id : holder;
}
} // namespace vt::platform
