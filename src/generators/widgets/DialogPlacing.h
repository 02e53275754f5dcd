#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/* What a dialog tells the parent that shows it
   ---------------------------------------------
   A parent may show a dialog in less height than the dialog needs (the roll in a small
   window). It then keeps the dialog's finishing row (Apply, Cancel, Done ...) in view and
   scrolls what lies above it, so the dialog's layout says where that row begins.
   A dialog dragged by its title moves through the mover its parent set on it, so the parent
   decides where it may go; without one it moves itself. */
namespace vt::frame
{
/** Marks where the dialog's finishing row begins, in the dialog's own coordinates. The
    dialog's layout calls it before it places the row. A dialog that never calls it has none. */
void setFinishingRowTop (juce::Component& dialog, int y);

/** Where the dialog's finishing row begins, within the dialog; its height when it has none. */
int finishingRowTop (const juce::Component& dialog);

/** Tells a dialog where its parent shows its finishing row over the rest of it, in the dialog's
    own coordinates: a parent that scrolls the part above the row keeps the row in view there,
    over whatever of that part lies below it. Nothing: the row stands where the layout puts it. */
void setPinnedRowTop (juce::Component& dialog, std::optional<int> y);

/** The part of the dialog not under its pinned finishing row (all of it while nothing is
    pinned), in its own coordinates. */
juce::Rectangle<int> unpinnedArea (const juce::Component& dialog);

/** Clips what a dialog paints over its children to unpinnedArea: the pinned row stands over its
    children, and nothing of the part under it may show over the row. */
void clipToUnpinnedArea (juce::Graphics&, const juce::Component& dialog);

/** Tells a dialog whether its parent shows it scrolled, in less height than it needs. While it
    is, the wheel scrolls it wherever the pointer is: its sliders give the wheel up (each gets
    its own setting back when the dialog no longer scrolls), and a dialog's own wheel handling
    asks wheelScrollsDialog before it changes anything. */
void setWheelScrollsDialog (juce::Component& dialog, bool scrolls);

/** True when the component is, or stands in, a dialog shown scrolled (see above). */
bool wheelScrollsDialog (const juce::Component&);

/** Gives up, or gives back, the wheel of one control of a dialog (as setWheelScrollsDialog does
    for every control of it), for a control the dialog made after it was marked. */
void gateControlWheel (juce::Component& control, bool scrolls);

/** Moves the dialogs a parent shows when the user drags them by their titles. */
class DialogMover : public juce::ReferenceCountedObject
{
public:
    /** Moves the dialog (or whatever frames it) by delta, as far as the parent lets it go. */
    virtual void moveDialogBy (juce::Component& dialog, juce::Point<int> delta) = 0;
};

/** Gives the dialog its mover (held as long as the dialog, or until replaced; null removes it). */
void setDialogMover (juce::Component& dialog, DialogMover*);
DialogMover* dialogMover (const juce::Component& dialog);

/** Moves a dialog the user drags by delta: through its mover where it has one, else by itself
    with its top `band` pixels kept on its parent, so that it can always be grabbed again. */
void moveDialogBy (juce::Component& dialog, juce::Point<int> delta, int band);
} // namespace vt::frame
