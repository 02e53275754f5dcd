#pragma once
#include "pianoroll/tools/PointerEvent.h"
#include "pianoroll/view/CardRoom.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <vector>

class PianoRollEditor;
class ShortcutRegistry;

namespace vt::roll
{
/** One line of the shortcut reference: the keys or gesture, what it does, its category 1..7. */
struct ShortcutRow
{
    juce::String keys, description;
    int category = 1;
};

inline constexpr std::array<const char*, 8> shortcutTabLabels { "All", "Tools", "Drawing", "Editing", "Select", "Navigate", "Express.", "Playback" };

/** The reference table with the registry's current keys. */
std::vector<ShortcutRow> shortcutReferenceRows (const ShortcutRegistry&);
/** The rows a category tab (0: all) and a search text (case-insensitive, keys or description) list. */
std::vector<ShortcutRow> filterShortcutRows (const std::vector<ShortcutRow>&, int tab, const juce::String& search);

/** Every rectangle of the overlay for a roll of this size. */
struct ShortcutOverlayLayout
{
    juce::Rectangle<float> card;
    // Reference view.
    juce::Rectangle<float> title, hint, search, list, count, customize;
    std::array<juce::Rectangle<float>, 8> tabs {};
    // Rebinding view.
    juce::Rectangle<float> keysList, reset, done, message, header;
    std::array<juce::Rectangle<float>, 2> pageTabs {};
    float footTop = 0.0f; ///< where the button row begins (the card's finishing row)
    static constexpr float rowHeight = 32.0f, keyRowHeight = 38.0f;
};

/** The overlay centred in the roll. With a room (CardRoom.h) it is kept inside it: at most as
    tall as the room, but not shorter than minimumHeight. */
ShortcutOverlayLayout layoutShortcutOverlay (float rollWidth, float rollHeight, juce::Rectangle<int> room = {}, float minimumHeight = 0.0f);
/** The layout for the roll as it is now: its size, its room and the view shown. */
ShortcutOverlayLayout shortcutOverlayLayoutFor (const PianoRollEditor&);
/** Where the card of that layout stands in the room; its buttons are its finishing row. */
CardFit shortcutOverlayFit (const PianoRollEditor&, const ShortcutOverlayLayout&);
/** The open overlay's fit; nothing while it is closed. */
std::optional<CardFit> shortcutOverlayCardFit (const PianoRollEditor&);

/** The largest useful scroll offset of the list shown now (0 when it fits). */
float maxShortcutScroll (const PianoRollEditor&);

/** Every press while the overlay is open ends here (outside the card it closes it). */
bool pressShortcutOverlay (PianoRollEditor&, const PointerEvent&);
/** Keys in the rebinding view: the key capture, Escape and the alternate key's removal.
    Always consumes the key. */
bool rebindViewKey (PianoRollEditor&, const juce::KeyPress&);
} // namespace vt::roll
