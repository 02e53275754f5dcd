#include "OpenEditor.h"
#include "support/TempFolder.h"
#include "editor/EditorMenus.h"
#include "services/ShortcutRegistry.h"
#include "support/SharedSettingsGuards.h"
#include "support/KeyText.h"

#include <gtest/gtest.h>

using namespace vt::editor;
using vt::test::findItem;
using vt::test::OpenEditor;

namespace
{
/** The key a label shows at its end: "Undo        Ctrl+Z", "Undo (Ctrl+Z)", "Visualizer  (O)". */
juce::String keyInLabel (const juce::String& label)
{
    if (label.endsWithChar (')'))
        return label.fromLastOccurrenceOf ("(", false, false).dropLastCharacters (1).trim();
    return label.fromLastOccurrenceOf ("  ", false, false).trim();
}

using vt::test::keyFromText;
} // namespace

// The keys the File menu and the header's undo and redo buttons show run what the items and
// buttons run: Ctrl+Z, File > Undo and the undo button each take back one step of one history.
TEST (AdvertisedKeys, FileMenuAndHeaderKeysRunTheirItems)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedShortcuts restore;
    ShortcutRegistry::getInstance().resetToDefaults();
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& store = p.sketchStore;
    auto& roll = w.roll();

    w.e().showFileMenu();
    const auto undoKey = keyInLabel (findItem (w.env->shownItems(), FileMenuId::undo)->text);
    const auto redoKey = keyInLabel (findItem (w.env->shownItems(), FileMenuId::redo)->text);
    w.env->pickMenu (0);
    EXPECT_EQ (undoKey, "Ctrl+Z");
    EXPECT_EQ (redoKey, "Ctrl+Y");
    EXPECT_EQ (keyInLabel (w.e().undoButton.getTooltip()), undoKey) << "the button's tooltip shows the menu's key";
    EXPECT_EQ (keyInLabel (w.e().redoButton.getTooltip()), redoKey);

    for (int i = 0; i < 3; ++i)
    {
        store.pushUndoSnapshot();
        store.addNote (60 + i, i, 1.0);
    }
    roll.syncFromStore();
    const auto fileMenu = [&w] (int id) {
        w.e().showFileMenu();
        w.env->pickMenu (id);
    };
    EXPECT_TRUE (roll.keyPressed (keyFromText (undoKey)));
    EXPECT_EQ (store.getNumNotes(), 2u) << undoKey;
    fileMenu (FileMenuId::undo);
    EXPECT_EQ (store.getNumNotes(), 1u) << "File > Undo";
    w.e().undoButton.onClick();
    EXPECT_EQ (store.getNumNotes(), 0u) << "the undo button";

    EXPECT_TRUE (roll.keyPressed (keyFromText (redoKey)));
    EXPECT_EQ (store.getNumNotes(), 1u) << redoKey;
    fileMenu (FileMenuId::redo);
    EXPECT_EQ (store.getNumNotes(), 2u) << "File > Redo";
    w.e().redoButton.onClick();
    EXPECT_EQ (store.getNumNotes(), 3u) << "the redo button";

    // "Visualizer  (O)": the key toggles what the item shows ticked; a rebound key moves the label.
    ShortcutRegistry::getInstance().setKey (ShortcutAction::toggleOscilloscope, 'y');
    w.e().showFileMenu();
    const auto visualizerKey = keyInLabel (findItem (w.env->shownItems(), FileMenuId::visualizer)->text);
    w.env->pickMenu (0);
    EXPECT_EQ (visualizerKey, "Y");
    ASSERT_FALSE (roll.isVisualizerShown());
    EXPECT_TRUE (roll.keyPressed (keyFromText (visualizerKey)));
    EXPECT_TRUE (roll.isVisualizerShown());
    EXPECT_FALSE (roll.keyPressed (keyFromText ("O"))) << "the old key runs nothing";
    EXPECT_TRUE (roll.isVisualizerShown());
}
