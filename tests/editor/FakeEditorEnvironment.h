/*
 * Replaces the editor's dialogs, menus and windows in tests, so that nothing appears on screen and
 * no test waits for a user. Each kind of request leaves its callback in a slot, most of them with
 * a record of what was asked, and the test later runs the callback through the matching answer
 * method. A slot holds one callback, so a second request of the same kind replaces the first
 * one's. Free helpers turn a popup menu into plain items that a test can search.
 */
#pragma once
#include "editor/EditorEnvironment.h"

#include <memory>
#include <vector>

namespace vt::test
{
/** One item of a popup menu as shown. */
struct ShownMenuItem
{
    int id = 0;
    juce::String text;
    bool enabled = true, ticked = false, separator = false, header = false;
};

inline std::vector<ShownMenuItem> menuItems (const juce::PopupMenu& menu)
{
    std::vector<ShownMenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back ({ i.itemID, i.text, i.isEnabled, i.isTicked, i.isSeparator, i.isSectionHeader });
    }
    return items;
}

// Separators and headers are passed over, so an id they happen to share is not mistaken for a
// choice. The result points into the given vector, which must outlive it; a missing id gives
// nullptr.
inline const ShownMenuItem* findItem (const std::vector<ShownMenuItem>& items, int id)
{
    for (const auto& i : items)
        if (i.id == id && ! i.separator && ! i.header)
            return &i;
    return nullptr;
}

/** Records what the window asks and keeps each answer callback for the test to call. */
class FakeEditorEnvironment final : public EditorEnvironment
{
public:
    // What was asked, last first in each list's back.
    std::vector<ChooserRequest> choosers;
    // Runs parallel to choosers: entry i tells whether request i came through chooseFile (true) or
    // chooseFileUnslotted (false).
    std::vector<bool> chooserSlotted;
    std::vector<TwoButtonAlert> alerts;
    std::vector<std::pair<juce::String, juce::String>> plainAlerts;
    std::vector<TextPrompt> prompts;
    std::vector<juce::Component*> menuTargets;
    juce::PopupMenu lastMenu;
    int menusShown = 0;

    std::function<void (const juce::File&)> chooserDone;
    // menuDone serves both showMenu and showPopupMenu, so the later of two menus is the one
    // pickMenu answers.
    std::function<void (int)> alertDone, menuDone;
    std::function<void (int, const juce::String&)> promptDone;
    juce::File lastBrowse;
    juce::File music, desktop;
    juce::String windowTitle;
    juce::StringArray windowButtons;
    std::unique_ptr<juce::Component> windowContent;
    std::function<void (int)> windowDone;
    juce::Component* windowOver = nullptr;

    void chooseFile (const ChooserRequest& r, std::function<void (const juce::File&)> done) override
    {
        choosers.push_back (r);
        chooserSlotted.push_back (true);
        chooserDone = std::move (done);
    }
    void chooseFileUnslotted (const ChooserRequest& r, std::function<void (const juce::File&)> done) override
    {
        choosers.push_back (r);
        chooserSlotted.push_back (false);
        chooserDone = std::move (done);
    }
    void showAlert (AlertIcon, const juce::String& title, const juce::String& message) override
    {
        plainAlerts.emplace_back (title, message);
    }
    void confirm (const juce::String& title, const juce::String& message, const juce::String& yes, const juce::String& no,
                  std::function<void (bool)> done) override
    {
        // Goes through the two-button alert, so a confirm is also listed in alerts and answered
        // with answerAlert: 1 passes true, any other number false.
        showTwoButtonAlert ({ AlertIcon::info, title, message, yes, no }, nullptr, [done = std::move (done)] (int r) { done (r == 1); });
    }
    // Keeps only the callback; lastMenu and menusShown change for popup menus alone.
    void showMenu (const std::vector<MenuItem>&, std::function<void (int)> done) override { menuDone = std::move (done); }
    // Runs the function at once, so its effects are visible to the test without a message loop.
    void postToMessageThread (std::function<void()> fn) override { fn(); }
    juce::File getLastBrowseDirectory() override { return lastBrowse; }
    // Stores a folder as it is and anything else as its parent, so choosing out/take1.wav leaves
    // out, even if the file does not exist yet.
    void setLastBrowseDirectory (const juce::File& f) override { lastBrowse = f.isDirectory() ? f : f.getParentDirectory(); }

    void showPopupMenu (const juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> done) override
    {
        lastMenu = menu;
        menuTargets.push_back (target);
        ++menusShown;
        menuDone = std::move (done);
    }
    void showTwoButtonAlert (const TwoButtonAlert& a, juce::Component*, std::function<void (int)> done) override
    {
        alerts.push_back (a);
        alertDone = std::move (done);
    }
    void promptForText (const TextPrompt& p, juce::Component*, std::function<void (int, const juce::String&)> done) override
    {
        prompts.push_back (p);
        promptDone = std::move (done);
    }
    void showContentWindow (const juce::String& title, std::unique_ptr<juce::Component> content, const juce::String& b1,
                            const juce::String& b2, juce::Component* over, std::function<void (int)> done) override
    {
        windowOver = over;
        windowTitle = title;
        windowButtons = { b1, b2 };
        // Takes ownership, which destroys the content of an earlier window; pointers to that
        // content end here.
        windowContent = std::move (content);
        windowDone = std::move (done);
    }
    /** Dismisses the content window with a result: the content goes first, as the window's does. */
    void answerWindow (int r)
    {
        windowContent.reset();
        // The slot is emptied before the callback runs, so a new window opened by the callback
        // keeps its own. With nothing pending the empty std::function throws, and the test fails.
        std::exchange (windowDone, nullptr) (r);
    }
    juce::File musicFolder() override { return music; }
    juce::File desktopFolder() override { return desktop; }

    // Answers (each callback runs once).
    void pickMenu (int id) { std::exchange (menuDone, nullptr) (id); }
    void answerAlert (int r) { std::exchange (alertDone, nullptr) (r); }
    void answerPrompt (int r, const juce::String& text) { std::exchange (promptDone, nullptr) (r, text); }
    void choose (const juce::File& f) { std::exchange (chooserDone, nullptr) (f); }
    std::vector<ShownMenuItem> shownItems() const { return menuItems (lastMenu); }
};
} // namespace vt::test
