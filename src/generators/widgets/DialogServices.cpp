#include "generators/widgets/DialogServices.h"

DialogServices DialogServices::native (std::shared_ptr<std::unique_ptr<juce::FileChooser>> holder)
{
    DialogServices s;
    std::weak_ptr<std::unique_ptr<juce::FileChooser>> weakHolder = holder;
    s.chooseFile = [weakHolder] (const FileDialogRequest& r, std::function<void (const juce::File&)> done) {
        auto h = weakHolder.lock();
        if (! h)
            return;
        *h = std::make_unique<juce::FileChooser> (r.title, r.startIn, r.pattern, true);
        const int flags = r.save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                       | juce::FileBrowserComponent::warnAboutOverwriting
                                 : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        (*h)->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& fc) { done (fc.getResult()); });
    };
    s.warn = [] (const juce::String& title, const juce::String& message) {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    };
    s.confirm = [] (const juce::String& title, const juce::String& message, std::function<void (bool)> done) {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, {}, {}, nullptr,
                                            juce::ModalCallbackFunction::create ([done = std::move (done)] (int r) {
                                                done (r != 0);
                                            }));
    };
    return s;
}

void DialogServices::fillInNative (std::shared_ptr<std::unique_ptr<juce::FileChooser>> chooserHolder)
{
    const auto nativeServices = native (std::move (chooserHolder));
    if (! chooseFile)
        chooseFile = nativeServices.chooseFile;
    if (! warn)
        warn = nativeServices.warn;
    if (! confirm)
        confirm = nativeServices.confirm;
}
