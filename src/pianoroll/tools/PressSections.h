#pragma once
#include "pianoroll/tools/PointerEvent.h"

class PianoRollEditor;

/** Sections of the press order that live outside the dispatch table's own file. Each returns
    true when it claimed the press. */
namespace vt::roll
{
/** The small "?" button at the grid's bottom-left corner toggles the shortcut overlay. */
bool pressShortcutOverlayButton (PianoRollEditor&, const PointerEvent&);
/** The help and Link buttons at the grid's bottom-right corner, as last painted. */
bool pressHelpButton (PianoRollEditor&, const PointerEvent&);
bool pressLinkButton (PianoRollEditor&, const PointerEvent&);
/** One of those three corner buttons, as last painted, takes a press at the point: nothing
    drawn over it lies there. The pointer shows it too. */
bool cornerButtonAt (const PianoRollEditor&, juce::Point<float>);

/** The side action bar: the collapse toggle, the seven action buttons and the two flip
    buttons, at the rectangles last painted. */
bool pressQuickBarToggle (PianoRollEditor&, const PointerEvent&);
bool pressQuickActionButton (PianoRollEditor&, const PointerEvent&);
bool pressFlipButton (PianoRollEditor&, const PointerEvent&);
/** The computer-keyboard notice opens the keyboard's settings. */
bool pressKeyboardMidiButton (PianoRollEditor&, const PointerEvent&);
/** The cross beside the scan's progress card cancels the scan. */
bool pressScanCancelButton (PianoRollEditor&, const PointerEvent&);
} // namespace vt::roll
