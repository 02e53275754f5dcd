#include "pianoroll/view/DialogRoom.h"

#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/DialogRoomParts.h"
#include "platform/RepaintPump.h"

#include <algorithm>

namespace vt::roll::room
{
namespace
{
/** The pixels a child of the finishing row is shown off its layout's place. */
const juce::Identifier pinnedByKey ("vtFootPinnedBy");

/** Keeps the keyboard focus of a dialog that is moved to another parent: taking a component
    off its parent gives its focus away. */
class DialogFocusKeeper
{
public:
    explicit DialogFocusKeeper (juce::Component& d)
    {
        auto* f = juce::Component::getCurrentlyFocusedComponent();
        if (f != nullptr && (f == &d || d.isParentOf (f)))
            focused = f;
    }
    ~DialogFocusKeeper()
    {
        if (focused != nullptr && focused->isShowing() && ! focused->hasKeyboardFocus (false))
            focused->grabKeyboardFocus();
    }
    DialogFocusKeeper (const DialogFocusKeeper&) = delete;
    DialogFocusKeeper& operator= (const DialogFocusKeeper&) = delete;

private:
    juce::Component::SafePointer<juce::Component> focused;
};
} // namespace

RoomPlace* placeOf (const juce::Component& dialog) { return dynamic_cast<RoomPlace*> (vt::frame::dialogMover (dialog)); }

RoomPlace::RoomPlace (PianoRollEditor& r, juce::Component& d) : roll (&r), dialog (&d)
{
    d.addComponentListener (this);
    d.addMouseListener (this, true);
}

RoomPlace::~RoomPlace()
{
    if (auto* d = dialog.getComponent())
    {
        d->removeComponentListener (this);
        d->removeMouseListener (this);
        if (wheelScrolls)
            vt::frame::setWheelScrollsDialog (*d, false);
        vt::frame::setPinnedRowTop (*d, std::nullopt);
        for (auto* c : d->getChildren())
            c->removeComponentListener (this);
    }
    backdrop.reset();
    frame.reset();
}

bool RoomPlace::isOnRoll() const
{
    const auto* d = dialog.getComponent();
    const auto* r = roll.getComponent();
    if (d == nullptr || r == nullptr)
        return false;
    const auto* parent = d->getParentComponent();
    return parent == r || (frame != nullptr && parent == frame.get() && frame->getParentComponent() == r);
}

juce::Component* RoomPlace::standIn() const
{
    auto* d = dialog.getComponent();
    if (d != nullptr && frame != nullptr && d->getParentComponent() == frame.get())
        return frame.get();
    return d;
}

juce::Point<int> RoomPlace::naturalPosition() const
{
    if (dragged.has_value())
        return *dragged;
    const auto* r = roll.getComponent();
    if (rule && r != nullptr)
        return rule (r->getWidth(), r->getHeight());
    return lastFit.shown.getPosition();
}

juce::Rectangle<int> RoomPlace::roomNow() const
{
    const auto* r = roll.getComponent();
    if (r == nullptr)
        return {};
    const auto whole = r->cardRoom();
    return roomRule ? roomRule().getIntersection (whole) : whole;
}

void RoomPlace::place()
{
    auto* d = dialog.getComponent();
    auto* r = roll.getComponent();
    if (d == nullptr || r == nullptr || placing || ! isOnRoll())
        return;
    const juce::ScopedValueSetter<bool> guard (placing, true);
    const juce::Rectangle<int> natural (naturalPosition(), naturalPosition() + juce::Point<int> (d->getWidth(), d->getHeight()));
    const int rowTop = vt::frame::finishingRowTop (*d);
    const auto room = roomNow();
    lastFit = fitCard (natural, natural.getY() + rowTop, room, scroll);
    scroll = lastFit.scroll;
    // One wider than the room is framed too, and cut at its right edge.
    lastFit.shown.setWidth (std::min (lastFit.shown.getWidth(), room.getWidth()));
    if (lastFit.scrolls() != wheelScrolls)
    {
        wheelScrolls = lastFit.scrolls();
        vt::frame::setWheelScrollsDialog (*d, wheelScrolls);
    }
    if (! lastFit.scrolls() && natural.getWidth() <= room.getWidth())
    {
        unhost (*d, *r);
        pinFoot (*d, 0, rowTop);
        placedAt = lastFit.shown.getPosition();
        d->setTopLeftPosition (placedAt);
        return;
    }
    host (*d, *r);
    frame->setBounds (lastFit.shown);
    placedAt = { 0, natural.getY() + lastFit.bodyShift - lastFit.shown.getY() };
    d->setTopLeftPosition (placedAt);
    pinFoot (*d, lastFit.footShift - lastFit.bodyShift, rowTop);
    frame->scroll = lastFit.scroll;
    frame->maxScroll = lastFit.maxScroll;
    frame->bodyHeight = lastFit.bodyClip.getHeight();
    frame->repaint();
}

void RoomPlace::host (juce::Component& d, juce::Component& r)
{
    if (frame != nullptr && d.getParentComponent() == frame.get())
        return;
    if (frame == nullptr)
        frame = std::make_unique<ScrollFrame> (*this);
    const DialogFocusKeeper keep (d);
    const juce::ScopedValueSetter<std::pair<juce::Component*, juce::Component*>> reseating (roll->reseating, { &d, frame.get() });
    // The frame takes the dialog's place among the roll's children.
    r.addChildComponent (*frame, r.getIndexOfChildComponent (&d));
    frame->setVisible (d.isVisible());
    frame->addChildComponent (d);
}

void RoomPlace::unhost (juce::Component& d, juce::Component& r)
{
    if (frame == nullptr || d.getParentComponent() != frame.get())
        return;
    const DialogFocusKeeper keep (d);
    const juce::ScopedValueSetter<std::pair<juce::Component*, juce::Component*>> reseating (roll->reseating, { &d, frame.get() });
    r.addChildComponent (d, r.getIndexOfChildComponent (frame.get()));
    r.removeChildComponent (frame.get());
}

void RoomPlace::frameLostDialog()
{
    if (placing || frame == nullptr)
        return;
    frame->setVisible (false);
    if (auto* parent = frame->getParentComponent())
        parent->removeChildComponent (frame.get());
}

void RoomPlace::pinFoot (juce::Component& d, int by, int rowTop)
{
    const juce::ScopedValueSetter<bool> guard (pinning, true);
    shift = by;
    if (by != 0)
    {
        if (backdrop == nullptr)
            backdrop = std::make_unique<FootBackdrop> (d);
        if (backdrop->getParentComponent() != &d)
            d.addAndMakeVisible (*backdrop); // over all of the dialog's children
        backdrop->rowTop = rowTop;
        backdrop->setBounds (0, rowTop + by, d.getWidth(), d.getHeight() - rowTop);
        backdrop->repaint();
    }
    else if (backdrop != nullptr && backdrop->getParentComponent() == &d)
        d.removeChildComponent (backdrop.get());
    // What the dialog paints over its children keeps above the row (DialogPlacing.h).
    vt::frame::setPinnedRowTop (d, by != 0 ? std::optional<int> (rowTop + by) : std::nullopt);

    // The row's own children (its buttons) move with it, over the backdrop.
    const juce::Array<juce::Component*> children (d.getChildren());
    for (auto* c : children)
    {
        if (c == backdrop.get())
            continue;
        c->addComponentListener (this);
        const int applied = c->getProperties().getWithDefault (pinnedByKey, 0);
        const auto laidOut = c->getBounds().translated (0, -applied);
        const int wanted = by != 0 && laidOut.getY() >= rowTop ? by : 0;
        if (wanted != applied)
        {
            c->getProperties().set (pinnedByKey, wanted);
            c->setBounds (laidOut.translated (0, wanted));
        }
        if (by == 0)
            continue;
        // The row's children stand over the backdrop; the rest under it, also one that stood in the
        // row while the dialog was laying itself out again, or that the dialog made later.
        const bool overBackdrop = d.getIndexOfChildComponent (c) > d.getIndexOfChildComponent (backdrop.get());
        if (wanted != 0 && ! overBackdrop)
            c->toFront (false);
        else if (wanted == 0 && overBackdrop)
            c->toBehind (backdrop.get());
    }
}

void RoomPlace::scrollBy (int pixels)
{
    scroll = std::clamp (scroll + pixels, 0, lastFit.maxScroll);
    place();
}

void RoomPlace::moveDialogBy (juce::Component&, juce::Point<int> delta)
{
    auto* r = roll.getComponent();
    if (r == nullptr || ! isOnRoll())
        return;
    const auto moved = keepInRoom (lastFit.shown + delta, roomNow());
    // A scrolled dialog fills the room's height: only its x is the user's to choose.
    const bool scrolled = lastFit.scrolls();
    dragged = juce::Point<int> (moved.getX() - lastFit.shiftX, scrolled ? naturalPosition().getY() : moved.getY());
    place();
}

void RoomPlace::componentMovedOrResized (juce::Component& c, bool wasMoved, bool wasResized)
{
    auto* d = dialog.getComponent();
    if (placing || pinning || d == nullptr)
        return;
    if (&c != d)
    {
        // The dialog laid one of its children out again: where it put it is its layout's place.
        if (shift != 0)
        {
            c.getProperties().set (pinnedByKey, 0);
            place();
        }
        return;
    }
    if (wasMoved && ! wasResized)
    {
        // Moved by something else (its own drag code): as far as a drag by that much.
        moveDialogBy (*d, d->getPosition() - placedAt);
        return;
    }
    place();
}

void RoomPlace::mouseEnter (const juce::MouseEvent& e)
{
    if (wheelScrolls && e.eventComponent != nullptr)
        vt::frame::gateControlWheel (*e.eventComponent, true);
}

void RoomPlace::componentVisibilityChanged (juce::Component& c)
{
    auto* d = dialog.getComponent();
    if (&c == d && frame != nullptr && d->getParentComponent() == frame.get())
        frame->setVisible (d->isVisible());
}
} // namespace vt::roll::room

namespace vt::roll
{
void showInRoom (PianoRollEditor& roll, juce::Component& dialog, DialogRule rule, DialogRoomRule roomRule)
{
    auto* place = room::placeOf (dialog);
    if (place == nullptr)
    {
        place = new room::RoomPlace (roll, dialog);
        vt::frame::setDialogMover (dialog, place);
    }
    place->rule = std::move (rule);
    place->roomRule = std::move (roomRule);
    place->dragged.reset();
    // Placed before it shows: the window is asked to draw it only where it stands.
    const bool wasShown = place->isOnRoll() && dialog.isVisible();
    if (! place->isOnRoll())
        roll.addChildComponent (dialog);
    place->place();
    dialog.setVisible (true);
    // The roll hears of it as of a dialog just added (it counts only the ones shown).
    if (! wasShown)
        roll.childrenChanged();
    raiseInRoom (dialog, false);
}

void placeDialogsInRoom (PianoRollEditor& roll)
{
    const juce::Array<juce::Component*> children (roll.getChildren());
    for (auto* c : children)
    {
        juce::Component* dialog = c;
        if (dynamic_cast<room::ScrollFrame*> (c) != nullptr)
            dialog = c->getNumChildComponents() > 0 ? c->getChildComponent (0) : nullptr;
        if (dialog != nullptr)
            if (auto* place = room::placeOf (*dialog))
                place->place();
    }
}

void takeOffRoll (juce::Component& dialog)
{
    if (auto* parent = dialog.getParentComponent())
        parent->removeChildComponent (&dialog);
}

juce::Component& standIn (juce::Component& dialog)
{
    if (const auto* place = room::placeOf (dialog))
        if (auto* s = place->standIn())
            return *s;
    return dialog;
}

void raiseInRoom (juce::Component& dialog, bool focus)
{
    standIn (dialog).toFront (false);
    if (focus)
        dialog.toFront (true);
}

juce::Rectangle<int> shownOnRoll (const PianoRollEditor& roll, const juce::Component& dialog, juce::Rectangle<int> inDialog)
{
    const auto* place = room::placeOf (dialog);
    const bool inRow = inDialog.getY() >= vt::frame::finishingRowTop (dialog);
    const int by = place != nullptr && inRow ? place->footShift() : 0;
    return roll.getLocalArea (&dialog, inDialog.translated (0, by));
}

bool liesInRoomDialog (const PianoRollEditor& roll, const juce::Component* c)
{
    for (; c != nullptr && c != &roll; c = c->getParentComponent())
        if (room::placeOf (*c) != nullptr)
            return true;
    return false;
}

int dialogScroll (const juce::Component& dialog)
{
    const auto* place = room::placeOf (dialog);
    return place != nullptr ? place->fit().scroll : 0;
}

int dialogMaxScroll (const juce::Component& dialog)
{
    const auto* place = room::placeOf (dialog);
    return place != nullptr ? place->fit().maxScroll : 0;
}

void drawOpeningFrame (juce::Component& dialog)
{
    if (! dialog.isShowing())
        return;
    auto* peer = dialog.getPeer();
    if (peer == nullptr)
        return;
    auto& shown = standIn (dialog);
    auto* roll = dynamic_cast<PianoRollEditor*> (shown.getParentComponent());
    if (roll == nullptr)
    {
        peer->performAnyPendingRepaintsNow();
        vt::platform::RepaintPump::sendDrawing(); // before the handler goes on to its preview
        return;
    }
    // Under the dialog the roll draws only its plain ground in this frame (a whole paint of the
    // roll costs many times more); past the dialog's rounded corners it is drawn in the next.
    const auto area = shown.getBounds();
    {
        const juce::ScopedValueSetter<juce::Rectangle<int>> opening (roll->openingFrameArea, area);
        peer->performAnyPendingRepaintsNow();
    }
    // The frame reaches the screen now, not when the handler that opened the dialog returns
    // after its preview.
    vt::platform::RepaintPump::sendDrawing();
    constexpr int corner = 8; // past the dialogs' own rounding
    for (const auto& at : { area.getTopLeft(), area.getTopRight() - juce::Point<int> (corner, 0),
                            area.getBottomLeft() - juce::Point<int> (0, corner), area.getBottomRight() - juce::Point<int> (corner, corner) })
        roll->repaint (juce::Rectangle<int> (at.x, at.y, corner, corner));
}
} // namespace vt::roll
