/*
 * Keeps at most one pitch in previewNotePitch as the sounding audition note, with -1 meaning none.
 * Both audition methods silence the old pitch, store the new one, then send bend and expression
 * ahead of the note-on so the attack already carries them. releaseAudition ends that note and a
 * keyboard preview note alike. With no sink attached, nothing is sent and the stored pitches stay
 * as they are. commitGestureUndo stands apart and turns a pending edit into an undo step.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

// Pointer gestures sound the pressed or drawn note on channel 16 of the preview queue, bent
// on the scale of a 48-semitone range whatever range the output uses.

namespace
{
constexpr int previewChannel = 16;

// Maps semitones to the 14-bit wheel, where 8192 is no bend: 1 semitone gives round(170.67) + 8192
// = 8363. At +48 the sum is 16384, one past the top, so the final limit makes it 16383.
int bendValueFor (double semitones) noexcept
{
    if (! std::isfinite (semitones))
        semitones = 0.0;
    const double v = std::round (std::clamp (semitones, -96.0, 96.0) * 8192.0 / 48.0) + 8192.0;
    return juce::jlimit (0, 16383, static_cast<int> (v));
}
} // namespace

void PianoRollEditor::sendPreviewBend (double semitones)
{
    const int value = bendValueFor (semitones);
    // Repeated values are dropped, so a drag that stays within one wheel step sends nothing new.
    if (value == lastPreviewBendValue)
        return;
    lastPreviewBendValue = value;
    previewOutbox.send (juce::MidiMessage::pitchWheel (previewChannel, value));
}

void PianoRollEditor::auditionNoteOn (int pitch, double bendSemitones)
{
    if (previewOutbox.getSink() == nullptr)
        return;
    pitch = juce::jlimit (0, 127, pitch);
    // Must come before previewNotePitch is overwritten, or the old pitch could no longer be
    // released.
    if (previewNotePitch >= 0)
        previewOutbox.send (juce::MidiMessage::noteOff (previewChannel, previewNotePitch, static_cast<juce::uint8> (0)));
    previewNotePitch = pitch;
    // A new note always states its bend, even when it equals the last one sent.
    lastPreviewBendValue = -1;
    sendPreviewBend (bendSemitones);
    sendExpressionPreview (previewChannel);
    previewOutbox.send (juce::MidiMessage::noteOn (previewChannel, pitch, static_cast<juce::uint8> (80)));
}

void PianoRollEditor::sendNoteExpressionPreview (int noteId, double t)
{
    const auto* n = findRollNote (noteId);
    if (n == nullptr || previewOutbox.getSink() == nullptr)
        return;
    // t is a fraction of the note's length: start 4, length 2 and t 0.25 read the curves at beat
    // 4.5. A non-finite t reads the start.
    const double beat = n->start + (std::isfinite (t) ? std::clamp (t, 0.0, 1.0) : 0.0) * n->len;
    const auto byte = [] (double v) {
        return std::isfinite (v) ? juce::jlimit (0, 127, static_cast<int> (std::round (v * 127.0))) : 0;
    };
    previewOutbox.send (juce::MidiMessage::controllerEvent (previewChannel, 10, byte (n->panAt (beat))));
    previewOutbox.send (juce::MidiMessage::controllerEvent (previewChannel, 74, byte (n->slideAt (beat))));
    previewOutbox.send (juce::MidiMessage::channelPressureChange (previewChannel, byte (n->pressureAt (beat))));
}

void PianoRollEditor::auditionNoteAt (int noteId, double t)
{
    const auto* n = findRollNote (noteId);
    if (n == nullptr || previewOutbox.getSink() == nullptr)
        return;
    if (previewNotePitch >= 0)
        previewOutbox.send (juce::MidiMessage::noteOff (previewChannel, previewNotePitch, static_cast<juce::uint8> (0)));
    previewNotePitch = juce::jlimit (0, 127, static_cast<int> (n->nn));
    // Recorded by hand because the centred wheel is sent directly, past the duplicate check; a
    // following sendPreviewBend (0) then stays silent.
    lastPreviewBendValue = 8192;
    previewOutbox.send (juce::MidiMessage::pitchWheel (previewChannel, 8192));
    sendNoteExpressionPreview (noteId, t);
    previewOutbox.send (juce::MidiMessage::noteOn (previewChannel, previewNotePitch, static_cast<juce::uint8> (80)));
}

void PianoRollEditor::releaseAudition()
{
    previewBentPitch = -1;
    bool noteOffSent = false;
    if (keyboardPreviewPitch >= 0 && previewOutbox.getSink() != nullptr)
    {
        previewOutbox.send (juce::MidiMessage::noteOff (previewChannel, keyboardPreviewPitch, static_cast<juce::uint8> (0)));
        keyboardPreviewPitch = -1;
        noteOffSent = true;
        repaint();
    }
    if (previewNotePitch < 0 || previewOutbox.getSink() == nullptr)
    {
        // Only a keyboard note was sounding, so the all-sound-off (120) and all-notes-off (123) at
        // the end would not be reached.
        if (noteOffSent)
        {
            previewOutbox.send (juce::MidiMessage::controllerEvent (previewChannel, 120, 0));
            previewOutbox.send (juce::MidiMessage::controllerEvent (previewChannel, 123, 0));
        }
        return;
    }
    previewOutbox.send (juce::MidiMessage::pitchWheel (previewChannel, 8192));
    previewOutbox.send (juce::MidiMessage::noteOff (previewChannel, previewNotePitch, static_cast<juce::uint8> (0)));
    previewNotePitch = -1;
    // No wheel value is negative, so the next sendPreviewBend is certain to send.
    lastPreviewBendValue = -1;
    previewOutbox.send (juce::MidiMessage::controllerEvent (previewChannel, 120, 0));
    previewOutbox.send (juce::MidiMessage::controllerEvent (previewChannel, 123, 0));
}

void PianoRollEditor::commitGestureUndo()
{
    // Calling this again pushes no second snapshot until undoPending is set anew.
    if (! undoPending)
        return;
    undoPending = false;
    sketchStore->pushUndoSnapshot();
}
