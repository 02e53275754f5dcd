// Keys while a panel with a name row is open (the custom chord editor, Save as Pattern): they
// name things, they never run the roll's commands.
#include "../tools/StampTestSupport.h"

#include "services/ShortcutRegistry.h"
#include "support/PumpUntil.h"
#include "support/SharedSettingsGuards.h"

#include <gtest/gtest.h>

using namespace vt::test;

// A namespace of its own: the test files are compiled together.
namespace name_row_keys
{
constexpr PumpUntil pumpForSave { 20000 };

/** A key as the framework delivers a typed character: letters carry their upper-case code. */
juce::KeyPress typed (juce::juce_wchar c, juce::ModifierKeys mods = {})
{
    const int code = c >= 'a' && c <= 'z' ? static_cast<int> (c - 'a' + 'A') : static_cast<int> (c);
    return juce::KeyPress (code, mods, c);
}

/** The Stamp tool on its Chords page with eight selected notes, as a musician meets it. */
struct NamingFixture : StampFixture
{
    NamingFixture()
    {
        ShortcutRegistry::getInstance().resetToDefaults();
        for (int i = 0; i < 8; ++i)
            roll.selectedNoteIds.insert (addNote (60 + i, static_cast<double> (i), 1.0));
        store.pushUndoSnapshot(); // something for Ctrl+Z to undo
        paint();
    }
    const ScopedShortcuts keepShortcuts;
};

struct Panel
{
    const char* name;
    void (*open) (NamingFixture&);
    bool (*isOpen) (const NamingFixture&);
};

const Panel panels[] = {
    { "custom chord editor", [] (NamingFixture& f) { f.roll.openCustomChordEditor (-1); },
      [] (const NamingFixture& f) { return f.roll.chordEditorOpen; } },
    { "Save as Pattern", [] (NamingFixture& f) { f.roll.openPatternNameEditor(); },
      [] (const NamingFixture& f) { return f.roll.savePatternPanelOpen; } },
};

// The issue a musician met: "mychord" typed with eight notes selected ramped them (R), opened
// the visualiser (O), switched tools (C, H). Neither letters nor the editing chords reach the
// roll while a panel's name row is open.
TEST (PanelTextRowKeys, NoKeyRunsARollCommandWhileANamePanelIsOpen)
{
    const std::vector<juce::KeyPress> keys {
        typed ('m'), typed ('y'), typed ('c'), typed ('h'), typed ('o'), typed ('r'), typed ('d'), typed (' '),
        typed ('a', ctrl), typed ('d', ctrl), typed ('z', ctrl), typed ('x', ctrl),
        juce::KeyPress (juce::KeyPress::deleteKey), juce::KeyPress (juce::KeyPress::backspaceKey),
        juce::KeyPress (juce::KeyPress::upKey), juce::KeyPress (juce::KeyPress::F1Key),
    };
    for (const auto& panel : panels)
    {
        SCOPED_TRACE (panel.name);
        NamingFixture f;
        panel.open (f);
        f.paint();
        ASSERT_TRUE (panel.isOpen (f));
        const auto counter = f.store.getChangeCounter();
        const auto notes = f.store.getNotes();
        const auto selection = f.roll.selectedNoteIds;
        for (const auto& key : keys)
        {
            SCOPED_TRACE (key.getTextDescription());
            EXPECT_TRUE (f.roll.keyPressed (key)) << "the key went on past the roll";
            EXPECT_EQ (f.store.getChangeCounter(), counter) << "the sketch changed";
            EXPECT_EQ (f.store.getNumNotes(), notes.size());
            EXPECT_EQ (f.roll.currentTool, RollTool::stamp);
            EXPECT_EQ (f.roll.selectedNoteIds, selection);
            EXPECT_FALSE (f.roll.isVisualizerShown());
            EXPECT_TRUE (panel.isOpen (f)) << "the panel closed";
            if (f.promptDone != nullptr) // the chord name prompt: dismissed, as with Cancel
                f.promptDone = nullptr;
        }
        EXPECT_TRUE (f.store.canUndo()) << "Ctrl+Z undid an edit behind the panel";
    }
}

// Save as Pattern: what is typed goes into the name field, Return saves under that name.
TEST (PanelTextRowKeys, TypingNamesThePatternAndReturnSavesIt)
{
    NamingFixture f;
    f.roll.openPatternNameEditor();
    f.paint();
    for (const char c : juce::String ("mychord"))
        ASSERT_TRUE (f.roll.keyPressed (typed (static_cast<juce::juce_wchar> (c))));
    ASSERT_NE (f.roll.patternNameEditor, nullptr);
    EXPECT_EQ (f.roll.patternNameEditor->getText(), "mychord");
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (f.roll.savePatternPanelOpen) << "Escape leaves the panel open";
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (pumpForSave ([&f] { return ! f.roll.savePatternPanelOpen; })) << "Return did not save";
    ASSERT_EQ (PatternLibrary::getInstance().size(), 1);
    EXPECT_EQ (PatternLibrary::getInstance().patterns.back().name, "mychord");
    EXPECT_EQ (f.store.getNumNotes(), 8u);
}

// The custom chord editor: a typed character opens the name prompt with the name so far and
// that character; Escape closes as Cancel does; Return saves only when Save is enabled.
TEST (PanelTextRowKeys, TheChordEditorsKeysNameCloseAndSave)
{
    struct Case
    {
        const char* what;
        int chord;               ///< the chord being edited; -1 a new one
        std::vector<int> toggle; ///< intervals toggled before the key
        juce::KeyPress key;
        juce::String prompted;   ///< the prompt's initial text; empty: no prompt
        bool openAfter;
        juce::String storedName; ///< the first stored chord's name afterwards; empty: none stored
    };
    const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey);
    const Case cases[] = {
        { "a letter on a new chord", -1, {}, typed ('m'), "m", true, {} },
        { "a capital", -1, {}, typed ('M', juce::ModifierKeys::shiftModifier), "M", true, {} },
        { "a digit", -1, {}, typed ('7'), "7", true, {} },
        { "a letter after a saved chord's name", 0, {}, typed ('x'), "Powerx", true, "Power" },
        { "Ctrl and a letter", -1, {}, typed ('r', ctrl), {}, true, {} },
        { "Escape", 0, { 4 }, escape, {}, false, "Power" },
        { "Return without a name", -1, { 4, 7 }, enter, {}, true, {} },
        { "Return with one interval", 0, { 7 }, enter, {}, true, "Power" },
        { "Return with Save enabled", 0, { 4 }, enter, {}, false, "Power" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        NamingFixture f;
        if (c.chord == 0)
        {
            f.roll.openCustomChordEditor (-1);
            f.roll.chordEditorName = "Power";
            f.roll.chordEditorIntervals = { 0, 7 };
            f.roll.saveCustomChordEditor();
            ASSERT_EQ (vt::roll::CustomChordBook::shared().chords().size(), 1u);
        }
        f.roll.openCustomChordEditor (c.chord);
        for (const int t : c.toggle)
        {
            auto& iv = f.roll.chordEditorIntervals;
            if (const auto it = std::find (iv.begin(), iv.end(), t); it != iv.end())
                iv.erase (it);
            else
                iv.push_back (t);
            std::sort (iv.begin(), iv.end());
        }
        const auto counter = f.store.getChangeCounter();
        EXPECT_TRUE (f.roll.keyPressed (c.key));
        EXPECT_EQ (f.promptDone != nullptr, c.prompted.isNotEmpty());
        if (c.prompted.isNotEmpty())
        {
            EXPECT_EQ (f.promptTitle, "Chord Name");
            EXPECT_EQ (f.promptInitial, c.prompted);
        }
        EXPECT_EQ (f.roll.chordEditorOpen, c.openAfter);
        const auto& chords = vt::roll::CustomChordBook::shared().chords();
        EXPECT_EQ (chords.empty() ? juce::String() : chords.front().name, c.storedName);
        if (c.key == enter && ! c.openAfter)
            EXPECT_EQ (chords.front().intervals, (std::vector<int> { 0, 4, 7 })) << "Return stored the edited chord";
        EXPECT_EQ (f.store.getChangeCounter(), counter);
        EXPECT_EQ (f.roll.currentTool, RollTool::stamp);
    }
}

// The name a typed key starts is the one OK gives the editor; Save then stores it. With the
// editor hidden (another tool, or the Patterns page) the keys are the roll's again.
TEST (PanelTextRowKeys, ATypedNameIsSavedAndAHiddenEditorLeavesTheKeysAlone)
{
    NamingFixture f;
    f.roll.openCustomChordEditor (-1);
    f.roll.chordEditorIntervals = { 0, 3, 7 };
    ASSERT_TRUE (f.roll.keyPressed (typed ('m')));
    f.answer ("mychord");
    EXPECT_EQ (f.roll.chordEditorName, "mychord");
    ASSERT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (f.roll.chordEditorOpen);
    ASSERT_EQ (vt::roll::CustomChordBook::shared().chords().size(), 1u);
    EXPECT_EQ (vt::roll::CustomChordBook::shared().chords()[0].name, "mychord");

    f.roll.openCustomChordEditor (-1);
    f.roll.stampMode = 1;
    EXPECT_TRUE (f.roll.keyPressed (typed ('h')));
    EXPECT_EQ (f.roll.currentTool, RollTool::select) << "on the Patterns page the editor is not shown";
    EXPECT_TRUE (f.roll.keyPressed (typed ('s')));
    EXPECT_EQ (f.roll.currentTool, RollTool::stamp) << "with another tool the editor is not shown";
    EXPECT_EQ (f.promptDone, nullptr);
    EXPECT_TRUE (f.roll.chordEditorOpen) << "hidden, it keeps its edits";
}
} // namespace name_row_keys
