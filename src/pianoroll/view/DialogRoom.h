#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PianoRollEditor;

/* The roll's child dialogs in its room
   -------------------------------------
   Every dialog the roll opens as a child component stands in the room between its toolbar and
   its bottom bar (CardRoom.h), at every window size, as the painted cards do:
   - One that fits stays a direct child of the roll, where its own rule puts it, moved only as
     far as it takes to bring it into the room.
   - One taller than the room is shown in a frame of the room's height: its finishing row
     (Apply, Cancel, Done ..., from vt::frame::finishingRowTop down) stays at the room's bottom
     and what lies above scrolls with the mouse wheel, with a slim bar showing where it is.
   The dialog is placed again when the roll is resized, when the dialog changes its own size,
   and when the user drags it by its title (it stays in the room). Until it is dragged, its
   rule is asked for its place at every new size. */
namespace vt::roll
{
/** Where a dialog's own rule puts its top-left corner on a roll of a size (before the room). */
using DialogRule = std::function<juce::Point<int> (int rollWidth, int rollHeight)>;
/** The part of the roll's room a dialog may stand in, when it shares the room with others. */
using DialogRoomRule = std::function<juce::Rectangle<int>()>;

/** Shows the dialog on the roll, at its current size, where `rule` puts it, in the room and in
    front of the other dialogs. Showing it again gives it its rule back (a drag is forgotten).
    With `roomRule` it stands in (and is dragged and scrolled within) the part of the room that
    rule gives it, rather than the whole room. */
void showInRoom (PianoRollEditor&, juce::Component& dialog, DialogRule rule, DialogRoomRule roomRule = {});

/** Draws the frame that shows a dialog just opened now, before the message loop delivers its
    opening preview: a preview that moves the notes asks the whole roll to be drawn again, and
    the dialog would wait for that drawing. The frame holds only what was asked so far. */
void drawOpeningFrame (juce::Component& dialog);

/** Places every dialog shown in the room again (the roll's resized). */
void placeDialogsInRoom (PianoRollEditor&);

/** Takes a dialog off the roll, out of its frame too when it has one; it is not deleted. */
void takeOffRoll (juce::Component& dialog);

/** The roll's child that stands for the dialog: the frame that scrolls it, or the dialog. */
juce::Component& standIn (juce::Component& dialog);

/** Brings the dialog in front of the other dialogs, and gives it the keyboard focus if asked. */
void raiseInRoom (juce::Component& dialog, bool focus);

/** Where a rectangle of the dialog, in the dialog's own layout, shows on the roll (its finishing
    row where it is pinned, the rest where it is scrolled to). */
juce::Rectangle<int> shownOnRoll (const PianoRollEditor&, const juce::Component& dialog, juce::Rectangle<int> inDialog);

/** Whether a component is one of the dialogs shown in the room or lies inside one. The wheel
    that such a dialog leaves unused stops there: it never scrolls or zooms the roll under it. */
bool liesInRoomDialog (const PianoRollEditor&, const juce::Component*);

/** How far a tall dialog is scrolled, and how far it can be (both 0 for one that fits). */
int dialogScroll (const juce::Component& dialog);
int dialogMaxScroll (const juce::Component& dialog);
} // namespace vt::roll
