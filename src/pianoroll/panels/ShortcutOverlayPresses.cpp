/*
 * Turns presses and keystrokes on the open overlay into changes of the roll's shortcut state and
 * of ShortcutRegistry. pressShortcutOverlay maps a press into card coordinates and hands it to the
 * view in front. Rebinding a key takes two steps: pressKeyRow notes the action, notes which of its
 * two keys is meant and sets shortcutListening; rebindViewKey then applies the next usable key and
 * ends the capture. The noted action counts only while shortcutListening is set, so closing the
 * overlay, leaving the view or changing page ends the capture.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/ShortcutRegistry.h"
#include "pianoroll/panels/ShortcutOverlay.h"

#include <algorithm>
#include <cmath>

// Presses on the shortcut overlay and the keys of its rebinding view. Every change of a
// binding is saved with the shared settings at once.

namespace vt::roll
{
namespace
{
// Leaves out the right and bottom edges, as JUCE's contains does, and an empty rectangle takes no
// press. The helper below, used for tabs and boxes, counts both of its ends.
bool hits (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (p);
}

bool within (float v, float lo, float hi) noexcept { return v >= lo && v <= hi; }

// Search text and scroll start afresh, but shortcutTab, shortcutRebindTab and the status text are
// left as they were.
void closeOverlay (PianoRollEditor& roll)
{
    roll.shortcutOverlayOpen = roll.shortcutRebindMode = roll.shortcutListening = false;
    roll.shortcutSearchText.clear();
    roll.shortcutScroll = 0.0f;
}

void stopListening (PianoRollEditor& roll) { roll.shortcutListening = roll.shortcutListeningAlt = false; }

void save (PianoRollEditor& roll) { roll.getEnvironment().saveGlobalOptions(); }

juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }

void pressReference (PianoRollEditor& roll, const ShortcutOverlayLayout& l, juce::Point<float> p)
{
    if (hits (l.customize, p))
    {
        // Both views share shortcutScroll although their lists differ in length, so it goes back
        // to the top here. shortcutRebindTab is kept, so the page used last comes up again.
        roll.shortcutRebindMode = true;
        stopListening (roll);
        roll.shortcutStatusText.clear();
        roll.shortcutScroll = 0.0f;
        return;
    }
    const float left = l.card.getX() + 20.0f, top = l.card.getY();
    if (within (p.y, top + 78.0f, top + 98.0f) && within (p.x, left, left + l.card.getWidth() - 40.0f))
    {
        // One tab plus its gap of 4. On a card 780 wide the step is 89 + 4 = 93, so a press 200
        // from the left gives 200 / 93, about 2.15, and picks tab 2. A press in a gap counts for
        // the tab on its left.
        const float step = (l.card.getWidth() - 68.0f) * 0.125f + 4.0f;
        roll.shortcutTab = std::clamp (static_cast<int> ((p.x - left) / step), 0, 7);
        roll.shortcutScroll = 0.0f;
    }
}

void cycleModifier (PianoRollEditor& roll, int mode)
{
    auto& registry = ShortcutRegistry::getInstance();
    const int now = registry.getModifierBinding (mode).modifier;
    // Goes from Ctrl to Alt to Shift and back to Ctrl; a value that is none of the three also ends
    // at Ctrl.
    const int next = now == ModifierKind::ctrl ? ModifierKind::alt : now == ModifierKind::alt ? ModifierKind::shift : ModifierKind::ctrl;
    registry.setModifier (mode, next);
    const auto binding = registry.getModifierBinding (mode);
    // The new modifier is already in the registry at this point. With a conflict it is only
    // reported; save is called once this mode's choice no longer clashes.
    if (registry.hasModifierConflict (mode))
        roll.shortcutStatusText = binding.name + " conflicts with " + registry.getModifierConflictName (mode);
    else
    {
        roll.shortcutStatusText = binding.name + " set to " + ShortcutRegistry::getModifierName (binding);
        save (roll);
    }
}

void pressKeyRow (PianoRollEditor& roll, const ShortcutOverlayLayout& l, const PointerEvent& e)
{
    auto& registry = ShortcutRegistry::getInstance();
    const auto ids = registry.getActionIds();
    const auto p = e.position;
    const float T = l.keysList.getY(), K = l.card.getX() + 30.0f;
    const float scroll = std::clamp (roll.shortcutScroll, 0.0f, maxShortcutScroll (roll));
    // The scroll is added back to get the place in the whole list. floor is needed because a plain
    // cast rounds towards zero and would turn a spot just above the first row, say -0.3, into row
    // 0 instead of -1.
    const int r = static_cast<int> (std::floor ((p.y - T + scroll) / ShortcutOverlayLayout::keyRowHeight));
    if (r < 0 || r >= static_cast<int> (ids.size()))
        return;
    const int action = ids[static_cast<size_t> (r)];
    // The row's top as drawn, from which the box spans are measured: 7 to 31 down, 44 wide, the
    // alternate 50 to the right of the primary.
    const float rt = T + ShortcutOverlayLayout::keyRowHeight * static_cast<float> (r) - scroll;
    const bool inBoxRow = within (p.y, rt + 7.0f, rt + 31.0f);
    const bool onKey = inBoxRow && within (p.x, K, K + 44.0f), onAlt = inBoxRow && within (p.x, K + 50.0f, K + 94.0f);
    const auto name = registry.getActionName (action);
    if (e.isRight() && onAlt)
    {
        registry.clearAltKey (action);
        roll.shortcutStatusText = "Cleared alt key for " + quoted (name);
        save (roll);
        return;
    }
    if (e.isRight() && onKey)
    {
        // Clearing the primary key promotes the alternate if there is one, so the action keeps a
        // key. The alternate is read before clearAltKey removes it; the other order would lose it.
        if (registry.hasAltKey (action))
        {
            registry.setKey (action, registry.getBinding (action).altKey);
            registry.clearAltKey (action);
            roll.shortcutStatusText = "Moved alt key to primary for " + quoted (name);
        }
        else
        {
            registry.clearKeys (action);
            roll.shortcutStatusText = "Cleared " + quoted (name);
        }
        save (roll);
        return;
    }
    // Reached by any press not handled above. Only a press on the alternate box captures the
    // alternate key; elsewhere in the row the primary is meant.
    roll.shortcutListening = true;
    roll.shortcutRebindAction = action;
    roll.shortcutListeningAlt = onAlt;
    roll.shortcutStatusText.clear();
}

void pressRebind (PianoRollEditor& roll, const ShortcutOverlayLayout& l, const PointerEvent& e)
{
    auto& registry = ShortcutRegistry::getInstance();
    const auto p = e.position;
    if (hits (l.done, p))
    {
        if (registry.hasAnyModifierConflict())
        {
            roll.shortcutStatusText = "Fix conflicts first!";
            roll.shortcutRebindTab = 1;
        }
        else
        {
            roll.shortcutRebindMode = false;
            stopListening (roll);
            roll.shortcutStatusText.clear();
            save (roll);
        }
        return;
    }
    if (hits (l.reset, p))
    {
        registry.resetToDefaults();
        stopListening (roll);
        roll.shortcutStatusText = "Reset to defaults";
        save (roll);
        return;
    }
    for (int i = 0; i < 2; ++i)
    {
        const auto t = l.pageTabs[static_cast<size_t> (i)];
        if (within (p.x, t.getX(), t.getRight()) && within (p.y, t.getY(), t.getBottom()))
        {
            roll.shortcutRebindTab = i;
            stopListening (roll);
            roll.shortcutStatusText.clear();
            roll.shortcutScroll = 0.0f;
            return;
        }
    }
    if (roll.shortcutRebindTab == 1)
    {
        const auto modes = registry.getModifierModeIds();
        const float K = l.card.getX() + 30.0f, top = l.card.getY();
        // Box i covers 148 + 48 * i to 176 + 48 * i below the card's top, as painted: 148 to 176
        // for the first, 244 to 272 for the third.
        for (size_t i = 0; i < modes.size(); ++i)
            if (within (p.x, K, K + 60.0f) && within (p.y, top + 148.0f + 48.0f * static_cast<float> (i), top + 176.0f + 48.0f * static_cast<float> (i)))
            {
                cycleModifier (roll, modes[i]);
                return;
            }
        return;
    }
    // The key list takes presses only where its rows are drawn (down to its clip).
    const auto& list = l.keysList;
    if (within (p.x, list.getX(), list.getRight()) && p.y >= list.getY() && p.y < list.getBottom())
        pressKeyRow (roll, l, e);
}

/** A press off the card closes it, but the Modifiers page stays while two modes conflict. */
void pressOffCard (PianoRollEditor& roll)
{
    if (roll.shortcutRebindMode && roll.shortcutRebindTab == 1 && ShortcutRegistry::getInstance().hasAnyModifierConflict())
    {
        roll.shortcutStatusText = "Fix conflicts first!";
        roll.shortcutRebindTab = 1;
    }
    else
        closeOverlay (roll);
}
} // namespace

// Returns false only while the overlay is closed. Once open it takes each press, even one that
// hits nothing, so the caller can tell that the press is used up.
bool pressShortcutOverlay (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.shortcutOverlayOpen)
        return false;
    const auto l = shortcutOverlayLayoutFor (roll);
    // The card's parts are where its layout puts them; the fit says where that is shown.
    const auto onCard = shortcutOverlayFit (roll, l).toNatural (e.position);
    // No value means the press fell off the card. For the rebinding view the event is rebuilt with
    // the card position but its own modifiers, since pressKeyRow still has to tell a right press.
    if (! onCard.has_value())
        pressOffCard (roll);
    else if (roll.shortcutRebindMode)
        pressRebind (roll, l, { *onCard, e.modifiers, e.clickCount });
    else
        pressReference (roll, l, *onCard);
    roll.repaint();
    return true;
}

// Returns true on each path, so no key is passed on while this view has the keyboard. Escape works
// in two stages: it first cancels a running capture, and pressed again it goes back to the
// reference view.
bool rebindViewKey (PianoRollEditor& roll, const juce::KeyPress& key)
{
    auto& registry = ShortcutRegistry::getInstance();
    const bool escape = key == juce::KeyPress::escapeKey;
    if (! roll.shortcutListening)
    {
        if (escape)
        {
            roll.shortcutRebindMode = false;
            roll.shortcutStatusText.clear();
            roll.repaint();
        }
        return true;
    }
    if (escape)
    {
        stopListening (roll);
        roll.shortcutStatusText.clear();
        roll.repaint();
        return true;
    }
    const int action = roll.shortcutRebindAction;
    const int code = key.getKeyCode();
    // Has to come before the character test, which would ignore these keys because they carry no
    // printable character. They clear only an alternate; during a primary capture they are ignored
    // and the capture goes on.
    if (roll.shortcutListeningAlt && (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey))
    {
        registry.clearAltKey (action);
        roll.shortcutStatusText = "Removed alt key";
        save (roll);
        stopListening (roll);
        roll.repaint();
        return true;
    }
    const auto c = key.getTextCharacter();
    // Accepts the characters from "!" (33) to "~" (126). Space (32) and keys without a printable
    // character leave the capture waiting for another key.
    if (c < 33 || c > 126)
        return true;
    // Asked before the key is set, so the answer tells who held it until now. An answer that is
    // not valid refuses the key and keeps listening.
    const auto conflict = registry.findKeyConflict (action, c);
    if (! conflict.valid)
        return true;
    if (conflict.conflict)
        roll.shortcutStatusText = "Unbound " + quoted (conflict.otherName) + " (was " + juce::String::charToString (c).toUpperCase() + ")";
    else
        roll.shortcutStatusText.clear();
    if (roll.shortcutListeningAlt)
        registry.setAltKey (action, c);
    else
        registry.setKey (action, c);
    save (roll);
    stopListening (roll);
    roll.repaint();
    return true;
}
} // namespace vt::roll
