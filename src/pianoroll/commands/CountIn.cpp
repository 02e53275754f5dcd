#include "pianoroll/PianoRollEditor.h"

#include <algorithm>

void PianoRollEditor::startCountIn (int beats, double startBeat, bool forwardSpace)
{
    // The first click sounds at once; the rest follow a beat apart, then playback starts.
    previewOutbox.requestClick();
    countInActive = true;
    countInBeatsLeft = std::max (0, beats - 1);
    countInStartBeat = startBeat;
    countInForwardSpace = forwardSpace;
    countInIntervalMs = 60000.0 / currentTempo();
    countInNextMs = environment->nowMs() + static_cast<std::int64_t> (countInIntervalMs);
    wakeTimer();
    repaint();
}

void PianoRollEditor::serveCountIn()
{
    if (! countInActive || (processor == nullptr && previewOutbox.getSink() == nullptr))
        return;
    const auto now = environment->nowMs();
    if (now < countInNextMs)
        return;

    if (countInBeatsLeft >= 1)
    {
        previewOutbox.requestClick();
        --countInBeatsLeft;
        countInNextMs = now + static_cast<std::int64_t> (countInIntervalMs);
    }
    else
    {
        countInActive = false;
        const bool toHost = countInForwardSpace;
        countInForwardSpace = false;
        // A host that went away meanwhile: the sketch plays itself, as Space would.
        if ((! toHost || ! requestHostTransport (HostTransportRequest::start)) && onTransportRequest)
        {
            // Keys held since the count-in (or before it) begin with the take, where it starts,
            // not where the stopped playhead stood when they went down.
            for (auto& [code, start] : keyboardHeldStarts)
                start = countInStartBeat;
            onTransportRequest (countInStartBeat);
        }
    }
    repaint();
}
