/*
 * Checks how a ShortcutRegistry matches key presses, passes a key from one action to another and
 * keeps its bindings through a settings file. The plain tests use a registry alone, while the
 * ShortcutPersistence fixture joins one to a GlobalSettings on a temporary file. There, saved()
 * writes the current bindings and returns the parsed JSON, and reloaded() loads the file into a
 * fresh registry for comparison. Only what differs from the defaults reaches the file, so the
 * tests look at which entries are missing as well as at those present.
 */
#include "support/TempFolder.h"
#include "services/GlobalSettings.h"
#include "services/ShortcutRegistry.h"

#include <gtest/gtest.h>

namespace
{
using namespace ShortcutAction;

// Text 0 builds a press with key code V but no text character, the form in which a Ctrl
// combination can arrive. Any other text serves as both key code and character.
juce::KeyPress press (juce::juce_wchar text, int modifiers = 0)
{
    return juce::KeyPress (text == 0 ? 'V' : (int) text, juce::ModifierKeys (modifiers), text);
}

// The order of the members matters: file is made from temp, and settings works on file and
// registry, so it is declared last and destroyed first.
class ShortcutPersistence : public ::testing::Test
{
protected:
    vt::test::TempFolder temp;
    juce::File file = temp.get().getChildFile ("settings.json");
    ShortcutRegistry registry;
    std::unique_ptr<GlobalSettings> settings; // loaded once, as in the process

    // The first call constructs the settings, which loads the file into registry. The tests that
    // use it change bindings beforehand and have written no file yet, so there is nothing to load
    // over their changes.
    juce::var saved()
    {
        if (settings == nullptr)
            settings = std::make_unique<GlobalSettings> (file, registry);
        settings->save();
        return juce::JSON::parse (file.loadFileAsString());
    }

    void writeFile (const juce::String& json) { file.replaceWithText (json); }

    /** The bindings a new process would see after loading the file. */
    std::unique_ptr<ShortcutRegistry> reloaded()
    {
        // The registry has to exist before the settings that fill it. The settings object is
        // needed only for loading and ends with this function, while the registry is handed to the
        // caller.
        auto fresh = std::make_unique<ShortcutRegistry>();
        const GlobalSettings settings (file, *fresh);
        return fresh;
    }
};
} // namespace

TEST (ShortcutRegistry, MatchingUsesTheTextCharacterAndRespectsCtrl)
{
    const ShortcutRegistry r;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    struct Case
    {
        int action;
        juce::KeyPress key;
        bool expected;
    };
    // Matching goes by the text character, not the key code: the press without text has code V and
    // still does not match Pencil. Case makes no difference, the alternate key counts as much as
    // the primary one, and an unknown id such as 99 matches nothing.
    const Case cases[] = {
        { toolCut, press ('c'), true },
        { toolCut, press ('c', ctrl), false },   // ignores Ctrl
        { toolPencil, press ('v', ctrl), true }, // does not ignore Ctrl
        { toolPencil, press (0, ctrl), false },  // the Ctrl combination arrives without a text character
        { toolPencil, press ('V'), true },
        { toolPencil, press ('m'), true },       // alternate key
        { toolPencil, press ('c'), false },
        { toolSelect, press ('h'), true },
        { toggleHelp, press ('?'), true },
        { openLFODialog, press ('l'), false },   // named but never bound
        { 99, press ('v'), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (r.matches (c.action, c.key), c.expected)
            << "action " << c.action << " text " << (int) c.key.getTextCharacter() << " mods " << c.key.getModifiers().getRawFlags();
}

TEST (ShortcutRegistry, NamesLabelsAndUnknownIds)
{
    const ShortcutRegistry r;
    EXPECT_EQ (r.getKeyText (toolPencil), "V/M");
    // The primary and alternate keys are joined by a slash, so "//?" reads as the key /, the
    // separator and the key ?.
    EXPECT_EQ (r.getKeyText (toggleHelp), "//?");
    EXPECT_EQ (r.getKeyLabel (toolPerform), "");
    EXPECT_EQ (r.getAltKeyLabel (toolSelect), "H");
    EXPECT_EQ (r.getActionName (toggleOscilloscope), "Visualizer");
    EXPECT_EQ (ShortcutRegistry::getActionJsonName (openLFODialog), "openLFODialog");
    EXPECT_EQ (ShortcutRegistry::getActionJsonName (20), "unknown");
    EXPECT_EQ (r.getActionIds().size(), 19u);
    EXPECT_EQ (r.getActionIds().back(), (int) toggleHelp);
    // An id without a binding is answered with a blank one rather than an error, and it counts as
    // being at its default.
    EXPECT_EQ (r.getBinding (19).name, "");
    EXPECT_FALSE (r.hasKey (19));
    EXPECT_TRUE (r.isDefaultBinding (19));
    EXPECT_EQ (r.getBinding (toolCut).category, "Tools");
    EXPECT_EQ (ShortcutRegistry::getModifierName (r.getModifierBinding (ModifierMode::addPitchPoints)), "Alt");
    EXPECT_EQ (ShortcutRegistry::getModifierKindLabel (7), "?");
}

TEST (ShortcutRegistry, ConflictQueryRefusesBlankAndControlCharacters)
{
    const ShortcutRegistry r;
    // The list covers NUL, tab, line feed, space, escape and delete. For these conflict is false
    // as well, so a caller has to look at valid before it takes a key for free.
    for (const juce::juce_wchar bad : std::initializer_list<juce::juce_wchar> { 0, '\t', '\n', ' ', 0x1b, 0x7f })
    {
        const auto c = r.findKeyConflict (toolCut, bad);
        EXPECT_FALSE (c.valid) << (int) bad;
        EXPECT_FALSE (c.conflict);
    }
    const auto free = r.findKeyConflict (toolCut, 'q');
    EXPECT_TRUE (free.valid);
    EXPECT_FALSE (free.conflict);
    // 20 means that no other action is involved; it is the same id that getActionJsonName() calls
    // "unknown".
    EXPECT_EQ (free.otherActionId, 20);
    // Finds Pencil through its alternate key m, although the query is in upper case.
    const auto taken = r.findKeyConflict (toolCut, 'M');
    EXPECT_TRUE (taken.conflict);
    EXPECT_EQ (taken.otherActionId, (int) toolPencil);
    EXPECT_EQ (taken.otherName, "Pencil");
    EXPECT_FALSE (r.findKeyConflict (toolPencil, 'm').conflict); // its own key
}

TEST (ShortcutRegistry, RebindingStealsTheKeyAndIgnoresUnusableOnes)
{
    ShortcutRegistry r;
    // Stored in lower case and taken from Pencil, which loses only that one key: V/M becomes M
    // alone.
    r.setKey (toolCut, 'V');
    EXPECT_EQ (r.getBinding (toolCut).key, (juce::juce_wchar) 'v');
    EXPECT_EQ (r.getBinding (toolPencil).key, 0);
    EXPECT_EQ (r.getBinding (toolPencil).altKey, (juce::juce_wchar) 'm');
    // An alternate key is taken over in the same way, which leaves Pencil with no key at all.
    r.setAltKey (toolBrush, 'm');
    EXPECT_EQ (r.getBinding (toolPencil).altKey, 0);
    EXPECT_FALSE (r.isDefaultBinding (toolPencil));
    // An unusable key is ignored and does not clear the binding; clearKeys() is the way to do
    // that.
    r.setKey (toolCut, ' ');
    EXPECT_EQ (r.getBinding (toolCut).key, (juce::juce_wchar) 'v');
    r.setKey (openLFODialog, 'x'); // no binding: nothing
    // x is still free, so the call on an action without a binding did not reserve it.
    EXPECT_FALSE (r.findKeyConflict (toolCut, 'x').conflict);
    r.clearKeys (toolCut);
    EXPECT_FALSE (r.hasKey (toolCut));
    r.resetToDefaults();
    EXPECT_EQ (r.getKeyText (toolPencil), "V/M");
}

TEST (ShortcutRegistry, ModifierModesAndConflicts)
{
    ShortcutRegistry r;
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier), alt (juce::ModifierKeys::altModifier);
    EXPECT_TRUE (r.isModifierHeld (ModifierMode::highlightSelect, ctrl));
    EXPECT_FALSE (r.isModifierHeld (ModifierMode::highlightSelect, alt));
    EXPECT_FALSE (r.hasAnyModifierConflict());

    // Alt is the default of the add-pitch-points mode, so both modes now want the same modifier,
    // and the conflict is reported under the other mode's name.
    r.setModifier (ModifierMode::highlightSelect, ModifierKind::alt);
    EXPECT_TRUE (r.hasAnyModifierConflict());
    EXPECT_EQ (r.getModifierConflictName (ModifierMode::highlightSelect), "Add Pitch Points");

    r.setModifier (ModifierMode::highlightSelect, ModifierKind::rawctrl);
    r.setModifier (ModifierMode::addPitchPoints, ModifierKind::ctrl);
    EXPECT_FALSE (r.hasAnyModifierConflict()); // compared as values, though both listen to Ctrl
    EXPECT_TRUE (r.isModifierHeld (ModifierMode::highlightSelect, ctrl));
    // Both kinds are shown as "Ctrl", so the displayed name does not tell them apart.
    EXPECT_EQ (ShortcutRegistry::getModifierName (r.getModifierBinding (ModifierMode::highlightSelect)), "Ctrl");

    // An unknown mode ignores the change, answers that it is not held even while Shift is down,
    // and counts as default.
    r.setModifier (5, ModifierKind::shift); // no such mode
    EXPECT_FALSE (r.isModifierHeld (5, juce::ModifierKeys (juce::ModifierKeys::shiftModifier)));
    EXPECT_TRUE (r.isModifierDefault (5));
}

TEST_F (ShortcutPersistence, OnlyChangedActionsAreSavedAndReloadGivesTheSameBindings)
{
    // One call changes two actions: Cut gains v and Pencil loses it. Both therefore have to be
    // stored, or a reload would give v back to Pencil.
    registry.setKey (toolCut, 'v');
    // The var is kept in a local because the pointer taken from it on the next line is valid only
    // while something still owns the object.
    const auto stored = saved()["shortcuts"];
    auto* shortcuts = stored.getDynamicObject();
    ASSERT_NE (shortcuts, nullptr);
    ASSERT_EQ (shortcuts->getProperties().size(), 2);
    EXPECT_EQ (shortcuts->getProperties().getName (0).toString(), "toolPencil");
    // A cleared key is written as an empty string, not left out.
    EXPECT_EQ (shortcuts->getProperty ("toolPencil")["key"].toString(), "");
    EXPECT_EQ (shortcuts->getProperty ("toolPencil")["alt"].toString(), "m");
    EXPECT_EQ (shortcuts->getProperty ("toolCut")["key"].toString(), "v");
    EXPECT_EQ (shortcuts->getProperty ("toolCut")["alt"].toString(), "");

    const auto again = reloaded();
    for (const int id : registry.getActionIds())
    {
        EXPECT_EQ (again->getBinding (id).key, registry.getBinding (id).key) << id;
        EXPECT_EQ (again->getBinding (id).altKey, registry.getBinding (id).altKey) << id;
    }
}

TEST_F (ShortcutPersistence, ClearedAlternateKeySurvivesAReload)
{
    // The empty "alt" has to be in the file: an entry without one keeps the default alternate, so
    // M would come back after a reload.
    registry.clearAltKey (toolPencil);
    const auto entry = saved()["shortcuts"]["toolPencil"];
    EXPECT_EQ (entry["key"].toString(), "v");
    EXPECT_EQ (entry["alt"].toString(), "");
    EXPECT_EQ (reloaded()->getKeyText (toolPencil), "V");
}

TEST_F (ShortcutPersistence, ResetToDefaultsWritesNeitherObject)
{
    registry.setKey (toolCut, 'q');
    registry.setModifier (ModifierMode::addPitchPoints, ModifierKind::shift);
    // Confirms that the entry was really written first, so that its absence after the reset means
    // it was removed.
    EXPECT_TRUE (saved().getDynamicObject()->hasProperty ("modifiers"));
    EXPECT_EQ (saved()["modifiers"]["addPitchPoints"].toString(), "shift");
    registry.resetToDefaults();
    const auto stored = saved();
    auto* obj = stored.getDynamicObject();
    EXPECT_FALSE (obj->hasProperty ("shortcuts"));
    EXPECT_FALSE (obj->hasProperty ("modifiers"));
}

TEST_F (ShortcutPersistence, StoredKeysLoadByTheRebindingRules)
{
    struct Case
    {
        const char* shortcuts;
        int action;
        juce::juce_wchar key, altKey;
    };
    const Case cases[] = {
        { R"({"toolSelect": {"alt": "x"}})", toolSelect, 0, 'x' },           // no "key": no primary key
        { R"({"toolSelect": {"key": "Q"}})", toolSelect, 'q', 'h' },         // no "alt": alternate kept
        { R"({"toolSelect": {"key": "qz", "alt": ""}})", toolSelect, 'q', 0 },
        { R"({"toolCut": {"key": " "}})", toolCut, 0, 0 },                   // blank: none
        { R"({"toolCut": {"key": "\t", "alt": "\u0007"}})", toolCut, 0, 0 }, // control characters: none
        { R"({"toolCut": "c"})", toolCut, 'c', 0 },                          // not an object: skipped
        { R"({"toolCut": {"key": "v"}})", toolPencil, 0, 'm' },              // Cut takes v from Pencil
        { R"({"toolPoint": {"key": "q"}, "toolCut": {"key": "q"}})", toolPoint, 0, 0 },
        { R"({"toolPoint": {"key": "q"}, "toolCut": {"key": "q"}})", toolCut, 'q', 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shortcuts);
        writeFile (juce::String ("{\"shortcuts\": ") + c.shortcuts + "}");
        const auto r = reloaded();
        EXPECT_EQ (r->getBinding (c.action).key, c.key);
        EXPECT_EQ (r->getBinding (c.action).altKey, c.altKey);
    }
}

TEST_F (ShortcutPersistence, StoredModifiersLoadExactly)
{
    // Only one mode is stored; it collides with the other mode's default, Alt.
    writeFile (R"({"modifiers": {"highlightSelect": "alt"}})");
    EXPECT_TRUE (reloaded()->hasAnyModifierConflict());

    writeFile (R"({"modifiers": {"highlightSelect": "rawctrl", "addPitchPoints": "ctrl"}})");
    auto r = reloaded();
    EXPECT_FALSE (r->hasAnyModifierConflict());
    // The stored word keeps its own value and is not folded into ctrl, which is why the two modes
    // don't count as a conflict.
    EXPECT_EQ (r->getModifierBinding (ModifierMode::highlightSelect).modifier, (int) ModifierKind::rawctrl);

    writeFile (R"({"modifiers": {"addPitchPoints": "Shift"}})"); // case-sensitive: anything else is ctrl
    EXPECT_EQ (reloaded()->getModifierBinding (ModifierMode::addPitchPoints).modifier, (int) ModifierKind::ctrl);

    // A list where an object belongs is skipped and the default Alt stays, unlike an unknown word
    // inside the object, which becomes ctrl.
    writeFile (R"({"modifiers": ["alt"]})");
    EXPECT_TRUE (reloaded()->isModifierDefault (ModifierMode::addPitchPoints));
}
