/*
 * Drives the File menu through a real desktop window: one pass dismisses it with Escape, the next
 * picks an item and cancels the alert that follows. The single note added at the start is the
 * witness, since both passes must leave it in the store. Menus and alerts appear and vanish
 * asynchronously, so each step pumps messages until the window is found or gone.
 */
#include "NetworkTestSupport.h"
#include "support/DesktopWindows.h"
#include "support/SharedSettingsGuards.h"
#include "support/TempFolder.h"
#include "core/VeltrancioAudioProcessor.h"
#include "services/GlobalSettings.h"
#include "editor/VeltrancioAudioProcessorEditor.h"

#include <gtest/gtest.h>

using vt::test::findDesktopWindow;

// The framework's own popup menu and alert window, driven by keys as a user would.
TEST (RealMenus, FileMenuOpensPicksAnItemAndCloses)
{
    VT_SKIP_WITHOUT_DESKTOP()
    const vt::test::TempFolder temp;
    // Declared before the setting is changed and before the processor and editor, so it is
    // destroyed after both.
    const vt::test::ScopedGlobalSettings keepSettings;
    GlobalSettings::getInstance().showModeOnboarding = false;
    VeltrancioAudioProcessor p;
    p.sketchStore.addNote (60, 0.0, 1.0);
    std::unique_ptr<VeltrancioAudioProcessorEditor> editor (static_cast<VeltrancioAudioProcessorEditor*> (p.createEditor()));
    ASSERT_TRUE (vt::test::showOnDesktop (*editor));

    // Escape dismisses: nothing changes.
    editor->showFileMenu();
    juce::Component* menu = nullptr;
    ASSERT_TRUE (vt::test::pumpUntil ([&] { return (menu = findDesktopWindow (editor.get())) != nullptr; }));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Looks the window up afresh, because the old menu pointer may dangle once the menu has
    // closed.
    ASSERT_TRUE (vt::test::pumpUntil ([&] { return findDesktopWindow (editor.get()) == nullptr; }));
    EXPECT_EQ (p.sketchStore.getNumNotes(), 1u);

    // The first item is New Workspace: its confirmation opens, and Cancel keeps the notes.
    editor->showFileMenu();
    ASSERT_TRUE (vt::test::pumpUntil ([&] { return (menu = findDesktopWindow (editor.get())) != nullptr; }));
    // Nothing is highlighted yet, so one Down lands on the first item.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE (vt::test::pumpUntil ([&] { return (alert = findDesktopWindow<juce::AlertWindow> (editor.get())) != nullptr; }));
    EXPECT_EQ (alert->getName(), "New Workspace");
    alert->exitModalState (0);
    ASSERT_TRUE (vt::test::pumpUntil ([&] { return findDesktopWindow<juce::AlertWindow> (editor.get()) == nullptr; }));
    EXPECT_EQ (p.sketchStore.getNumNotes(), 1u);

    // The processor must forget its active editor before the editor is destroyed.
    p.editorBeingDeleted (editor.get());
    editor.reset();
    EXPECT_TRUE (vt::test::flushMessages());
}
