#pragma once
#include "pianoroll/view/CardRoom.h"
#include "pianoroll/view/PaintLayers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

/** The order of the open cards and what lets a card the roll paints stand over its child
    dialogs (see CardOrder.h). Nothing here is saved. */
struct CardStackState
{
    /** Front to back; paint, presses and hover read it. */
    std::vector<RollLayer> cardOrder;
    /** A see-through child above the dialogs that draws the cards in front of them and takes
        the presses and hover over those cards on the roll's behalf. */
    std::unique_ptr<juce::Component> cardSurface;
    /** Hears presses on the roll's children: a pressed dialog comes to the front. */
    std::unique_ptr<juce::MouseListener> childPressWatcher;
    /** The dialogs among the roll's children at the last change, to tell a new one. */
    std::vector<juce::Component*> knownDialogs;
    /** The dialog that last came to the front (opened, or raised over the others), and the
        mouse press (the framework's count of them) during which it did. */
    juce::Component::SafePointer<juce::Component> forwardDialog;
    int forwardDuringPress = -1;
    /** The cards over the dialogs as their fields were last arranged. */
    std::vector<RollLayer> arrangedOverDialogs;
    std::vector<juce::Component*> arrangedFields; ///< the cards' fields as last arranged
    bool arrangingCards = false;
    bool cardStackDetached = false; ///< the roll is going: children changes are not followed
    /** A dialog moving into or out of the frame that scrolls it (the roll was resized), and
        that frame: where either was among the dialogs already, the children change but no
        dialog opens or comes forward. */
    std::pair<juce::Component*, juce::Component*> reseating { nullptr, nullptr };
    /** How far each painted card taller than the room is scrolled (CardRoom.h); a card
        scrolls back to its top when it opens again. */
    std::map<RollLayer, int> cardScroll;
    /** Which of the Stamp and scan panels stands in front where they meet: the one opened
        (the Stamp tool chosen, a scan's result shown) or pressed last. */
    bool stampPanelOverScan = false;
    bool stampPanelWasShown = false, scanPanelWasShown = false; ///< at the last update of the order
};
