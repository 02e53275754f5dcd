/*
 * Derives the stacking lists from cardsFrontToBack, which merges the stored order with the cards
 * now open, and splits the result at the childDialogs entry. The stored order may be out of date
 * when it is read, since the merge drops closed cards and adds new ones. Only syncCardOrder and
 * bringCardToFront change it.
 */
#include "pianoroll/view/CardOrder.h"

#include <algorithm>
#include <iterator>

namespace vt::roll
{
namespace
{
bool contains (const std::vector<RollLayer>& v, RollLayer x) { return std::find (v.begin(), v.end(), x) != v.end(); }
} // namespace

std::vector<RollLayer> cardsFrontToBack (const RollLayerFlags& flags, const std::vector<RollLayer>& order)
{
    const auto open = openCardsTopDown (flags); // default order, the last layer first
    std::vector<RollLayer> out;
    for (const auto card : open)
        if (! contains (order, card))
            out.push_back (card);
    // The dialogs' entry is kept although it is no open card, and a repeated entry counts once, at
    // its front place. With help and link open and the order {dialogs, link}, the result is {help,
    // dialogs, link}.
    for (const auto entry : order)
        if (entry == RollLayer::childDialogs || contains (open, entry))
            if (! contains (out, entry))
                out.push_back (entry);
    return out;
}

std::vector<RollLayer> cardsOverDialogs (const RollLayerFlags& flags, const std::vector<RollLayer>& order)
{
    const auto all = cardsFrontToBack (flags, order);
    const auto dialogs = std::find (all.begin(), all.end(), RollLayer::childDialogs);
    if (dialogs == all.end())
        return {};
    // A reverse iterator made from `dialogs` starts at the element before it, so {help, link,
    // dialogs, design} gives {link, help}.
    return { std::make_reverse_iterator (dialogs), all.rend() };
}

std::vector<RollLayer> openCardsTopDown (const RollLayerFlags& flags, const std::vector<RollLayer>& order)
{
    auto cards = cardsFrontToBack (flags, order);
    cards.erase (std::remove (cards.begin(), cards.end(), RollLayer::childDialogs), cards.end());
    return cards;
}

std::vector<RollLayer> layersToPaint (const RollLayerFlags& flags, const std::vector<RollLayer>& order)
{
    const auto all = cardsFrontToBack (flags, order);
    const auto dialogs = std::find (all.begin(), all.end(), RollLayer::childDialogs);
    // Takes what lies behind the dialogs' entry, furthest back first, or the whole list when there
    // is no such entry.
    const std::vector<RollLayer> underDialogs (std::make_reverse_iterator (all.end()), std::make_reverse_iterator (dialogs == all.end() ? all.begin() : dialogs + 1));
    auto layers = layersToPaint (flags);
    size_t next = 0;
    std::vector<RollLayer> out;
    out.reserve (layers.size());
    // Layers that do not stack keep their places; only the stacked slots are refilled. Slots left
    // over once underDialogs runs out are dropped.
    for (const auto layer : layers)
        if (! isStackedCard (layer))
            out.push_back (layer);
        else if (next < underDialogs.size())
            out.push_back (underDialogs[next++]);
    return out;
}

void syncCardOrder (std::vector<RollLayer>& order, const RollLayerFlags& flags, bool dialogsOpen)
{
    const bool dialogsNew = dialogsOpen && ! contains (order, RollLayer::childDialogs);
    // The merge keeps a listed dialogs' entry but never adds one, so a new one is inserted below,
    // in front even of cards that opened in the same call.
    auto synced = cardsFrontToBack (flags, order);
    if (! dialogsOpen)
        synced.erase (std::remove (synced.begin(), synced.end(), RollLayer::childDialogs), synced.end());
    else if (dialogsNew)
        synced.insert (synced.begin(), RollLayer::childDialogs);
    order = std::move (synced);
}

void bringCardToFront (std::vector<RollLayer>& order, RollLayer entry)
{
    order.erase (std::remove (order.begin(), order.end(), entry), order.end());
    // An entry the list did not hold is added as well.
    order.insert (order.begin(), entry);
}
} // namespace vt::roll
