#pragma once
#include "playback/TriggerCue.h"

#include <vector>

/** The open trigger dialog as the ruler edits it: its own cue list and the selected cue.
    The dialog implements this; the roll holds a pointer to it while it is open (null while
    closed), so the ruler can move the selected cue's handles without knowing the dialog. */
class TriggerCueEditing
{
public:
    virtual ~TriggerCueEditing() = default;

    virtual std::vector<TriggerCue>& editedCues() = 0;
    /** The selected cue's index; -1 when none. */
    virtual int selectedCueIndex() const = 0;
    virtual void selectCue (int index) = 0;
    /** The cues changed or the selection moved: the dialog redraws. */
    virtual void cuesEdited() = 0;
};
