/*
 * Carries out the editor's requests for dialogs, menus, file choosers and folders with JUCE
 * windows and the program's own services. The dialogs and menus return at once and hand their
 * result to a callback later. Simple requests are built on general ones: confirm goes through
 * showTwoButtonAlert and showMenu through showPopupMenu. The file choosers are the only state kept
 * between calls.
 */
#include "editor/EditorEnvironment.h"
#include "editor/FileChoosers.h"
#include "services/GlobalSettings.h"
#include "services/PopupClosing.h"
#include "services/TextPromptWindow.h"
#include "platform/SpecialFolders.h"
#include "pianoroll/view/CardRoom.h"

namespace
{
juce::MessageBoxIconType iconFor (FileCommandUi::AlertIcon icon)
{
    return icon == FileCommandUi::AlertIcon::warning ? juce::MessageBoxIconType::WarningIcon
                                                     : juce::MessageBoxIconType::InfoIcon;
}

/** An alert window that owns its custom component and stands over a part of the window that
    asked for it: centred on that part and kept inside it where it fits, and placed again
    whenever that part moves or changes size (the window shrank under it). */
class ContentAlertWindow final : public juce::AlertWindow,
                                 private juce::ComponentListener
{
public:
    ContentAlertWindow (const juce::String& title, std::unique_ptr<juce::Component> c, juce::Component* over)
        : juce::AlertWindow (title, {}, juce::MessageBoxIconType::NoIcon), content (std::move (c)), area (over)
    {
        // AlertWindow does not take ownership of a custom component, which is why the window holds
        // it in its own pointer.
        addCustomComponent (content.get());
        if (over != nullptr)
            over->addComponentListener (this);
    }
    ~ContentAlertWindow() override
    {
        if (area != nullptr)
            area->removeComponentListener (this);
        // Members are destroyed before the AlertWindow base, so the content is detached here while
        // both still exist.
        removeChildComponent (content.get());
    }

    // Works in screen coordinates and does nothing once the area is deleted or has no native
    // window. For an area of 800 by 600 at (100, 100) the centre is (500, 400), so a window of 300
    // by 200 goes to (350, 300).
    void placeOverArea()
    {
        if (area == nullptr || area->getPeer() == nullptr)
            return;
        const auto target = area->getScreenBounds();
        setBounds (vt::roll::keepInRoom (getBounds().withCentre (target.getCentre()), target));
    }

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override { placeOverArea(); }

    std::unique_ptr<juce::Component> content;
    // Becomes null if the area is deleted first, so neither the destructor nor placeOverArea
    // touches a dead component.
    juce::Component::SafePointer<juce::Component> area;
};

class JuceEditorEnvironment final : public EditorEnvironment
{
public:
    // Open and save choosers have separate slots, so starting one kind leaves the other alone. The
    // slot keeps the chooser alive after this method has returned.
    void chooseFile (const ChooserRequest& r, std::function<void (const juce::File&)> done) override
    {
        // A new chooser replaces (and so destroys) the one of its kind held before.
        auto& slot = r.save ? saveChooser : fileChooser;
        slot = makeFileChooser (r);
        slot->launch (std::move (done));
    }

    // Nothing is kept here, so this neither replaces a chooser in a slot nor is replaced by one.
    void chooseFileUnslotted (const ChooserRequest& r, std::function<void (const juce::File&)> done) override
    {
        vt::platform::launchFileChooser (chooserSpec (r), std::move (done));
    }

    void showAlert (AlertIcon icon, const juce::String& title, const juce::String& message) override
    {
        // keyboardReturnsOnClose is called before the alert opens, and the function it gives back
        // runs when the alert closes. The alert's result is ignored.
        juce::AlertWindow::showMessageBoxAsync (iconFor (icon), title, message, {}, nullptr,
                                                juce::ModalCallbackFunction::create ([back = vt::ui::keyboardReturnsOnClose()] (int) { back(); }));
    }

    void confirm (const juce::String& title, const juce::String& message, const juce::String& yesText,
                  const juce::String& noText, std::function<void (bool)> done) override
    {
        // Only a result of 1, the first button, counts as yes; 0 and everything else is passed on
        // as false.
        showTwoButtonAlert ({ AlertIcon::info, title, message, yesText, noText }, nullptr,
                            [done = std::move (done)] (int result) { done (result == 1); });
    }

    void showMenu (const std::vector<MenuItem>& items, std::function<void (int)> done) override
    {
        juce::PopupMenu menu;
        for (const auto& item : items)
        {
            // The header test comes first, so a header may have id 0. Otherwise id 0 with an empty
            // text makes a separator. Items that can be chosen need another id, because JUCE
            // reports 0 when a menu is dismissed without a choice.
            if (item.isSectionHeader)
                menu.addSectionHeader (item.text);
            else if (item.id == 0 && item.text.isEmpty())
                menu.addSeparator();
            else
                menu.addItem (item.id, item.text, true, item.ticked);
        }
        showPopupMenu (menu, nullptr, std::move (done));
    }

    // The function runs later from the message queue, even when the caller is already on the
    // message thread.
    void postToMessageThread (std::function<void()> fn) override { juce::MessageManager::callAsync (std::move (fn)); }
    juce::File getLastBrowseDirectory() override { return GlobalSettings::getInstance().getLastBrowseDirectory(); }
    void setLastBrowseDirectory (const juce::File& f) override { GlobalSettings::getInstance().setLastBrowseDirectory (f); }

    // Opens at the target component, or at the mouse when the target is null. done is called
    // without a check, also for a dismissed menu, so it must not be empty.
    void showPopupMenu (const juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> done) override
    {
        auto options = juce::PopupMenu::Options();
        options = target != nullptr ? options.withTargetComponent (target) : options.withMousePosition();
        vt::ui::showMenuRepaintingBehind (menu, options, [done = std::move (done)] (int id) { done (id); });
    }

    void showTwoButtonAlert (const TwoButtonAlert& a, juce::Component* associated, std::function<void (int)> done) override
    {
        auto options = juce::MessageBoxOptions()
                           .withIconType (iconFor (a.icon))
                           .withTitle (a.title)
                           .withMessage (a.message)
                           .withButton (a.button1)
                           .withButton (a.button2)
                           .withAssociatedComponent (associated);
        // done runs before the keyboard is handed back, so it acts while the focus is not yet
        // restored. It must not be empty.
        juce::AlertWindow::showAsync (options, [done = std::move (done), back = vt::ui::keyboardReturnsOnClose (associated)] (int result) {
            done (result);
            back();
        });
    }

    void promptForText (const TextPrompt& p, juce::Component* associated,
                        std::function<void (int, const juce::String&)> done) override
    {
        TextPromptSpec spec;
        spec.title = p.title;
        spec.message = p.message;
        spec.fieldName = p.fieldName;
        spec.fieldLabel = p.fieldLabel;
        spec.initial = p.initialText;
        spec.returnAndEscapeKeys = p.returnAndEscapeKeys;
        showTextPromptWindow (spec, associated, std::move (done));
    }

    // Takes ownership of the content and returns while the window is still open. The first button
    // gives 1 and the second 0; done may be empty here. With a null area the window stays where
    // JUCE puts it.
    void showContentWindow (const juce::String& title, std::unique_ptr<juce::Component> content, const juce::String& button1,
                            const juce::String& button2, juce::Component* over, std::function<void (int)> done) override
    {
        auto* window = new ContentAlertWindow (title, std::move (content), over);
        window->addButton (button1, 1);
        window->addButton (button2, 0);
        // Placed after the buttons, because adding them makes the alert window work out its size
        // again.
        window->placeOverArea();
        // The framework deletes the window (and its content) after this callback has run.
        window->enterModalState (true, juce::ModalCallbackFunction::create ([done = std::move (done)] (int result) {
                                     if (done)
                                         done (result);
                                 }),
                                 true);
        vt::ui::keyboardGoesToWhenShown (*window);
    }

    juce::File musicFolder() override { return juce::File::getSpecialLocation (juce::File::userMusicDirectory); }
    juce::File desktopFolder() override { return vt::platform::desktopFolder(); }

private:
    // At most one chooser of each kind is held; those still here are destroyed with the
    // environment.
    std::unique_ptr<vt::platform::FileChooserWindow> fileChooser, saveChooser;
};
} // namespace

// The only way to get this environment from outside, as its class is local to the file. The caller
// owns the result.
std::unique_ptr<EditorEnvironment> makeJuceEditorEnvironment()
{
    return std::make_unique<JuceEditorEnvironment>();
}
