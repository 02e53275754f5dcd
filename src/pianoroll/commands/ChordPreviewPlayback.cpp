/*
 * Sounds the Stamp tool's chord through previewOutbox, either while Space is held or while the
 * playhead crosses the ghost. beginSpaceHold starts a wait, serveSpaceHold turns it into a chord
 * or arpeggio, serveArpeggioStep moves the arpeggio on and serveSpaceRelease ends it. The serve
 * methods return early unless the shared flags say there is work, so they can be called
 * repeatedly. Sounding notes are kept in two parallel held lists, with the arpeggio step and its
 * separate bass also kept as single voices; both records must be released and cleared for a
 * preview to end fully.
 */
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/tools/CustomChords.h"
#include "pianoroll/tools/ChordTables.h"

#include "core/VeltrancioAudioProcessor.h"

#include <algorithm>

namespace
{
int statusChannel (int channel) noexcept
{
    // Unset channels are -1 and MIDI channels run from 1 to 16, so the number is bounded before a
    // message is built.
    return juce::jlimit (1, 16, channel);
}
} // namespace

// ---- Messages ------------------------------------------------------------------------------

void PianoRollEditor::soundPreviewNote (int pitch, int channel)
{
    // The pitch wheel is centred (8192) and the expression sent before the note-on, so the note
    // does not start with a bend left on its channel. The lists keep the channel as given, and the
    // release bounds it the same way.
    const int ch = statusChannel (channel);
    previewOutbox.send (juce::MidiMessage::pitchWheel (ch, 8192));
    sendExpressionPreview (ch);
    previewOutbox.send (juce::MidiMessage::noteOn (ch, pitch, static_cast<juce::uint8> (100)));
    heldPreviewPitches.push_back (pitch);
    heldPreviewChannels.push_back (channel);
}

// Leaves the held lists and single voices alone; callers clear them themselves.
void PianoRollEditor::releasePreviewNote (int pitch, int channel)
{
    const int ch = statusChannel (channel);
    previewOutbox.send (juce::MidiMessage::noteOff (ch, pitch, static_cast<juce::uint8> (0)));
    previewOutbox.send (juce::MidiMessage::pitchWheel (ch, 8192));
}

void PianoRollEditor::releaseHeldPreviewNotes()
{
    for (size_t i = 0; i < heldPreviewPitches.size(); ++i)
        releasePreviewNote (heldPreviewPitches[i], i < heldPreviewChannels.size() ? heldPreviewChannels[i] : 15);
    heldPreviewPitches.clear();
    heldPreviewChannels.clear();
}

void PianoRollEditor::releaseSingleVoices()
{
    // The held lists already released these when they were in them; a second note-off for a
    // note that is no longer on is harmless, a missing one would hang.
    if (arpCurrentNote >= 0)
        releasePreviewNote (arpCurrentNote, arpCurrentChannel);
    if (ghostArpIndex >= 0 && ghostArpIndex < static_cast<int> (ghostArpEvents.size()))
        releasePreviewNote (ghostArpEvents[static_cast<size_t> (ghostArpIndex)].pitch, ghostArpChannel);
    if (bassNote >= 0)
        releasePreviewNote (bassNote, bassChannel);
    arpCurrentNote = arpCurrentChannel = -1;
    ghostArpIndex = ghostArpChannel = -1;
    bassNote = bassChannel = -1;
}

// Channels 2 to 15 cover every channel assignPreviewChannels can hand out, as well as the
// arpeggio's 15 and 14. Controller 123 is MIDI's All Notes Off.
void PianoRollEditor::sendAllNotesOffOnMemberChannels()
{
    for (int ch = 2; ch <= 15; ++ch)
    {
        previewOutbox.send (juce::MidiMessage::controllerEvent (ch, 123, 0));
        previewOutbox.send (juce::MidiMessage::pitchWheel (ch, 8192));
    }
}

// The processor's tempo wins over the linked one. A tempo below 20 or not a number becomes 120, so
// the count-in can divide by the result.
double PianoRollEditor::currentTempo() const
{
    const double bpm = processor != nullptr ? processor->hostBpm.load() : (hostBpm != nullptr ? hostBpm->load() : 120.0);
    return bpm >= 20.0 ? bpm : 120.0;
}

// ---- Chord ---------------------------------------------------------------------------------

std::vector<vt::roll::ChordType> PianoRollEditor::getChordFamily (int family) const
{
    if (family == vt::roll::customChordFamily)
        return vt::roll::CustomChordBook::shared().rebuildCustomChordFamily();
    return vt::roll::builtInChordFamily (family);
}

vt::roll::ChordType PianoRollEditor::getCurrentChord() const
{
    return vt::roll::chordAt (getChordFamily (chordFamily), chordIndex);
}

juce::String PianoRollEditor::getCurrentChordName() const { return juce::String (getCurrentChord().name); }

std::vector<int> PianoRollEditor::getCurrentChordIntervals() const
{
    return vt::roll::applyChordInversion (getCurrentChord().intervals, chordInversion);
}

vt::roll::PreviewChord PianoRollEditor::makeChordAt (int basePitch) const
{
    return vt::roll::buildPreviewChord (basePitch, getCurrentChordIntervals(), stampBassOn,
                                        [this] (int p) { return snapPitchToScale (p); });
}

// A stamp position above the grid counts as none, and the mouse is asked instead. If that is
// outside the grid's height too, the middle is used: a grid from 40 to 640 gives y 340.
int PianoRollEditor::chordPreviewPitch()
{
    if (stampMouseY >= static_cast<float> (gridTop))
        return yToPitch (stampMouseY);
    float y = environment->mousePosition (*this).y;
    if (y < static_cast<float> (gridTop) || y > static_cast<float> (getHeight()))
        y = (static_cast<float> (gridTop) + static_cast<float> (getHeight())) * 0.5f;
    return yToPitch (y);
}

// ---- Space held ----------------------------------------------------------------------------

void PianoRollEditor::beginSpaceHold()
{
    // Nothing sounds yet; serveSpaceHold decides later whether this press was a tap or a hold.
    spaceHoldPending = true;
    spaceHoldStartMs = environment->nowMs();
    wakeTimer();
}

void PianoRollEditor::serveSpaceHold()
{
    if (processor == nullptr && previewOutbox.getSink() == nullptr)
        return;
    if (! spaceHoldPending)
        return;
    // Space let go before the time is up was only a tap, so the wait ends without a chord.
    if (! environment->isSpaceKeyDown())
    {
        spaceHoldPending = false;
        return;
    }
    // The hold must last longer than spaceHoldMs: at exactly 300 ms it still waits.
    if (environment->nowMs() - spaceHoldStartMs <= vt::roll::spaceHoldMs)
        return;

    // Clears the wait first so the chord starts once per press. The ghost's notes and local
    // playback are stopped before the chord sounds, since the ghost shares the held lists and
    // channels.
    spaceHoldPending = false;
    ghostPreviewArmed = ghostPreviewSounding = false;
    releaseHeldPreviewNotes();
    if (processor != nullptr && processor->localPlayActive.load())
        processor->stopLocalPlayback();
    startChordPreview (chordPreviewPitch());
}

void PianoRollEditor::startChordPreview (int pitch)
{
    chordPreviewBasePitch = pitch;
    const auto chord = makeChordAt (pitch);

    // An arpeggio needs at least two tones, which also guarantees that arpNotes is not empty when
    // its first note is taken. A single tone is held as a plain preview.
    if (stampArpOn && chord.tones.size() >= 2)
    {
        arpNotes = vt::roll::buildArpNotes (chord, stampBassInArp, stampArpPattern);
        // The first note sounds at once as step 0, and the next is timed from this moment. Pattern
        // 3 draws a random note each time instead of following the step count.
        arpStep = 0;
        arpRunning = true;
        arpLastStepMs = environment->nowMs();
        const int first = stampArpPattern == 3 ? arpNotes[static_cast<size_t> (environment->randomIndex (static_cast<int> (arpNotes.size())))]
                                               : arpNotes.front();
        soundPreviewNote (first, 15);
        arpCurrentNote = first;
        arpCurrentChannel = 15;
        // A bass outside the cycle is held on channel 14 while the steps change on 15, and is
        // remembered so that each step can keep it in the held lists.
        if (chord.bass >= 0 && ! stampBassInArp)
        {
            soundPreviewNote (chord.bass, 14);
            bassNote = chord.bass;
            bassChannel = 14;
        }
    }
    else
    {
        for (const auto& v : vt::roll::assignPreviewChannels (chord))
            soundPreviewNote (v.pitch, v.channel);
    }
    chordPreviewActive = true;
}

void PianoRollEditor::serveSpaceRelease()
{
    if (! chordPreviewActive || environment->isSpaceKeyDown())
        return;
    // The held lists go first, then the single voices, and last the All Notes Off messages that
    // catch anything neither record names.
    releaseHeldPreviewNotes();
    chordPreviewBasePitch = -1;
    chordPreviewActive = false;
    releaseSingleVoices();
    arpRunning = false;
    sendAllNotesOffOnMemberChannels();
}

void PianoRollEditor::serveArpeggioStep()
{
    if (! arpRunning || ! chordPreviewActive || arpNotes.empty())
        return;
    // Rate, feel and tempo are read on every call, so a change applies to the running arpeggio,
    // while its notes stay as built at the start. The interval is cut to whole milliseconds:
    // 166.67 becomes 166.
    const auto interval = static_cast<std::int64_t> (vt::roll::arpStepIntervalMs (stampArpRate, stampArpFeel, currentTempo()));
    const auto now = environment->nowMs();
    if (now - arpLastStepMs < interval)
        return;
    // Timing restarts from now, not from when the step was due, so a late call delays the
    // following steps instead of bunching them up.
    arpLastStepMs = now;
    if (arpCurrentNote >= 0)
        previewOutbox.send (juce::MidiMessage::noteOff (statusChannel (arpCurrentChannel), arpCurrentNote, static_cast<juce::uint8> (0)));
    // The old step has just been released, so the lists are rebuilt with only the bass that still
    // sounds; soundPreviewNote then adds the new step. Without this, old steps would pile up in
    // the lists.
    heldPreviewPitches.clear();
    heldPreviewChannels.clear();
    if (bassNote >= 0)
    {
        heldPreviewPitches.push_back (bassNote);
        heldPreviewChannels.push_back (bassChannel);
    }
    // Step 0 sounded at the start, so the count rises before it is used: three notes continue with
    // indices 1, 2, 0.
    ++arpStep;
    const auto size = static_cast<int> (arpNotes.size());
    const int next = stampArpPattern == 3 ? arpNotes[static_cast<size_t> (environment->randomIndex (size))]
                                          : arpNotes[static_cast<size_t> (arpStep % size)];
    soundPreviewNote (next, 15);
    arpCurrentNote = next;
    arpCurrentChannel = 15;
}

// ---- Ghost crossed by the playhead ---------------------------------------------------------

void PianoRollEditor::serveGhostPreview()
{
    if (! ghostPreviewArmed || processor == nullptr)
        return;
    const bool local = processor->localPlayActive.load();
    if (! (isPlaying.load() || local || processor->hostIsPlaying.load()))
        return;
    // Local playback has its own playhead, which takes precedence over the roll's.
    const double playhead = local ? processor->internalPlayhead.load() : playheadBeat.load();
    const double g = std::max (0.0, xToBeat (stampMouseX));
    // The end is exclusive: a ghost at beat 4 with length 2 sounds from 4 up to, but not
    // including, 6. ghostPreviewSounding makes the chord start once on entry and stop once on
    // exit.
    const bool inside = playhead >= g && playhead < g + stampLengthBeats;

    // The arpeggiated ghost sounds with the Stamp tool's arpeggio generator once that lands;
    // the plain chord sounds while the playhead is inside the ghost.
    if (inside && ! ghostPreviewSounding)
    {
        for (const auto& v : vt::roll::assignPreviewChannels (makeChordAt (yToPitch (stampMouseY))))
            soundPreviewNote (v.pitch, v.channel);
        ghostPreviewSounding = true;
    }
    else if (! inside && ghostPreviewSounding)
    {
        releaseHeldPreviewNotes();
        ghostPreviewSounding = false;
    }
}

// ---- Clean-up ------------------------------------------------------------------------------

void PianoRollEditor::serveStrayPreviewNotes()
{
    // Any of these flags means a preview still owns the held notes; only notes left without an
    // owner are released.
    if (heldPreviewPitches.empty() || chordPreviewActive || ghostPreviewArmed || ghostPreviewSounding || arpRunning)
        return;
    releaseHeldPreviewNotes();
    releaseSingleVoices();
}

void PianoRollEditor::serveLeavingStamp()
{
    // Does nothing while the Stamp tool is current, or when no note is held and no ghost is armed
    // or sounding.
    if (currentTool == Tool::stamp || (heldPreviewPitches.empty() && ! ghostPreviewArmed && ! ghostPreviewSounding))
        return;
    releaseHeldPreviewNotes();
    chordPreviewBasePitch = -1;
    // Clearing chordPreviewActive as well makes a later serveSpaceRelease return at once, even if
    // Space is still down when the tool changes.
    ghostPreviewArmed = ghostPreviewSounding = chordPreviewActive = false;
    arpRunning = false;
    releaseSingleVoices();
}
