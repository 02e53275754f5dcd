/*
 * Supplies the rows and the geometry that both painting and presses use. The reference table is
 * built from the registry and narrowed by tab and search, while shortcutOverlayLayoutFor derives
 * the card and its parts from the roll's size, room and current page. Nothing is cached: painter,
 * press handler and scroll limit each ask again and agree because they start from the same roll
 * state. Layout rectangles are places on the unfitted card, and shortcutOverlayFit links them to
 * where the card is shown.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/ShortcutRegistry.h"
#include "pianoroll/panels/ShortcutOverlay.h"

#include <algorithm>

// The shortcut reference's table (keys the user can rebind are read from the registry), its
// filter, and where the overlay's parts lie.

namespace vt::roll
{
// The third value of a row is its category, 1 to 7, which is also the number of its tab. Rows
// appear in the order written here. Those made with text or key follow the user's bindings, since
// the table is made anew on each call; the literal ones stay the same whatever is rebound.
std::vector<ShortcutRow> shortcutReferenceRows (const ShortcutRegistry& r)
{
    const auto text = [&r] (int a) { return r.getKeyText (a); };
    const auto key = [&r] (int a) { return r.getKeyLabel (a); };
    return {
        { text (0), "Pencil (Draw) tool", 1 },
        { key (1), "Point tool", 1 },
        { text (3), "Select (Highlight) tool", 1 },
        { key (4), "Cut (Slice) tool", 1 },
        { key (5), "Brush (Freehand) tool", 1 },
        { key (6), "Stamp (Chord) tool", 1 },
        { key (2), "Perform tool", 1 },
        { key (15), "Cycle follow mode (Off/Play/Cam)", 1 },
        { text (18), "Toggle this help overlay", 1 },
        { key (16), "Visualizer", 1 },
        { key (17), "Toggle Reveal Mode (draw-along)", 1 },
        { "LClick", "Draw new note", 2 },
        { "LClick+Drag", "Create note + set length", 2 },
        { "DblClick note", "Add pitch point", 2 },
        { "Shift+Click", "Place pitch points on note", 2 },
        { "RClick+Drag", "Erase notes (or delete per pref)", 2 },
        { "Drag note body", "Move note", 2 },
        { "Hold on segment", "Grab whole note to drag", 2 },
        { "Alt/MidBtn+Drag", "Bend curve shape (bezier)", 2 },
        { "Drag left edge", "Trim note start", 2 },
        { "Drag handle >", "Extend note right", 2 },
        { "Shift+Drag note", "Duplicate note(s)", 2 },
        { "DblClick pt", "Add pitch point (Point tool)", 2 },
        { "Drag point", "Move point (snapped)", 2 },
        { "Shift (drag pt)", "XY snap (grid lock)", 2 },
        { "Ctrl+Drag pt", "Free vertical (unsnapped)", 2 },
        { "Alt+Drag pt", "Free horizontal (time)", 2 },
        { "Alt/MidBtn+Drag pt", "Create bezier handles", 2 },
        { "Alt/MidBtn Click pt", "Remove bezier handles", 2 },
        { "Dbl Alt/MidBtn seg", "Reset curve to straight", 2 },
        { "RClick point", "Delete pitch point", 2 },
        { "Brush: Drag", "Paint freehand pitch curve", 2 },
        { "Brush: +RClick", "Lock to note while painting", 2 },
        { "Perform: +RClick", "Lock to note while recording", 2 },
        { "Stamp: Click", "Place chord at cursor", 2 },
        { "Stamp: Scroll", "Cycle chord type", 2 },
        { "Stamp: Sh+Scroll", "Cycle voicing / inversion", 2 },
        { "Cut: Drag", "Slice through notes", 2 },
        { "Perform: Drag", "Record sliding pitch (playing)", 2 },
        { "Ctrl+Z", "Undo", 3 },
        { "Ctrl+Shift+Z", "Redo", 3 },
        { "Ctrl+Y", "Redo (alternative)", 3 },
        { "Ctrl+C", "Copy selected notes", 3 },
        { "Ctrl+V", "Paste at playhead", 3 },
        { "Ctrl+B", "Duplicate at end", 3 },
        { "Ctrl+D", "Deselect all", 3 },
        { "Ctrl+Q", "Simplify / reduce pitch points", 3 },
        { "Delete / Bksp", "Delete selected notes/points", 3 },
        { key (7), "Join / merge selected notes", 3 },
        { key (7) + " (Point)", "Merge selected pitch points", 3 },
        { key (8), "LFO (quick-apply or Ctrl+L editor)", 3 },
        { key (9), "Quick-apply ramp (last settings)", 3 },
        { "Ctrl+R", "Open Ramp Editor dialog", 3 },
        { "Shift+Up/Down", "Transpose +/-1 semitone", 3 },
        { "Ctrl+Up/Down", "Transpose +/-12 (octave)", 3 },
        { "Shift+Up/Dn (pt)", "Move points +/-1 semitone", 3 },
        { "Ctrl+Up/Dn (pt)", "Move points +/-12 (octave)", 3 },
        { "N", "Align Note-On to first pitch pt", 3 },
        { key (12), "Detuned Unison", 3 },
        { "LClick+Drag", "Box-select notes (Select tool)", 4 },
        { "LClick note", "Select single note", 4 },
        { "Shift+Click", "Add / remove from selection", 4 },
        { "Ctrl+A", "Select all notes", 4 },
        { "Drag header bar", "Time-range select", 4 },
        { "DblClick header", "Clear time selection", 4 },
        { "Drag selected", "Move all selected notes", 4 },
        { "RClick note", "Note context menu", 4 },
        { "DblRClick+Drag", "Ghost / unghost paint", 4 },
        { "Scroll", "Pan horizontally", 5 },
        { "Shift+Scroll", "Pan vertically", 5 },
        { "Ctrl+Scroll", "Zoom horizontal (at cursor)", 5 },
        { "Alt+Scroll", "Zoom vertical", 5 },
        { "MidClick+Drag", "Grab and pan the view", 5 },
        { key (14), "Zoom to fit (selection or all)", 5 },
        { "Alt+2", "Pan (X) - CC10", 6 },
        { "Alt+3", "Slide (Y) - CC74", 6 },
        { "Alt+4", "Pressure (Z) - Aftertouch", 6 },
        { "LClick+Drag", "Add / paint expression point", 6 },
        { "RClick+Drag", "Erase expression points", 6 },
        { "W (Perform)", "Cycle MPE scroll wheel axis", 6 },
        { "Space (Stamp)", "Preview stamp chord at cursor", 6 },
        { "Space", "Play / Stop", 7 },
        { "Esc", "MIDI Panic (stop all notes)", 7 },
        { "Click header", "Move playhead to position", 7 },
        { "Loop flag drag", "Set loop end marker", 7 },
    };
}

// A row must pass both tests, tab and search, and the order is kept. With tab 7 and the search
// "SPACE" only the "Space" row for Play / Stop remains; tab 6 with the same search gives "Space
// (Stamp)".
std::vector<ShortcutRow> filterShortcutRows (const std::vector<ShortcutRow>& rows, int tab, const juce::String& search)
{
    const auto needle = search.toLowerCase();
    std::vector<ShortcutRow> out;
    for (const auto& row : rows)
    {
        if (tab != 0 && tab != row.category)
            continue;
        // An empty search lets all rows through. Otherwise a match anywhere in either the keys or
        // the description is enough, with upper and lower case treated alike.
        if (needle.isNotEmpty() && ! row.keys.toLowerCase().contains (needle) && ! row.description.toLowerCase().contains (needle))
            continue;
        out.push_back (row);
    }
    return out;
}

namespace
{
/** The height of the button row at the card's bottom, with the gap above it. */
constexpr float footRowHeight = 60.0f;
} // namespace

// All the rectangles hang on the card's corner, width and height, so they are worked out only
// after the card has its final place. A roll of 1200 by 800 gives a card of 780 by 720 at (210,
// 40), provided that the room contains it.
ShortcutOverlayLayout layoutShortcutOverlay (float rollWidth, float rollHeight, juce::Rectangle<int> room, float minimumHeight)
{
    ShortcutOverlayLayout l;
    const float W = std::min (780.0f, rollWidth - 40.0f), centred = std::min (720.0f, rollHeight - 40.0f);
    l.card = { (rollWidth - W) / 2.0f, (rollHeight - centred) / 2.0f, W, centred };
    // Out of the room, the card is as tall as the room (its lists scroll in what is left) but
    // never shorter than its view needs: a card taller than the room scrolls as a whole.
    if (! room.isEmpty() && ! room.toFloat().contains (l.card))
    {
        // The outer max lets the minimum win over the room. In a room 500 high, a minimum of 400
        // gives a card of 500, and a minimum of 580 gives 580, which is taller than the room.
        const float fitted = std::max (std::min (centred, static_cast<float> (room.getHeight())), minimumHeight);
        l.card = keepInRoom (l.card.withHeight (fitted), room);
    }
    const float x = l.card.getX(), y = l.card.getY(), H = l.card.getHeight();
    l.title = { x + 20.0f, y + 16.0f, W - 40.0f, 20.0f };
    l.hint = { x + W - 220.0f, y + 16.0f, 200.0f, 20.0f };
    l.search = { x + 20.0f, y + 44.0f, W - 40.0f, 26.0f };
    // The 68 is the two side margins of 20 and the seven gaps of 4 between eight tabs. With W =
    // 780 each tab is 89 wide, the last one starts at 671 and ends at 760, level with the search
    // field. pressReference repeats this step.
    const float t = (W - 68.0f) / 8.0f;
    for (int i = 0; i < 8; ++i)
        l.tabs[static_cast<size_t> (i)] = { x + 20.0f + static_cast<float> (i) * (t + 4.0f), y + 78.0f, t, 20.0f };
    // Ends 70 above the card's bottom and so leaves 18 free above the Customize button. A card 720
    // high gives a list of 544.
    l.list = { x + 20.0f, y + 106.0f, W - 40.0f, H - 176.0f };
    l.count = { x + W - 140.0f, y + H - 50.0f, 120.0f, 20.0f };
    l.customize = { x + 20.0f, y + H - 52.0f, 240.0f, 40.0f };

    // Ends 54 above the bottom, 4 above the buttons, so the rows do not reach the area of Reset
    // and Done.
    l.keysList = { x + 20.0f, y + 106.0f, W - 40.0f, H - 160.0f };
    l.reset = { x + W - 250.0f, y + H - 50.0f, 140.0f, 36.0f };
    l.done = { x + W - 100.0f, y + H - 50.0f, 80.0f, 36.0f };
    // Ends 258 in from the right while Reset starts 250 in, which leaves 8 between the status text
    // and the button.
    l.message = { x + 20.0f, y + H - 50.0f, W - 278.0f, 36.0f };
    l.header = { x + 1.0f, y + 1.0f, W - 2.0f, 102.0f };
    l.footTop = y + H - footRowHeight;
    // The two tabs of 160 and the gap of 6 make 326, centred on the card. With W = 780 they cover
    // 227 to 387 and 393 to 553, and lie inside the header band.
    for (int i = 0; i < 2; ++i)
        l.pageTabs[static_cast<size_t> (i)] = { x + (W - 326.0f) / 2.0f + 166.0f * static_cast<float> (i), y + 56.0f, 160.0f, 40.0f };
    return l;
}

ShortcutOverlayLayout shortcutOverlayLayoutFor (const PianoRollEditor& roll)
{
    // The Modifiers page lists its rows (46 high, 48 apart) from 138 below the top and needs
    // them all above its buttons; the lists need two of their rows.
    const auto modifierRows = static_cast<float> (ShortcutRegistry::getInstance().getModifierModeIds().size());
    const bool modifiersPage = roll.shortcutRebindMode && roll.shortcutRebindTab == 1;
    // The last of n rows ends at 138 + 48 * (n - 1) + 46 = 136 + 48 * n. With 8 modes that is 520,
    // and the foot row brings the minimum to 580. The other figure undoes the H - 176 of the
    // reference list, so two of its rows stay in view.
    const float minimum = modifiersPage ? 136.0f + 48.0f * modifierRows + footRowHeight : 176.0f + 2.0f * ShortcutOverlayLayout::rowHeight;
    return layoutShortcutOverlay (static_cast<float> (roll.getWidth()), static_cast<float> (roll.getHeight()), roll.cardRoom(), minimum);
}

CardFit shortcutOverlayFit (const PianoRollEditor& roll, const ShortcutOverlayLayout& l)
{
    return roll.fitPaintedCard (RollLayer::shortcutOverlay, l.card.toNearestInt(), static_cast<int> (l.footTop));
}

// The fit for callers that do not know whether the overlay is open; closed, it gives no value,
// whereas shortcutOverlayFit expects the caller to have checked.
std::optional<CardFit> shortcutOverlayCardFit (const PianoRollEditor& roll)
{
    if (! roll.shortcutOverlayOpen)
        return std::nullopt;
    return shortcutOverlayFit (roll, shortcutOverlayLayoutFor (roll));
}

// The furthest the current list may scroll: its full height less the part in view, or zero when
// all of it fits. Rows adding up to 900 in a list of 544 give 356. The result changes with view,
// page, tab, search and card height, so it is asked for at each use and not kept.
float maxShortcutScroll (const PianoRollEditor& roll)
{
    const auto l = shortcutOverlayLayoutFor (roll);
    float total = 0.0f, visible = 0.0f;
    if (roll.shortcutRebindMode)
    {
        // The Modifiers page does not scroll within the card, so a scroll left over from elsewhere
        // is clamped to zero.
        if (roll.shortcutRebindTab != 0)
            return 0.0f;
        total = ShortcutOverlayLayout::keyRowHeight * static_cast<float> (ShortcutRegistry::getInstance().getActionIds().size());
        visible = l.keysList.getHeight();
    }
    else
    {
        const auto rows = filterShortcutRows (shortcutReferenceRows (ShortcutRegistry::getInstance()), roll.shortcutTab, roll.shortcutSearchText);
        total = ShortcutOverlayLayout::rowHeight * static_cast<float> (rows.size());
        visible = l.list.getHeight();
    }
    return std::max (0.0f, total - visible);
}
} // namespace vt::roll
