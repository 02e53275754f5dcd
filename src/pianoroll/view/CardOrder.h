#pragma once
#include "pianoroll/view/PaintLayers.h"

#include <vector>

/** The order of the cards that stack over the canvas and each other: one list, front to back,
    that paint, presses and hover all read. Besides the cards the roll paints, the list holds
    RollLayer::childDialogs while the roll has child dialogs open (the scale highlight card, the
    transform dialogs, ...): the framework draws those over the roll's own painting, so the cards
    in front of that entry are drawn over the dialogs and the others under them. A card opened or
    pressed moves to the front, and so does the dialogs' entry when a dialog opens or is pressed. */
namespace vt::roll
{
/** The order in effect: the open cards and the dialogs' entry as listed, and in front of them
    any open card the list does not hold yet (a later layer in front of an earlier one). */
std::vector<RollLayer> cardsFrontToBack (const RollLayerFlags&, const std::vector<RollLayer>& order);
/** The open cards listed in front of the dialogs' entry, back to front (the order to draw them
    in); none when no dialog is open. */
std::vector<RollLayer> cardsOverDialogs (const RollLayerFlags&, const std::vector<RollLayer>& order);
/** The open cards front to back, without the dialogs' entry: presses and hover go to them in
    this order, so the card a musician sees on top is the one that answers. */
std::vector<RollLayer> openCardsTopDown (const RollLayerFlags&, const std::vector<RollLayer>& order);
/** The layers one paint of the roll draws: the cards behind the dialogs take the open cards'
    slots, the one furthest back the first slot; the cards over the dialogs are left out (they
    are drawn over the dialogs). */
std::vector<RollLayer> layersToPaint (const RollLayerFlags&, const std::vector<RollLayer>& order);
/** Brings the list up to date: closed cards leave it, newly opened ones come to the front, and
    the dialogs' entry is there exactly while dialogsOpen (at the front when it arrives). */
void syncCardOrder (std::vector<RollLayer>& order, const RollLayerFlags&, bool dialogsOpen);
/** Moves a card (or RollLayer::childDialogs) to the front of the list. */
void bringCardToFront (std::vector<RollLayer>& order, RollLayer);
} // namespace vt::roll
