#pragma once
#include "services/UpdateCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The thin bar under the editor's header that offers a newer version. Hidden until the
    process-wide update result says an update is available; a click anywhere opens the
    download page. */
class UpdateBanner : public juce::Component
{
public:
    explicit UpdateBanner (UpdateCheckResult& = UpdateCheckResult::getInstance());

    /** Shows the banner when it is hidden and an update is available; true when it changed
        (the owner then lays itself out again). Called by the editor's timer. */
    bool showIfUpdateAvailable();

    /** Opens a page; by default in the user's web browser (tests replace it). */
    std::function<void (const juce::String& url)> openPage;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    UpdateCheckResult& result;
    JUCE_DECLARE_NON_COPYABLE (UpdateBanner)
};
