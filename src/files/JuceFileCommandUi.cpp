/*
 * Carries out the file commands' dialogs with JUCE's asynchronous windows. Each call returns at
 * once, and the answer comes later through the callback that was moved into JUCE's own. File
 * choosers are kept in slots between the two moments, and the browse folder comes either from a
 * provider and store pair or from a member of this object.
 */
#include "files/FileCommandUi.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A juce::FileChooser must outlive its asynchronous dialog, so it is kept here. With separate
// slots, opening a file does not destroy a pending save chooser.
struct JuceFileCommandUi::Slots
{
    std::unique_ptr<juce::FileChooser> openChooser;
    std::unique_ptr<juce::FileChooser> saveChooser;
};

JuceFileCommandUi::JuceFileCommandUi() : slots (std::make_unique<Slots>()) {}
// Defaulted here, where Slots is complete, because unique_ptr needs the full type to delete it.
JuceFileCommandUi::~JuceFileCommandUi() = default;

void JuceFileCommandUi::chooseFile (const ChooserRequest& request, std::function<void (const juce::File&)> done)
{
    auto& slot = request.save ? slots->saveChooser : slots->openChooser;
    // A new chooser replaces (and so destroys) the one in its slot.
    slot = std::make_unique<juce::FileChooser> (request.title, request.startFolder, request.patterns, true);
    int flags = juce::FileBrowserComponent::canSelectFiles;
    flags |= request.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode;
    if (request.warnAboutOverwriting)
        flags |= juce::FileBrowserComponent::warnAboutOverwriting;
    slot->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& chooser) {
        done (chooser.getResult());
    });
}

void JuceFileCommandUi::showAlert (AlertIcon icon, const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (icon == AlertIcon::warning ? juce::MessageBoxIconType::WarningIcon
                                                                       : juce::MessageBoxIconType::InfoIcon,
                                            title, message);
}

void JuceFileCommandUi::confirm (const juce::String& title, const juce::String& message, const juce::String& yesText,
                                 const juce::String& noText, std::function<void (bool)> done)
{
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, yesText, noText,
                                        nullptr,
                                        juce::ModalCallbackFunction::create ([done = std::move (done)] (int result) {
                                            // The first button gives 1; the second gives 0, which
                                            // becomes false.
                                            done (result != 0);
                                        }));
}

void JuceFileCommandUi::showMenu (const std::vector<MenuItem>& items, std::function<void (int)> done)
{
    juce::PopupMenu menu;
    for (const auto& item : items)
    {
        // A default MenuItem becomes a separator. Selectable items need a non-zero id, as 0 is
        // also the result of dismissing the menu.
        if (item.isSectionHeader)
            menu.addSectionHeader (item.text);
        else if (item.id == 0 && item.text.isEmpty())
            menu.addSeparator();
        else
            menu.addItem (item.id, item.text, true, item.ticked);
    }
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [done = std::move (done)] (int result) {
        done (result);
    });
}

void JuceFileCommandUi::postToMessageThread (std::function<void()> fn)
{
    juce::MessageManager::callAsync (std::move (fn));
}

juce::File JuceFileCommandUi::getLastBrowseDirectory()
{
    // The provider wins outright. Otherwise the remembered folder is used while it still exists,
    // and the documents folder before a first choice.
    if (lastBrowseFolderProvider)
        return lastBrowseFolderProvider();
    if (lastFolder.isDirectory())
        return lastFolder;
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void JuceFileCommandUi::setLastBrowseDirectory (const juce::File& folderOrFile)
{
    // A path that is not an existing folder yields its parent, so a file still to be saved works
    // too. With a store set, lastFolder is not updated, so a provider must be set with it for the
    // getter to see the choice.
    const auto folder = folderOrFile.isDirectory() ? folderOrFile : folderOrFile.getParentDirectory();
    if (lastBrowseFolderStore)
        lastBrowseFolderStore (folder);
    else
        lastFolder = folder;
}
