#pragma once
#include "pianoroll/tools/ChromePressTestSupport.h"
#include "support/SharedSettingsGuards.h"

#include "services/ShortcutRegistry.h"
#include "support/PumpUntil.h"

#include <functional>
#include <memory>

namespace vt::test
{
/** A painted roll for the strum, chop, join, tune, flip and simplify transforms: notes are
    added through the store, keys typed as the framework delivers them, and posted closes
    waited for on the message loop. */
struct TransformRig : ChromeFixture
{
    TransformRig() { ShortcutRegistry::getInstance().resetToDefaults(); }
    const ScopedShortcuts restoreKeys; ///< taken before the reset

    int add (int pitch, double start, double len, std::vector<PitchPoint> curve = {})
    {
        NoteData n;
        n.nn = pitch;
        n.start = start;
        n.len = len;
        n.PP = std::move (curve);
        const int id = store.insertNote (n);
        roll.syncFromStore();
        return id;
    }

    NoteData note (int id) const { return store.findNote (id).value_or (NoteData {}); }

    /** A letter key, with Ctrl when asked. */
    bool key (char c, bool ctrl = false)
    {
        const auto mods = ctrl ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
        const int code = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        return roll.keyPressed (juce::KeyPress (code, mods, ctrl ? (juce::juce_wchar) (code - 'A' + 1) : (juce::juce_wchar) c));
    }

    /** Runs the message loop until a condition holds or two seconds pass. */
    static constexpr PumpUntil pumpUntil { 20000 };

    /** Runs every call posted so far (posted calls run in order: a marker posted last has run
        once they all have). */
    static bool flushPostedCalls()
    {
        auto ran = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([ran] { *ran = true; });
        return pumpUntil ([ran] { return *ran; });
    }

    void select (std::set<int> ids)
    {
        roll.selectedNoteIds = std::move (ids);
        roll.activeNoteId = roll.selectedNoteIds.empty() ? -1 : *roll.selectedNoteIds.begin();
    }
};

/** Runs a dialog's callback from a copy, as its buttons do: the callback may delete the dialog. */
inline void call (std::function<void()> callback)
{
    if (callback)
        callback();
}

/** Whole notes compared field by field (ids included). */
inline bool sameNotes (const std::vector<NoteData>& a, const std::vector<NoteData>& b) { return a == b; }
} // namespace vt::test
