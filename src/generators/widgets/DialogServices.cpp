/*
 * Supplies a dialog's file chooser, warning and confirmation through replaceable functions. native
 * builds the full set on the platform's windows, and fillInNative takes from it only what is still
 * empty, so services set beforehand stay. Answers arrive later through the done callbacks, not as
 * return values.
 */
#include "generators/widgets/DialogServices.h"

DialogServices DialogServices::native (ChooserHolder holder)
{
    DialogServices s;
    // A weak reference, so the service does not keep the holder alive. Once its owners have let it
    // go, chooseFile returns without calling done.
    std::weak_ptr<std::unique_ptr<vt::platform::FileChooserWindow>> weakHolder = holder;
    s.chooseFile = [weakHolder] (const FileDialogRequest& r, std::function<void (const juce::File&)> done) {
        auto h = weakHolder.lock();
        if (! h)
            return;
        // Only saving asks before overwriting. The new window then replaces the one in the holder,
        // which keeps it alive after this function returns.
        const int flags = r.save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                       | juce::FileBrowserComponent::warnAboutOverwriting
                                 : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        *h = std::make_unique<vt::platform::FileChooserWindow> (vt::platform::ChooserSpec { r.title, r.startIn, r.pattern, flags, true });
        (*h)->launch (std::move (done));
    };
    s.warn = [] (const juce::String& title, const juce::String& message) {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    };
    s.confirm = [] (const juce::String& title, const juce::String& message, std::function<void (bool)> done) {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, {}, {}, nullptr,
                                            juce::ModalCallbackFunction::create ([done = std::move (done)] (int r) {
                                                // Cancel reports 0, so any other result counts as
                                                // agreement.
                                                done (r != 0);
                                            }));
    };
    return s;
}

void DialogServices::fillInNative (ChooserHolder chooserHolder)
{
    const auto nativeServices = native (std::move (chooserHolder));
    if (! chooseFile)
        chooseFile = nativeServices.chooseFile;
    if (! warn)
        warn = nativeServices.warn;
    if (! confirm)
        confirm = nativeServices.confirm;
}
