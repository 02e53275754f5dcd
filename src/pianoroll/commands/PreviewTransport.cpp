// Space and the Play button: the sketch's own playback, with a count-in before a take.
#include "core/VeltrancioAudioProcessor.h"
#include "services/GlobalSettings.h"
#include "pianoroll/PianoRollEditor.h"

#include <algorithm>

namespace
{
constexpr int countInClicks = 4;
}

double PianoRollEditor::previewStartBeat() const
{
    double start = timeRangeOn && timeRangeEnd > timeRangeStart ? timeRangeStart : playStartBeat;
    // Following the playhead keeps a little lead-in in view: start that much earlier.
    const double offset = GlobalSettings::getInstance().getFollowOffset();
    if (followMode != 0 && offset > 0.0)
        start = std::max (0.0, start - offset);
    return start;
}

bool PianoRollEditor::isOutputSwitchedOff() const noexcept
{
    return outputEnabledFlag != nullptr && ! outputEnabledFlag->load();
}

bool PianoRollEditor::isLocalPlaybackRunning() const noexcept
{
    return processor != nullptr && processor->localPlayActive.load();
}

bool PianoRollEditor::wantsCountIn() const noexcept
{
    return currentTool == Tool::perform || (processor != nullptr && processor->recordingState.armed.load());
}

void PianoRollEditor::cancelCountIn()
{
    countInActive = false;
    countInBeatsLeft = 0;
    countInForwardSpace = false;
    repaint();
}

void PianoRollEditor::togglePreviewPlayback()
{
    wakeTimer();
    if (isOutputSwitchedOff())
    {
        showOutputDisabledHint();
        return;
    }
    if (isLocalPlaybackRunning())
    {
        if (onTransportRequest)
            onTransportRequest (0.0);
        return;
    }
    if (countInActive)
    {
        cancelCountIn();
        return;
    }
    if (processor != nullptr && processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone && ! processor->audioPrepared.load())
    {
        // No device calls the processor: a start would wait silently, and start by surprise
        // when a device is chosen later.
        showNoAudioDeviceHint();
        return;
    }
    const double start = previewStartBeat();
    if (wantsCountIn())
        startCountIn (countInClicks, start, false);
    else if (onTransportRequest)
        onTransportRequest (start);
}

bool PianoRollEditor::handleSpaceKey()
{
    // Stopping, cancelling and the switched-off output are the same as the Play button's.
    if (isOutputSwitchedOff() || isLocalPlaybackRunning() || countInActive)
    {
        togglePreviewPlayback();
        return true;
    }
    const bool hostPlays = hostPlayingFlag != nullptr && hostPlayingFlag->load();
    // Trigger playback runs beside the host's transport; automatic playback would fight it.
    const bool hostBlocks = hostPlays && playbackMode != 1;
    // Where no host can be reached, Space plays the sketch itself.
    const bool toHost = spaceBarDAW && canReachHostTransport();
    if (wantsCountIn())
    {
        if (! toHost && hostBlocks)
            showPauseDawHint();
        else
            startCountIn (countInClicks, previewStartBeat(), toHost);
        return true;
    }
    if (toHost)
        requestHostTransport (HostTransportRequest::togglePlay);
    else if (! hostBlocks)
        togglePreviewPlayback();
    else
        showPauseDawHint();
    return true;
}
