#pragma once
#include "pianoroll/panels/design/DesignPanelLayout.h"
#include "pianoroll/tools/PointerEvent.h"
#include "pianoroll/view/CardRoom.h"

#include <cstdint>
#include <optional>

class PianoRollEditor;

namespace vt::roll
{
/** The Design panel's layout for the roll as it is now (size, UI scale, scroll, skins, themes). */
DesignLayout designLayoutFor (const PianoRollEditor&);
/** Where the open panel stands: its layout keeps it in the room, so it never scrolls as a card
    (its content scrolls inside it); nothing while it is closed. */
std::optional<CardFit> designCardFit (const PianoRollEditor&);

/** Every press while the Design panel is open ends here; false when it is closed. */
bool pressDesignPanel (PianoRollEditor&, const PointerEvent&);
/** Pointer moves while the panel is open: the controls' hover looks and the pointing hand
    (nothing under the panel hovers). False when it is closed. */
bool hoverDesignPanel (PianoRollEditor&, const PointerEvent&);
/** Slider and colour bar drags; true when one is running. */
bool dragDesignPanel (PianoRollEditor&, const PointerEvent&);
/** Ends the panel's drags; true when one was running. */
bool releaseDesignPanel (PianoRollEditor&);
/** Typing into the theme name entry while it is open (every key is taken). */
bool designPanelKey (PianoRollEditor&, const juce::KeyPress&);
/** Closes the panel: the hex entry unapplied, the eyedropper disarmed; Escape also scrolls
    back to the top. Escape does nothing while the theme name entry is open (it closes first). */
void closeDesignPanel (PianoRollEditor&, bool byEscape);

/** Makes skin i current and recolours the notes that wore the old skin's colours (one store
    change, no undo step); the playhead and the Note Design colours follow the new skin. */
void applyDesignSkin (PianoRollEditor&, int skinIndex);
/** Saves the current skin as a theme named by the entry (trimmed; "My Theme" when empty). */
void saveThemeFromEntry (PianoRollEditor&);

/** "#0D1117", "0d1117" (opaque) or "80FF0000" (AARRGGBB): the colour, else nothing. Spaces
    around the text and every '#' are ignored. */
std::optional<std::uint32_t> parseHexColour (const juce::String&);
/** Writes a colour to the edited custom slot (switching to the Custom skin first). */
void writeCustomSlotColour (PianoRollEditor&, std::uint32_t argb);
/** Opens the hex entry over the hex field (nothing when one is open or no slot is edited). */
void showDesignHexEditor (PianoRollEditor&);
/** Applies the entry's text when asked, then always removes the entry. */
void commitDesignHexEditor (PianoRollEditor&, bool apply);
/** Takes the colour under a roll position from a picture of the roll into the edited slot;
    the eyedropper is disarmed in every case. */
void pickWithEyedropper (PianoRollEditor&, juce::Point<float>);
} // namespace vt::roll
