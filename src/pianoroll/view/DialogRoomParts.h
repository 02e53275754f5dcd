#pragma once
// The pieces behind DialogRoom.h: a dialog's place in the room, the frame that scrolls a tall
// dialog, and the backdrop behind its pinned finishing row.
#include "generators/widgets/DialogPlacing.h"
#include "pianoroll/view/CardRoom.h"
#include "pianoroll/view/DialogRoom.h"

#include <memory>
#include <optional>

namespace vt::roll::room
{
class RoomPlace;

/** Holds a dialog taller than the room: clips it to the room's height, scrolls it with the
    wheel and draws a slim bar where the scrolled part is. It takes no presses of its own. It
    stands on the roll's plain ground, so another dialog under it does not show through the
    dialog's faint glass. */
class ScrollFrame final : public juce::Component
{
public:
    explicit ScrollFrame (RoomPlace&);

    int scroll = 0, maxScroll = 0, bodyHeight = 0; ///< as last placed, for the bar

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void childrenChanged() override;

private:
    RoomPlace& owner;
};

/** Stands where a scrolled dialog's finishing row is shown, over the scrolled part: paints what
    the dialog paints in that row, and hands the presses and hover that land on it (between the
    row's own buttons) to the dialog at the matching point of its layout. */
class FootBackdrop final : public juce::Component
{
public:
    explicit FootBackdrop (juce::Component& dialog);

    int rowTop = 0; ///< the dialog's y where the row begins in its own layout

    void paint (juce::Graphics&) override;
    juce::MouseCursor getMouseCursor() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    /** The event at the same point of the dialog's own layout, sent to the dialog. */
    juce::MouseEvent toDialog (const juce::MouseEvent&) const;
    juce::Component& dialog;
};

/** A dialog's place on the roll: its rule or dragged place, its scroll, and its frame when it
    is taller than the room. Held in the dialog's properties as its mover, so it lives as long
    as the dialog. */
class RoomPlace final : public vt::frame::DialogMover,
                        private juce::ComponentListener,
                        private juce::MouseListener
{
public:
    RoomPlace (PianoRollEditor&, juce::Component& dialog);
    ~RoomPlace() override;

    DialogRule rule;
    DialogRoomRule roomRule; ///< the part of the room it stands in; the whole room when empty
    std::optional<juce::Point<int>> dragged; ///< where the user put it (its natural top-left)

    /** Places the dialog in the room at the roll's size, scroll and the dialog's own size. */
    void place();
    /** The part of the roll's room the dialog stands in now. */
    juce::Rectangle<int> roomNow() const;
    void scrollBy (int pixels);
    void moveDialogBy (juce::Component&, juce::Point<int> delta) override;
    /** The frame's dialog has left it: the frame goes too, unless a placing moved it. */
    void frameLostDialog();

    bool isOnRoll() const;
    juce::Component* standIn() const;
    const CardFit& fit() const noexcept { return lastFit; }
    int footShift() const noexcept { return shift; }

private:
    juce::Point<int> naturalPosition() const;
    void host (juce::Component& dialog, juce::Component& roll);
    void unhost (juce::Component& dialog, juce::Component& roll);
    /** Shows the children of the finishing row `by` pixels off their layout (0: on it). */
    void pinFoot (juce::Component& dialog, int by, int rowTop);
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;
    /** A control the dialog made after it began to scroll gives up its wheel as the pointer
        reaches it (before any wheel turn there). */
    void mouseEnter (const juce::MouseEvent&) override;

    juce::Component::SafePointer<PianoRollEditor> roll;
    juce::Component::SafePointer<juce::Component> dialog;
    std::unique_ptr<ScrollFrame> frame;
    std::unique_ptr<FootBackdrop> backdrop;
    CardFit lastFit;
    juce::Point<int> placedAt; ///< where the dialog was put in its parent
    int scroll = 0;
    int shift = 0;
    bool placing = false;
    bool pinning = false;
    bool wheelScrolls = false; ///< the wheel scrolls the dialog wherever the pointer is
};

/** The place of a dialog shown in the room, or null. */
RoomPlace* placeOf (const juce::Component& dialog);
} // namespace vt::roll::room
