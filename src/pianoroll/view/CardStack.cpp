// The stack of cards and dialogs over the canvas. The roll paints its cards itself; its child
// dialogs are components the framework draws over that painting. A card opened or pressed
// after a dialog must stand over it, so the cards in front of the dialogs are drawn by a
// see-through child kept above every dialog, which also takes the presses and hover over those
// cards and hands them to the roll. A card's text fields follow their card: above that child
// while the card is over the dialogs, below every dialog otherwise.
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/GroundAsItIs.h"

#include "analysis/AudioScan.h"
#include "pianoroll/view/CardOrder.h"
#include "pianoroll/view/CardRoom.h"
#include "pianoroll/view/RollVeils.h"

#include <algorithm>
#include <iterator>

namespace
{
using Roll = PianoRollEditor;

class CardSurface final : public juce::Component
{
public:
    explicit CardSurface (Roll& r) : roll (r)
    {
        setAlwaysOnTop (true);
        setInterceptsMouseClicks (true, false);
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
    }

    void paint (juce::Graphics& g) override { roll.paintCardsOverDialogs (g); }
    bool hitTest (int x, int y) override { return roll.cardOverDialogsAt ({ static_cast<float> (x), static_cast<float> (y) }); }
    void parentSizeChanged() override { setBounds (roll.getLocalBounds()); }
    juce::MouseCursor getMouseCursor() override { return roll.getMouseCursor(); }

    void mouseMove (const juce::MouseEvent& e) override { roll.mouseMove (e.getEventRelativeTo (&roll)); }
    void mouseDown (const juce::MouseEvent& e) override { roll.mouseDown (e.getEventRelativeTo (&roll)); }
    void mouseDrag (const juce::MouseEvent& e) override { roll.mouseDrag (e.getEventRelativeTo (&roll)); }
    void mouseUp (const juce::MouseEvent& e) override { roll.mouseUp (e.getEventRelativeTo (&roll)); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { roll.mouseDoubleClick (e.getEventRelativeTo (&roll)); }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
    {
        roll.mouseWheelMove (e.getEventRelativeTo (&roll), w);
    }

private:
    Roll& roll;
};

class ChildPressWatcher final : public juce::MouseListener
{
public:
    explicit ChildPressWatcher (Roll& r) : roll (r) {}
    // The framework calls this after the pressed child's own handler.
    void mouseDown (const juce::MouseEvent& e) override
    {
        roll.childPressed (e.eventComponent, juce::Desktop::getInstance().getMouseButtonClickCounter());
    }

private:
    Roll& roll;
};

bool isDialog (const juce::Component& child, const juce::Component* surface)
{
    // Every field the roll's painted panels put on it is a text editor; any other child is a
    // dialog of its own.
    return &child != surface && dynamic_cast<const juce::TextEditor*> (&child) == nullptr && child.isVisible();
}

/** The top one of the dialogs (bottom to top) opened, or raised over the others, since they
    were `before`; none when the change only closed some or moved one back. */
juce::Component* cameForward (const std::vector<juce::Component*>& before, const std::vector<juce::Component*>& now)
{
    const auto has = [] (const auto& list, auto* d) { return std::find (list.begin(), list.end(), d) != list.end(); };
    juce::Component* topStayed = nullptr;
    for (auto* d : before)
        if (has (now, d))
            topStayed = d;
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (! has (before, *it) || (it == now.rbegin() && *it != topStayed))
            return *it;
    return nullptr;
}
} // namespace

void PianoRollEditor::createCardStack()
{
    childPressWatcher = std::make_unique<ChildPressWatcher> (*this);
    addMouseListener (childPressWatcher.get(), true);
}

void PianoRollEditor::detachCardStack()
{
    cardStackDetached = true;
    removeMouseListener (childPressWatcher.get());
    removeAllChildren();
}

std::vector<RollLayer> PianoRollEditor::cardsTopDown() const { return vt::roll::openCardsTopDown (getLayerFlags(), cardOrder); }

juce::Rectangle<int> PianoRollEditor::cardRoom() const noexcept
{
    return vt::roll::cardRoom (getWidth(), getHeight(), toolbarHeight, exprPanelCollapsedHeight);
}

bool PianoRollEditor::hasChildDialogs() const
{
    const auto children = getChildren();
    return std::any_of (children.begin(), children.end(), [this] (auto* c) { return isDialog (*c, cardSurface.get()); });
}

void PianoRollEditor::updateCardOrder()
{
    // Of the Stamp and scan panels, one that has just opened comes in front of the other.
    const bool stampShown = currentTool == RollTool::stamp, scanShown = audioScan != nullptr && audioScan->hasImage();
    if (stampShown && ! stampPanelWasShown)
        stampPanelOverScan = true;
    if (scanShown && ! scanPanelWasShown)
        stampPanelOverScan = false;
    stampPanelWasShown = stampShown;
    scanPanelWasShown = scanShown;
    vt::roll::syncCardOrder (cardOrder, getLayerFlags(), hasChildDialogs());
    // A card that has closed opens again at its top (one drawn over the dialogs is open).
    auto drawn = vt::roll::layersToPaint (getLayerFlags(), cardOrder);
    const auto overDialogs = vt::roll::cardsOverDialogs (getLayerFlags(), cardOrder);
    drawn.insert (drawn.end(), overDialogs.begin(), overDialogs.end());
    std::erase_if (cardScroll, [&drawn] (const auto& entry) { return std::find (drawn.begin(), drawn.end(), entry.first) == drawn.end(); });
    // The room may have changed since the fields were placed (the interface scale sets the
    // bars' heights); placing them where they already are changes nothing.
    placeCardFields();
    arrangeCardFields();
}

void PianoRollEditor::bringCardToFront (RollLayer card)
{
    updateCardOrder();
    // What the roll paints, and what the surface over the dialogs paints, change only when a
    // card moves past another card or past the dialogs: a dialog that opens over no card, or a
    // card pressed that already was in front, leaves both as they were, and the dialog's own
    // area is all that needs painting.
    const auto flags = getLayerFlags();
    const auto painted = vt::roll::layersToPaint (flags, cardOrder);
    const auto overDialogs = vt::roll::cardsOverDialogs (flags, cardOrder);
    vt::roll::bringCardToFront (cardOrder, card);
    arrangeCardFields();
    if (vt::roll::layersToPaint (flags, cardOrder) != painted || vt::roll::cardsOverDialogs (flags, cardOrder) != overDialogs)
        repaint();
}

void PianoRollEditor::childrenChanged()
{
    if (cardStackDetached)
        return;
    std::vector<juce::Component*> dialogs;
    for (auto* c : getChildren())
        if (isDialog (*c, cardSurface.get()))
            dialogs.push_back (c);
    const auto known = [this] (juce::Component* c) { return c != nullptr && std::find (knownDialogs.begin(), knownDialogs.end(), c) != knownDialogs.end(); };
    if (known (reseating.first) || known (reseating.second))
    {
        // The dialog that came forward is still in front, now in its frame or out of it.
        if (forwardDialog == reseating.first || forwardDialog == reseating.second)
            forwardDialog = std::find (dialogs.begin(), dialogs.end(), reseating.second) != dialogs.end() ? reseating.second : reseating.first;
        knownDialogs = dialogs;
        updateCardOrder();
        return;
    }
    // A dialog that was not there before, or one raised over the others, has come to the front.
    const bool opened = std::any_of (dialogs.begin(), dialogs.end(), [this] (auto* d) {
        return std::find (knownDialogs.begin(), knownDialogs.end(), d) == knownDialogs.end();
    });
    const bool raised = ! dialogs.empty() && ! knownDialogs.empty() && dialogs.back() != knownDialogs.back();
    if (auto* forward = cameForward (knownDialogs, dialogs))
    {
        forwardDialog = forward;
        forwardDuringPress = juce::Desktop::getInstance().getMouseButtonClickCounter();
    }
    knownDialogs = dialogs;
    if (opened || raised)
        bringCardToFront (RollLayer::childDialogs);
    else
        updateCardOrder();
}

void PianoRollEditor::childPressed (juce::Component* c, int press)
{
    while (c != nullptr && c->getParentComponent() != this)
        c = c->getParentComponent();
    if (c == nullptr || c == cardSurface.get())
        return;
    // The press's own handler opened a dialog (an editor for one of the pressed dialog's rows)
    // or raised another: that one stays in front of what was pressed, and takes the next press.
    if (press >= 0 && press == forwardDuringPress && forwardDialog != nullptr && forwardDialog != c
        && forwardDialog->getParentComponent() == this)
        return;
    for (const auto card : cardsTopDown())
        for (auto* field : cardFields (card))
            if (field == c)
            {
                bringCardToFront (card);
                return;
            }
    if (isDialog (*c, cardSurface.get()))
    {
        c->toFront (false);
        bringCardToFront (RollLayer::childDialogs);
    }
}

std::vector<juce::Component*> PianoRollEditor::cardFields (RollLayer card) const
{
    std::vector<juce::Component*> out;
    const auto add = [&out] (const auto& field) {
        if (field != nullptr)
            out.push_back (field.get());
    };
    if (card == RollLayer::playbackSettingsPanel)
    {
        add (loopStartBarField);
        add (loopCountField);
    }
    else if (card == RollLayer::setPitchEditor)
    {
        add (setPitchNoteField);
        add (setPitchFrequencyField);
        add (setPitchReferenceField);
    }
    else if (card == RollLayer::saveAsPatternPanel)
        add (patternNameEditor);
    else if (card == RollLayer::designPanel)
        add (hexEditor);
    else if (card == RollLayer::linkPanel)
        add (renameEditor);
    return out;
}

void PianoRollEditor::arrangeCardFields()
{
    // Raising a field changes the children, which calls back here: one arrangement at a time.
    if (arrangingCards)
        return;
    const juce::ScopedValueSetter<bool> arranging (arrangingCards, true);
    const auto over = vt::roll::cardsOverDialogs (getLayerFlags(), cardOrder);
    // The surface is made when a card first stands over a dialog, and shown only while one
    // does (it may be the component whose press closed the card: it is hidden, not deleted).
    if (! over.empty() && cardSurface == nullptr)
    {
        cardSurface = std::make_unique<CardSurface> (*this);
        cardSurface->setBounds (getLocalBounds());
        addChildComponent (*cardSurface);
    }
    if (cardSurface != nullptr && cardSurface->isVisible() != ! over.empty())
        cardSurface->setVisible (! over.empty());
    // Fields are moved only when the cards or their fields have changed since the last time
    // (a move repaints, and a paint arranges).
    std::vector<juce::Component*> fields;
    for (const auto card : cardsTopDown())
        for (auto* field : cardFields (card))
            fields.push_back (field);
    if (over == arrangedOverDialogs && fields == arrangedFields)
        return;
    arrangedFields = fields;
    // Behind the dialogs: fields go under every other child; over them, above the surface,
    // the card furthest back first.
    for (const auto card : cardsTopDown())
        if (std::find (over.begin(), over.end(), card) == over.end())
            for (auto* field : cardFields (card))
                if (field->isAlwaysOnTop())
                {
                    field->setAlwaysOnTop (false);
                    field->toBack();
                }
    for (const auto card : over)
        for (auto* field : cardFields (card))
        {
            field->setAlwaysOnTop (true);
            field->toFront (false);
        }
    if (over != arrangedOverDialogs && cardSurface != nullptr)
        cardSurface->repaint();
    arrangedOverDialogs = over;
}

juce::Rectangle<float> PianoRollEditor::cardBounds (RollLayer card) const
{
    switch (card)
    {
        // These take every press while open (one outside them closes them), over their veil.
        case RollLayer::customChordEditor:
        case RollLayer::saveAsPatternPanel:
        case RollLayer::synthSwapCard:
        case RollLayer::exportPanel:
        case RollLayer::shortcutOverlay:
        case RollLayer::setPitchEditor:
        case RollLayer::playbackSettingsPanel: return getLocalBounds().toFloat();
        // The others cover what their fit in the room shows of them (Design and Note Design
        // close on a press off them, but beside them the wheel still moves the roll).
        default:
        {
            const auto fit = paintedCardFit (card);
            return fit.has_value() ? fit->shown.toFloat() : juce::Rectangle<float>();
        }
    }
}

namespace
{
/** Where a layer of the roll stands over what is painted before it, as it is drawn now: the
    Stamp, scan and image panels and the corner buttons as last painted, the floating
    navigator, the playback panel, an open card (all of the roll for one that dims it, as the
    custom chord editor does). */
void addCover (const Roll& roll, RollLayer layer, std::vector<juce::Rectangle<float>>& out)
{
    const auto add = [&out] (juce::Rectangle<float> r) {
        if (! r.isEmpty())
            out.push_back (r);
    };
    const auto card = roll.paintedCardFit (layer);
    if (card.has_value() && vt::roll::dimsTheRoll (layer))
        add (roll.getLocalBounds().toFloat());
    else if (card.has_value())
        add (card->shown.toFloat());
    if (layer == RollLayer::stampPanel && roll.currentTool == RollTool::stamp)
        add (roll.stampPanelBounds);
    if (layer == RollLayer::audioScanCards && roll.audioScan != nullptr && roll.audioScan->hasImage())
        add (roll.scanPanelBounds);
    if (layer == RollLayer::floatingNavigator && roll.navigatorShown && roll.navigatorFloating)
        add (roll.floatingNavigatorBounds());
    if (layer == RollLayer::cornerButtons)
    {
        add (roll.helpButtonBounds);
        add (roll.linkButtonBounds);
    }
    if (layer == RollLayer::shortcutButton)
        add (roll.shortcutButtonBounds);
    if (layer == RollLayer::playbackPanel)
        add (roll.shownPlaybackPanelBounds().toFloat());
    if (layer == RollLayer::imageOverlayPanel)
        add (roll.imagePanelBounds);
}

std::vector<juce::Rectangle<int>> dialogsOf (const Roll& roll, const juce::Component* surface)
{
    std::vector<juce::Rectangle<int>> dialogs;
    for (auto* child : roll.getChildren())
        if (isDialog (*child, surface))
            dialogs.push_back (child->getBounds());
    return dialogs;
}

/** Calls onLayer for each layer drawn over `own` as the roll stands now, in the order they are
    drawn, and onDialog for each child dialog drawn over it. */
template <typename OnLayer, typename OnDialog>
void forEachOver (const Roll& roll, RollLayer own, OnLayer&& onLayer, OnDialog&& onDialog)
{
    const auto flags = roll.getLayerFlags();
    const auto painted = vt::roll::layersToPaint (flags, roll.cardOrder);
    const auto overDialogs = vt::roll::cardsOverDialogs (flags, roll.cardOrder);
    const auto each = [&onLayer] (auto from, auto to) {
        for (auto it = from; it != to; ++it)
            onLayer (*it);
    };
    // A card drawn over the dialogs is covered only by the cards drawn after it there.
    if (const auto it = std::find (overDialogs.begin(), overDialogs.end(), own); it != overDialogs.end())
    {
        each (std::next (it), overDialogs.end());
        return;
    }
    const auto it = std::find (painted.begin(), painted.end(), own);
    if (it == painted.end())
        return;
    each (std::next (it), painted.end());
    for (const auto& dialog : dialogsOf (roll, roll.cardSurface.get()))
        onDialog (dialog);
    each (overDialogs.begin(), overDialogs.end());
}
} // namespace

void PianoRollEditor::paintCardsOverDialogs (juce::Graphics& g)
{
    for (const auto card : vt::roll::cardsOverDialogs (getLayerFlags(), cardOrder))
    {
        if (layerHook && layerHook (g, card))
            continue;
        groundUnder (g, card);
        paintLayer (g, card);
    }
}

void PianoRollEditor::groundUnderDialogs (juce::Graphics& g)
{
    // The dialogs' ground is painted as it is, not kept as a picture as the cards' is: a dialog
    // opens as often as the view changes under it, and its first frame waits for what it paints.
    for (const auto& dialog : dialogsOf (*this, cardSurface.get()))
        vt::roll::asItIs (*this, getPixelsPerBeat(), getRowHeight(), [&] { paintPlainGround (g, dialog); });
}

std::vector<juce::Rectangle<float>> PianoRollEditor::areasOver (RollLayer own) const
{
    std::vector<juce::Rectangle<float>> areas;
    forEachOver (
        *this, own, [this, &areas] (RollLayer layer) { addCover (*this, layer, areas); },
        [&areas] (juce::Rectangle<int> dialog) { areas.push_back (dialog.toFloat()); });
    return areas;
}

std::vector<juce::Rectangle<int>> PianoRollEditor::bodiesOver (RollLayer own) const
{
    std::vector<juce::Rectangle<int>> bodies;
    forEachOver (
        *this, own,
        [this, &bodies] (RollLayer layer) {
            const auto grounds = groundsOf (layer);
            bodies.insert (bodies.end(), grounds.begin(), grounds.end());
        },
        [&bodies] (juce::Rectangle<int> dialog) { bodies.push_back (dialog); });
    return bodies;
}

std::vector<juce::Colour> PianoRollEditor::veilsOver (RollLayer own) const
{
    const auto flags = getLayerFlags();
    auto after = vt::roll::layersToPaint (flags, cardOrder);
    const auto overDialogs = vt::roll::cardsOverDialogs (flags, cardOrder);
    after.insert (after.end(), overDialogs.begin(), overDialogs.end());
    const auto it = std::find (after.begin(), after.end(), own);
    std::vector<juce::Colour> veils;
    if (it == after.end())
        return veils;
    for (auto layer = std::next (it); layer != after.end(); ++layer)
        if (vt::roll::dimsTheRoll (*layer) && paintedCardFit (*layer).has_value())
            veils.push_back (vt::roll::veilColour (*layer));
    return veils;
}

bool PianoRollEditor::coveredAt (RollLayer own, juce::Point<float> p) const
{
    const auto areas = areasOver (own);
    return std::any_of (areas.begin(), areas.end(), [p] (const auto& a) { return a.contains (p); });
}

bool PianoRollEditor::coveredOver (RollLayer own, juce::Rectangle<int> area) const
{
    const auto areas = areasOver (own);
    return std::any_of (areas.begin(), areas.end(), [r = area.toFloat()] (const auto& a) { return a.intersects (r); });
}

juce::Point<float> PianoRollEditor::hoverPointOn (RollLayer own, juce::Point<float> p) const
{
    return coveredAt (own, p) ? juce::Point<float> (-1.0e6f, -1.0e6f) : p;
}

bool PianoRollEditor::cardOverDialogsAt (juce::Point<float> p) const
{
    const auto over = vt::roll::cardsOverDialogs (getLayerFlags(), cardOrder);
    return std::any_of (over.begin(), over.end(), [this, p] (RollLayer card) { return cardBounds (card).contains (p); });
}
