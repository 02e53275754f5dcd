// The window's hand-over of the settings the saved state keeps.
#include "core/VeltrancioAudioProcessor.h"

void VeltrancioAudioProcessor::keepRollSettings (const RollViewState& view, const RollDisplayOptions& display,
                                                 double newLoopEndBeat, bool newLoopEndManual)
{
    const bool changed = ! vt::rollview::sameSavedView (view, rollView) || ! vt::rollview::sameSavedOptions (display, rollDisplay)
                         || newLoopEndBeat != loopEndBeat || newLoopEndManual != loopEndManual;
    // The whole records: what the state does not save lives on while the instance does.
    rollView = view;
    rollDisplay = display;
    loopEndBeat = newLoopEndBeat;
    loopEndManual = newLoopEndManual;
    if (changed)
        keptSettingChanged();
}

void VeltrancioAudioProcessor::keptSettingChanged() noexcept
{
    keptSettingsRevision.fetch_add (1);
    // The host hears of it at once, without waiting for the settings' next fingerprint.
    noteSavedStateChanged();
}
