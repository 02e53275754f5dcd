/*
 * Holds the key bindings of the editor's actions and the modifier key of each modifier mode, tests
 * key presses and held modifiers against them, and converts changes from the defaults to JSON and
 * back. The constructor fills both maps and then copies the bindings into defaults, the yardstick
 * by which createShortcutsJson decides what to write. Keys are kept in ASCII lower case, with 0
 * for an empty slot. Assigning a key first takes it from the other actions, whereas modifier modes
 * may share a modifier and are merely reported as conflicting. Loading works on top of the current
 * state, so whatever the JSON does not mention stays as it is.
 */
#include "services/ShortcutRegistry.h"

namespace
{
juce::juce_wchar toLowerAscii (juce::juce_wchar c) noexcept
{
    // Only A to Z change; accented and other letters pass through, so their upper and lower case
    // count as different keys.
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

juce::juce_wchar toUpperAscii (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

juce::String keyLabel (juce::juce_wchar c)
{
    // An empty slot gives an empty string, since 0 is not a character to print.
    return c == 0 ? juce::String() : juce::String::charToString (toUpperAscii (c));
}

juce::String keyJson (juce::juce_wchar c)
{
    // Written as stored, without the upper-casing of keyLabel; storedKey reads the empty string
    // back as no key.
    return c == 0 ? juce::String() : juce::String::charToString (c);
}

/** The first character of a stored key, lower-cased; none when empty or not bindable. */
juce::juce_wchar storedKey (const juce::var& v)
{
    // A missing property arrives as a void var, whose text is empty, so it also means no key.
    const auto text = v.toString();
    if (text.isEmpty())
        return 0;
    // Only the first character counts: "Vx" is read as 'v'.
    const auto c = toLowerAscii (text[0]);
    return ShortcutRegistry::isBindableKey (c) ? c : 0;
}

// One row per modifier mode. The row's index is the mode id, and jsonName is the property the mode
// is saved under, so changing either cuts the link to settings already stored.
struct ModeInfo
{
    const char* jsonName;
    const char* name;
    const char* description;
    int defaultKind;
};

constexpr ModeInfo modeInfo[] = {
    { "highlightSelect", "Highlight Select", "Click+drag to box-select notes", ModifierKind::ctrl },
    { "addPitchPoints", "Add Pitch Points", "Click on note to place pitch point", ModifierKind::alt },
};

// Kinds without a text of their own become "ctrl", matching the fallback of kindFromJsonText.
const char* kindJsonText (int kind)
{
    switch (kind)
    {
        case ModifierKind::alt: return "alt";
        case ModifierKind::shift: return "shift";
        case ModifierKind::rawctrl: return "rawctrl";
        default: break;
    }
    return "ctrl";
}

int kindFromJsonText (const juce::String& text)
{
    // The comparison is case-sensitive: "Alt" is not "alt" and ends up as ctrl, like any unknown
    // text.
    if (text == "alt") return ModifierKind::alt;
    if (text == "shift") return ModifierKind::shift;
    if (text == "rawctrl") return ModifierKind::rawctrl;
    return ModifierKind::ctrl;
}
} // namespace

ShortcutRegistry& ShortcutRegistry::getInstance()
{
    static ShortcutRegistry instance;
    return instance;
}

ShortcutRegistry::ShortcutRegistry()
{
    buildDefaultBindings();
    buildDefaultModifiers();
    // Has to follow buildDefaultBindings, or defaults would be empty and isDefaultBinding would
    // answer true for every action.
    defaults = bindings;
}

void ShortcutRegistry::setBinding (int actionId, juce::juce_wchar key, juce::juce_wchar altKey, bool ignoreWithCtrl,
                                   const juce::String& name, const juce::String& category)
{
    // Replaces an existing entry outright and takes no key away from other actions. Lower-casing
    // here is what lets matches compare directly with a lower-cased press.
    bindings[actionId] = { actionId, toLowerAscii (key), toLowerAscii (altKey), ignoreWithCtrl, name, category };
}

void ShortcutRegistry::buildDefaultBindings()
{
    using namespace ShortcutAction;
    // As setBinding does not resolve clashes, each key may appear only once in this table, in
    // either slot.
    setBinding (toolPencil, 'v', 'm', false, "Pencil", "Tools");
    setBinding (toolPoint, 'p', 0, true, "Point", "Tools");
    // Has no key by default, so no press matches it until one is assigned.
    setBinding (toolPerform, 0, 0, true, "Perform", "Tools");
    setBinding (toolSelect, 'e', 'h', false, "Select", "Tools");
    // The true makes matches refuse the press while Ctrl is down, so Ctrl+C does not trigger this
    // action.
    setBinding (toolCut, 'c', 0, true, "Cut", "Tools");
    setBinding (toolBrush, 'b', 0, false, "Brush", "Tools");
    setBinding (toolStamp, 's', 0, true, "Stamp", "Tools");
    setBinding (quickJoin, 'j', 0, true, "Join", "Editing");
    setBinding (quickLFO, 'l', 0, true, "LFO", "Editing");
    setBinding (quickRamp, 'r', 0, true, "Quick Ramp", "Editing");
    setBinding (strum, 'g', 0, true, "Strum", "Editing");
    setBinding (chop, 'k', 0, true, "Chop", "Editing");
    setBinding (unison, 'u', 0, true, "Unison", "Editing");
    setBinding (tune, 't', 0, true, "Tune", "Editing");
    setBinding (zoomToFit, 'z', 0, true, "Zoom to Fit", "View");
    setBinding (cycleFollow, 'f', 0, false, "Cycle Follow", "View");
    setBinding (toggleOscilloscope, 'o', 0, true, "Visualizer", "View");
    setBinding (toggleReveal, 'w', 0, true, "Reveal Mode", "View");
    setBinding (toggleHelp, '/', '?', false, "Help", "View");
}

void ShortcutRegistry::buildDefaultModifiers()
{
    for (int mode = 0; mode < (int) std::size (modeInfo); ++mode)
    {
        const auto& info = modeInfo[mode];
        // Current and default kind start out equal, so isModifierDefault holds until setModifier
        // or a load changes the first.
        modifiers[mode] = { mode, info.defaultKind, info.defaultKind, info.name, info.description };
    }
}

void ShortcutRegistry::resetToDefaults()
{
    // defaults needs no rebuilding: it was copied from the same table and is not changed
    // afterwards.
    bindings.clear();
    buildDefaultBindings();
    buildDefaultModifiers();
}

ShortcutBinding ShortcutRegistry::getBinding (int actionId) const
{
    // Uses find so that asking about an unknown id adds no entry; the caller gets a
    // default-constructed binding instead.
    const auto it = bindings.find (actionId);
    return it != bindings.end() ? it->second : ShortcutBinding {};
}

juce::String ShortcutRegistry::getActionName (int actionId) const { return getBinding (actionId).name; }

juce::String ShortcutRegistry::getActionJsonName (int actionId)
{
    // Indexed by action id. The strings are also the property names in the saved shortcuts, so a
    // renamed entry would no longer find the binding a user stored under the old name.
    static const char* const names[] = { "toolPencil", "toolPoint", "toolPerform", "toolSelect", "toolCut",
                                         "toolBrush", "toolStamp", "quickJoin", "quickLFO", "quickRamp",
                                         "strum", "chop", "unison", "tune", "zoomToFit", "cycleFollow",
                                         "toggleOscilloscope", "toggleReveal", "toggleHelp", "openLFODialog" };
    if (actionId >= 0 && actionId < (int) std::size (names))
        return names[actionId];
    return "unknown";
}

bool ShortcutRegistry::hasKey (int actionId) const { return getBinding (actionId).key != 0; }
bool ShortcutRegistry::hasAltKey (int actionId) const { return getBinding (actionId).altKey != 0; }

bool ShortcutRegistry::isDefaultBinding (int actionId) const
{
    const auto now = bindings.find (actionId);
    const auto def = defaults.find (actionId);
    // An id missing from either map counts as default, so nothing is saved for it.
    if (now == bindings.end() || def == defaults.end())
        return true;
    // Only the two keys are compared, because they are the only fields the rebinding methods
    // change.
    return now->second.key == def->second.key && now->second.altKey == def->second.altKey;
}

std::vector<int> ShortcutRegistry::getActionIds() const
{
    std::vector<int> ids;
    for (const auto& [id, b] : bindings)
        ids.push_back (id);
    return ids;
}

std::vector<int> ShortcutRegistry::getModifierModeIds() const
{
    std::vector<int> ids;
    for (const auto& [id, m] : modifiers)
        ids.push_back (id);
    return ids;
}

juce::String ShortcutRegistry::getKeyLabel (int actionId) const { return keyLabel (getBinding (actionId).key); }
juce::String ShortcutRegistry::getAltKeyLabel (int actionId) const { return keyLabel (getBinding (actionId).altKey); }

juce::String ShortcutRegistry::getKeyText (int actionId) const
{
    const auto b = getBinding (actionId);
    auto text = keyLabel (b.key);
    // The default Pencil binding gives "V/M"; without an alternate key the slash is left out too.
    if (b.altKey != 0)
        text << "/" << keyLabel (b.altKey);
    return text;
}

ModifierBinding ShortcutRegistry::getModifierBinding (int mode) const
{
    const auto it = modifiers.find (mode);
    return it != modifiers.end() ? it->second : ModifierBinding {};
}

juce::String ShortcutRegistry::getModifierKindLabel (int kind)
{
    switch (kind)
    {
        // Both kinds share a label, just as isModifierHeld tests both with isCtrlDown.
        case ModifierKind::ctrl:
        case ModifierKind::rawctrl: return "Ctrl";
        case ModifierKind::alt: return "Alt";
        case ModifierKind::shift: return "Shift";
        default: break;
    }
    return "?";
}

juce::String ShortcutRegistry::getModifierName (const ModifierBinding& m) { return getModifierKindLabel (m.modifier); }

bool ShortcutRegistry::isModifierDefault (int mode) const
{
    const auto it = modifiers.find (mode);
    // An unknown mode counts as unchanged.
    return it == modifiers.end() || it->second.modifier == it->second.defaultModifier;
}

bool ShortcutRegistry::matches (int actionId, const juce::KeyPress& press) const
{
    const auto it = bindings.find (actionId);
    if (it == bindings.end())
        return false;
    const auto& b = it->second;
    if (b.ignoreWithCtrl && press.getModifiers().isCtrlDown())
        return false;
    // Works on the typed character rather than the key code: Shift+V types 'V' and still matches
    // 'v', and '?' matches wherever the keyboard layout puts it.
    const auto c = toLowerAscii (press.getTextCharacter());
    // A press that types nothing reports 0, the same value as an empty slot, so it must be turned
    // away before the comparison.
    if (c == 0)
        return false;
    return (b.key != 0 && b.key == c) || (b.altKey != 0 && b.altKey == c);
}

bool ShortcutRegistry::isModifierHeld (int mode, const juce::ModifierKeys& keys) const
{
    const auto it = modifiers.find (mode);
    if (it == modifiers.end())
        return false;
    // Other modifiers may be down as well: Ctrl+Shift satisfies a mode set to ctrl and one set to
    // shift.
    switch (it->second.modifier)
    {
        case ModifierKind::ctrl:
        case ModifierKind::rawctrl: return keys.isCtrlDown();
        case ModifierKind::alt: return keys.isAltDown();
        case ModifierKind::shift: return keys.isShiftDown();
        default: break;
    }
    return false;
}

bool ShortcutRegistry::isBindableKey (juce::juce_wchar c) noexcept
{
    // Leaves out the control characters, space and delete, and anything above the last Unicode
    // code point. Since 0 fails too, an empty slot can never pass for a key.
    return c > ' ' && c != 0x7f && c <= 0x10ffff;
}

KeyConflict ShortcutRegistry::findKeyConflict (int actionId, juce::juce_wchar c) const
{
    c = toLowerAscii (c);
    KeyConflict result;
    // valid stays unset for an unusable key, which lets the caller tell "cannot be bound" from
    // "free".
    if (! isBindableKey (c))
        return result;
    result.valid = true;
    for (const auto& [id, b] : bindings)
    {
        // The action's own slots are skipped, as giving it a key it already has is no conflict.
        // With the defaults, 'E' for toolPencil is lowered to 'e' and reports toolSelect.
        if (id != actionId && (b.key == c || b.altKey == c))
        {
            result.conflict = true;
            result.otherActionId = id;
            result.otherName = b.name;
            break;
        }
    }
    return result;
}

void ShortcutRegistry::stealKey (int actionId, juce::juce_wchar c)
{
    // Clears the key from both slots of the other actions. It compares exactly, so callers pass
    // the character already lower-cased, and it only changes values, which keeps the callers'
    // iterators valid.
    for (auto& [id, b] : bindings)
    {
        if (id == actionId)
            continue;
        if (b.key == c)
            b.key = 0;
        if (b.altKey == c)
            b.altKey = 0;
    }
}

void ShortcutRegistry::setKey (int actionId, juce::juce_wchar c)
{
    c = toLowerAscii (c);
    const auto it = bindings.find (actionId);
    // Checked before stealing, so a refused key or an unknown action costs no other action its
    // key.
    if (it == bindings.end() || ! isBindableKey (c))
        return;
    // With the defaults, giving 'e' to toolCut empties the main slot of toolSelect, which remains
    // reachable through 'h'.
    stealKey (actionId, c);
    it->second.key = c;
}

void ShortcutRegistry::setAltKey (int actionId, juce::juce_wchar c)
{
    c = toLowerAscii (c);
    const auto it = bindings.find (actionId);
    if (it == bindings.end() || ! isBindableKey (c))
        return;
    // Takes the key from other actions' main slots as well as their alternate ones; this action's
    // main key is left alone.
    stealKey (actionId, c);
    it->second.altKey = c;
}

void ShortcutRegistry::clearAltKey (int actionId)
{
    if (const auto it = bindings.find (actionId); it != bindings.end())
        it->second.altKey = 0;
}

void ShortcutRegistry::clearKeys (int actionId)
{
    if (const auto it = bindings.find (actionId); it != bindings.end())
        it->second.key = it->second.altKey = 0;
}

void ShortcutRegistry::setModifier (int mode, int kind)
{
    // Unlike a key, a modifier is not taken from the other mode; hasModifierConflict reports the
    // overlap instead.
    if (const auto it = modifiers.find (mode); it != modifiers.end())
        it->second.modifier = kind;
}

bool ShortcutRegistry::hasModifierConflict (int mode) const { return getModifierConflictName (mode).isNotEmpty(); }

juce::String ShortcutRegistry::getModifierConflictName (int mode) const
{
    const auto it = modifiers.find (mode);
    if (it == modifiers.end())
        return {};
    // Gives the first other mode with the same kind. hasModifierConflict reads an empty name as no
    // conflict, so each mode needs a non-empty name.
    for (const auto& [id, m] : modifiers)
        if (id != mode && m.modifier == it->second.modifier)
            return m.name;
    return {};
}

bool ShortcutRegistry::hasAnyModifierConflict() const
{
    for (const auto& [id, m] : modifiers)
        if (hasModifierConflict (id))
            return true;
    return false;
}

void ShortcutRegistry::loadShortcutsJson (const juce::var& value)
{
    const auto* obj = value.getDynamicObject();
    if (obj == nullptr)
        return;
    // setKey and setAltKey may empty slots of other actions during this loop, but they neither add
    // nor remove entries, so the iteration stays valid.
    for (auto& [id, b] : bindings)
    {
        const auto entry = obj->getProperty (getActionJsonName (id));
        const auto* fields = entry.getDynamicObject();
        // Actions without an entry keep their present keys, which is how an unsaved default
        // survives a load.
        if (fields == nullptr)
            continue;
        // A key another action already holds moves to this one, as a rebinding would; an
        // unusable key becomes none.
        if (const auto key = storedKey (fields->getProperty ("key")); key != 0)
            setKey (id, key);
        else
            b.key = 0;
        // A missing "alt" leaves the alternate key as it is, while an empty one clears it. For
        // "key", missing and empty both clear.
        if (fields->hasProperty ("alt"))
        {
            if (const auto alt = storedKey (fields->getProperty ("alt")); alt != 0)
                setAltKey (id, alt);
            else
                b.altKey = 0;
        }
    }
}

void ShortcutRegistry::loadModifiersJson (const juce::var& value)
{
    const auto* obj = value.getDynamicObject();
    if (obj == nullptr)
        return;
    for (auto& [mode, m] : modifiers)
    {
        // The mode id is about to index modeInfo, so ids outside the table are passed over.
        if (mode < 0 || mode >= (int) std::size (modeInfo))
            continue;
        const juce::Identifier name (modeInfo[mode].jsonName);
        // An absent property keeps the current modifier; without this test the empty text would be
        // read as ctrl.
        if (obj->hasProperty (name))
            m.modifier = kindFromJsonText (obj->getProperty (name).toString());
    }
}

juce::var ShortcutRegistry::createShortcutsJson() const
{
    auto obj = std::make_unique<juce::DynamicObject>();
    for (const auto& [id, b] : bindings)
    {
        // If toolCut took 'e' from toolSelect, both differ from their defaults and both are
        // written: toolCut with key "e", toolSelect with an empty key and alt "h". Loading
        // restores that state whichever comes first.
        if (isDefaultBinding (id))
            continue;
        auto entry = std::make_unique<juce::DynamicObject>();
        entry->setProperty ("key", keyJson (b.key));
        entry->setProperty ("alt", keyJson (b.altKey));
        // The var takes ownership of the released entry, which then lives as long as the JSON tree
        // holds it.
        obj->setProperty (getActionJsonName (id), juce::var (entry.release()));
    }
    return juce::var (obj.release());
}

juce::var ShortcutRegistry::createModifiersJson() const
{
    auto obj = std::make_unique<juce::DynamicObject>();
    // The range test comes before the table is indexed below. With nothing changed the result is
    // an empty object, not a void var.
    for (const auto& [mode, m] : modifiers)
        if (m.modifier != m.defaultModifier && mode >= 0 && mode < (int) std::size (modeInfo))
            obj->setProperty (modeInfo[mode].jsonName, kindJsonText (m.modifier));
    return juce::var (obj.release());
}
