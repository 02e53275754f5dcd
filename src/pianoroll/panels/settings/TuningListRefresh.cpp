/*
 * Wraps the file chooser and the confirmation so that each answer is handled first and the roll's
 * tuning list is rebuilt and repainted afterwards.
 */
#include "pianoroll/panels/settings/TuningListRefresh.h"

#include "pianoroll/PianoRollEditor.h"

namespace vt::roll
{
DialogServices refreshingTuningList (PianoRollEditor& roll, DialogServices inner)
{
    // The native file chooser lives in this holder, kept by the services that use it.
    auto holder = std::make_shared<std::unique_ptr<vt::platform::FileChooserWindow>>();
    inner.fillInNative (holder);
    // An answer can come after the editor has been destroyed; the refresh then does nothing.
    const juce::Component::SafePointer<PianoRollEditor> safe (&roll);
    const auto refresh = [safe] {
        if (safe != nullptr)
        {
            safe->rebuildTuningList();
            safe->repaint();
        }
    };
    DialogServices s = inner;
    s.chooseFile = [holder, choose = inner.chooseFile, refresh] (const FileDialogRequest& r, std::function<void (const juce::File&)> done) {
        choose (r, [done = std::move (done), refresh] (const juce::File& f) {
            // The caller's handler must run first, or the list would be read before its change to
            // the files.
            done (f);
            refresh();
        });
    };
    s.confirm = [ask = inner.confirm, refresh] (const juce::String& title, const juce::String& message, std::function<void (bool)> done) {
        ask (title, message, [done = std::move (done), refresh] (bool ok) {
            // A refusal refreshes as well, which costs one more read of the list.
            done (ok);
            refresh();
        });
    };
    return s;
}
} // namespace vt::roll
