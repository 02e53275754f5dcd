#include "pianoroll/PianoRollEditor.h"

void PianoRollEditor::startCountIn (int beats, double startBeat, bool forwardSpace)
{
    countInActive = true;
    countInBeatsLeft = beats;
    countInStartBeat = startBeat;
    countInForwardSpace = forwardSpace;
    countInIntervalMs = 60000.0 / currentTempo();
    countInNextMs = environment->nowMs();
    wakeTimer();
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
        if (countInForwardSpace)
        {
            countInForwardSpace = false;
            environment->forwardSpaceToHost (*this);
        }
        else if (onPlaybackToggle)
            onPlaybackToggle (countInStartBeat);
    }
    repaint();
}
