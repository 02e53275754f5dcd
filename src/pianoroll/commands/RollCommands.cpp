/*
 * Decides which command a key press runs and writes the key texts that labels show. dispatchKey
 * walks the rows in order and asks keyMatches about each key, so row order settles which command
 * wins a shared key. Launches by id or launcher name go through run, which checks isAvailable
 * first. Lookups by id return the first row with that id, so later rows with the same id act
 * through it. keyText reads the same CommandKey values that keyMatches tests, which keeps labels
 * and keys in step.
 */
#include "pianoroll/commands/RollCommands.h"

#include "services/ShortcutRegistry.h"

namespace vt::roll
{
namespace
{
// Raw modifier flags also carry mouse buttons. Masking them out keeps the exact comparison in
// keyMatches from failing while a button is held.
constexpr int modifierMask = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier;

// Only a to z change, so the codes of named keys pass through untouched.
int upperAscii (int c) noexcept { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
juce::juce_wchar lowerAscii (juce::juce_wchar c) noexcept { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

int heldModifiers (const juce::KeyPress& key) noexcept
{
    const auto mods = key.getModifiers();
    int flags = mods.getRawFlags() & modifierMask;
    // On macOS the Command key is a flag of its own; it is folded into ctrl here so that the Ctrl
    // rows answer it. Elsewhere the two are the same flag.
    if (mods.isCommandDown())
        flags |= juce::ModifierKeys::ctrlModifier;
    return flags;
}

juce::String namedKeyText (int code)
{
    struct Named
    {
        int code;
        const char* text;
    };
    const Named names[] = {
        { juce::KeyPress::deleteKey, "Delete" }, { juce::KeyPress::backspaceKey, "Backspace" },
        { juce::KeyPress::spaceKey, "Space" },   { juce::KeyPress::upKey, "Up" },
        { juce::KeyPress::downKey, "Down" },     { juce::KeyPress::leftKey, "Left" },
        { juce::KeyPress::rightKey, "Right" },   { juce::KeyPress::escapeKey, "Esc" },
    };
    for (const auto& n : names)
        if (n.code == code)
            return n.text;
    // Other codes are taken as characters, so 'z' and 'Z' both read "Z".
    return juce::String::charToString (static_cast<juce::juce_wchar> (upperAscii (code)));
}
} // namespace

bool keyMatches (const CommandKey& k, const juce::KeyPress& key)
{
    const int mods = heldModifiers (key);
    switch (k.kind)
    {
        case CommandKey::Kind::fixed:
            // Shift and Alt are not tested for a character key, as they may be needed to type it.
            if (k.character != 0)
                return (mods & juce::ModifierKeys::ctrlModifier) == 0 && key.getTextCharacter() == k.character;
            // Only the pressed code is raised to upper case, so a row must store its letter in
            // upper case. Ctrl+Shift+Z fails against Ctrl+Z because the modifier sets differ.
            return mods == k.modifiers && upperAscii (key.getKeyCode()) == k.keyCode;
        case CommandKey::Kind::action:
            // Ctrl chords of the editing commands never reach a single-key action (Ctrl+V is
            // paste, not the Pencil, even though the Pencil's key works with Ctrl).
            if ((mods & juce::ModifierKeys::ctrlModifier) != 0 && juce::String ("ZYACXVDBQ").containsChar (static_cast<juce::juce_wchar> (upperAscii (key.getKeyCode()))))
                return false;
            return ShortcutRegistry::getInstance().matches (k.shortcutAction, key);
        case CommandKey::Kind::ctrlAction:
        {
            if (mods != juce::ModifierKeys::ctrlModifier)
                return false;
            const auto bound = ShortcutRegistry::getInstance().getBinding (k.shortcutAction).key;
            // 0 means no key is bound. Without this return, a press that carries no text character
            // would also yield 0 and count as a match.
            if (bound == 0)
                return false;
            // With Ctrl held the text character may be a control code: the key code names the key.
            return lowerAscii (static_cast<juce::juce_wchar> (key.getKeyCode())) == bound
                   || lowerAscii (key.getTextCharacter()) == bound;
        }
    }
    return false;
}

juce::String keyText (const CommandKey& k)
{
    if (k.kind != CommandKey::Kind::fixed)
    {
        const auto label = ShortcutRegistry::getInstance().getKeyLabel (k.shortcutAction).toUpperCase();
        // Returning early avoids a bare "Ctrl+" for an action without a key, and lets labelWithKey
        // leave out the brackets.
        if (label.isEmpty())
            return {};
        return k.kind == CommandKey::Kind::ctrlAction ? "Ctrl+" + label : label;
    }
    if (k.character != 0)
        return juce::String::charToString (static_cast<juce::juce_wchar> (upperAscii (static_cast<int> (k.character))));
    // The order is fixed as Ctrl, Alt, Shift: 'Z' with ctrl and shift gives "Ctrl+Shift+Z",
    // however the flags were combined.
    juce::String text;
    if ((k.modifiers & juce::ModifierKeys::ctrlModifier) != 0)
        text << "Ctrl+";
    if ((k.modifiers & juce::ModifierKeys::altModifier) != 0)
        text << "Alt+";
    if ((k.modifiers & juce::ModifierKeys::shiftModifier) != 0)
        text << "Shift+";
    return text + namedKeyText (k.keyCode);
}

const RollCommand* RollCommandTable::find (CommandId id) const noexcept
{
    for (const auto& r : rows)
        if (r.id == id)
            return &r;
    return nullptr;
}

RollCommand* RollCommandTable::find (CommandId id) noexcept
{
    for (auto& r : rows)
        if (r.id == id)
            return &r;
    return nullptr;
}

const RollCommand* RollCommandTable::findLauncher (const juce::String& name) const noexcept
{
    // Rows without a launcher hold an empty name, so an empty request would otherwise find the
    // first of them and run an unrelated command.
    if (name.isEmpty())
        return nullptr;
    for (const auto& r : rows)
        if (r.launcher == name)
            return &r;
    return nullptr;
}

void RollCommandTable::setAction (CommandId id, std::function<bool (PianoRollEditor&, const CommandTarget&)> fn)
{
    // An id without a row is ignored silently. An action that is already there is replaced.
    if (auto* r = find (id))
        r->action = std::move (fn);
}

juce::String RollCommandTable::keyText (CommandId id) const
{
    const auto* r = find (id);
    return r == nullptr || r->keys.empty() ? juce::String() : vt::roll::keyText (r->keys.front());
}

juce::String RollCommandTable::labelWithKey (CommandId id) const
{
    const auto* r = find (id);
    if (r == nullptr)
        return {};
    const auto key = keyText (id);
    return key.isEmpty() ? r->label : r->label + "  (" + key + ")";
}

bool RollCommandTable::isAvailable (CommandId id, const PianoRollEditor& roll) const
{
    const auto* r = find (id);
    return r != nullptr && r->action != nullptr && (r->enabled == nullptr || r->enabled (roll));
}

bool RollCommandTable::run (CommandId id, PianoRollEditor& roll, const CommandTarget& target) const
{
    if (! isAvailable (id, roll))
        return false;
    // The action's own result is dropped: true from run means that it was called, not that it
    // accepted. The second find cannot be null, since isAvailable has just found the row.
    find (id)->action (roll, target);
    return true;
}

bool RollCommandTable::runLauncher (const juce::String& name, PianoRollEditor& roll, const CommandTarget& target) const
{
    const auto* r = findLauncher (name);
    return r != nullptr && run (r->id, roll, target);
}

bool RollCommandTable::dispatchKey (PianoRollEditor& roll, const juce::KeyPress& key) const
{
    for (const auto& r : rows)
    {
        bool matched = false;
        // One matching key is enough; once matched is true, the remaining keys are not compared.
        for (const auto& k : r.keys)
            matched = matched || keyMatches (k, key);
        if (! matched)
            continue;
        const bool enabled = r.enabled == nullptr || r.enabled (roll);
        // A disabled row has two outcomes: with the flag the walk goes on, without it the key is
        // used up below.
        if (! enabled && r.passOnWhenDisabled)
            continue;
        // A row whose command does not exist yet swallows its key and does nothing.
        if (! enabled || r.action == nullptr)
            return true;
        // Copy the action: it may replace rows (a test's recorder) while it runs.
        const auto action = r.action;
        // Keys name no note or points, so the target is empty. A false result continues with the
        // next matching row, as from Sound Chord to Play.
        if (action (roll, {}))
            return true;
    }
    return false;
}

void applyCommandStates (juce::PopupMenu& menu, const std::vector<std::pair<int, CommandId>>& itemRows,
                         const RollCommandTable& table, const PianoRollEditor&)
{
    // The true makes the iterator enter submenus too, so nested items are also checked.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();
        // This only disables items and does not turn one back on. A row's enabled test is not
        // consulted here, and items that open a submenu are left alone.
        for (const auto& [itemId, row] : itemRows)
            if (item.itemID == itemId && item.subMenu == nullptr && (table.find (row) == nullptr || table.find (row)->action == nullptr))
                item.isEnabled = false;
    }
}
} // namespace vt::roll
