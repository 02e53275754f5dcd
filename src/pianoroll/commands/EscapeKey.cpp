// Escape: closes the innermost open panel, else silences everything the roll has sounding.
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/TransformProtocol.h"
#include "pianoroll/panels/design/DesignPanel.h"

bool PianoRollEditor::handleEscapeKey()
{
    if (designPanelOpen && ! exportPanelOpen)
    {
        vt::roll::closeDesignPanel (*this, true);
        return true;
    }
    for (bool* open : { &exportPanelOpen, &cameraPanelOpen, &mpeRecordingPanelOpen })
        if (*open)
        {
            *open = false;
            repaint();
            return true;
        }
    if (setPitchEditorOpen)
    {
        closeSetPitchEditor();
        return true;
    }
    if (vt::transforms::cancelTopTransformDialog (*this))
        return true;
    if (processor == nullptr)
        return false;

    // The audio thread ends every note on every channel at its next block, so nothing here is
    // sent: the roll only forgets what it believed was sounding.
    processor->panicRequested.store (true);
    forgetSoundingPreviews();
    repaint();
    return true;
}

void PianoRollEditor::forgetSoundingPreviews()
{
    heldPreviewPitches.clear();
    heldPreviewChannels.clear();
    chordPreviewBasePitch = -1;
    spaceHoldPending = false;
    chordPreviewActive = false;
    ghostPreviewSounding = false;
    arpRunning = false;
    arpNotes.clear();
    arpCurrentNote = arpCurrentChannel = -1;
    bassNote = bassChannel = -1;
    keyboardPreviewPitch = previewNotePitch = previewBentPitch = -1;
    keyboardHeldNotes.clear();
    keyboardHeldChannels.clear();
    keyboardHeldStarts.clear();
    keyboardMidiHeldNotes.clear();
}
