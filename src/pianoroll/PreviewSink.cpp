/*
 * Messages go straight to the sink until it refuses a release; from then on the backlog must drain
 * before anything newer gets through.
 */
#include "pianoroll/PreviewSink.h"

bool PreviewOutbox::mustArrive (const juce::MidiMessage& m) noexcept
{
    // JUCE's isNoteOff also accepts a note-on with velocity 0 by default.
    return m.isNoteOff() || m.isAllNotesOff() || m.isAllSoundOff()
           || (m.isPitchWheel() && m.getPitchWheelValue() == 8192);
}

void PreviewOutbox::send (const juce::MidiMessage& m)
{
    if (sink == nullptr)
        return;
    // Anything sent while releases wait queues behind them, so the order on the wire holds.
    if (! pending.empty())
    {
        flush();
        if (! pending.empty())
        {
            if (mustArrive (m))
                pending.push_back (m);
            // Any other message is dropped untried, since it would overtake the waiting releases.
            return;
        }
    }
    if (! sink->push (m) && mustArrive (m))
        pending.push_back (m);
}

bool PreviewOutbox::flush()
{
    while (sink != nullptr && ! pending.empty())
    {
        if (! sink->push (pending.front()))
            return false;
        pending.pop_front();
    }
    // Without a sink the loop is skipped, so this is false while releases still wait.
    return pending.empty();
}

void PreviewOutbox::requestClick()
{
    if (sink != nullptr)
        sink->requestClick();
}
