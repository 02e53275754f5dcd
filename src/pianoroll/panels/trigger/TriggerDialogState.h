#pragma once
#include <memory>

class MidiTriggerDialog;

/** The roll's trigger cue dialog, while it is open (ChromeGestureState::midiTriggerDialog
    points at it then). */
struct TriggerDialogState
{
    std::unique_ptr<MidiTriggerDialog> triggerDialog;
};
