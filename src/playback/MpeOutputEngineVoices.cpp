// MPE mode's member channels within one block: notes ending on their own sample, notes
// starting on a free or stolen channel, and which note a channel plays at a given sample.
#include "playback/MpeOutputEngine.h"

#include "playback/MidiWriter.h"
#include "playback/MpeEngineNotes.h"
#include "playback/MpeValueConversions.h"

#include <algorithm>

namespace midi = vt::midi;
using namespace vt::mpe;

void MpeOutputEngine::endMemberNotes (const std::vector<NoteData>& notes, double startBeat, double span,
                                     int numSamples, bool startedHere)
{
    for (int i = 0; i < numMembers; ++i)
    {
        const auto s = static_cast<std::size_t> (i);
        auto& m = members[s];
        if (! m.active || (startedHere && m.noteOnOffset < 0))
            continue;
        const int idx = findNote (notes, m.noteKey);
        const int end = idx >= 0 ? noteOffSampleInBlock (playbackEnd (notes[static_cast<std::size_t> (idx)]), startBeat, span, numSamples)
                                 : 0;
        if (end < 0)
        {
            slotNote[s] = idx;
            continue;
        }
        // Never before the note-on (a note just restarted by a resync, or started in this block).
        const int at = std::max (end, static_cast<int> (m.noteOnOffset));
        pendingOffs[s] = { at, m.pitch, idx >= 0 ? releaseVelocity (notes[static_cast<std::size_t> (idx)]) : 0 };
        blockOffs.add (m.pitch, at);
        forgetStartedAfterBlock (m.noteKey);
        slotNote[s] = -1;
        endingNote[s] = at > 0 ? idx : -1;
        endingKey[s] = m.noteKey;
        endingOn[s] = m.noteOnOffset;
        endingAt[s] = at;
        m.active = false;
        m.noteKey = -1;
        m.noteOnOffset = -1;
        m.lastPressure = 0;
        m.lastSlide = 0;
        m.lastPan = 0;
        recountMembers();
    }
}

void MpeOutputEngine::sendPendingNoteOff (juce::MidiBuffer& out, int slot)
{
    auto& off = pendingOffs[static_cast<std::size_t> (slot)];
    if (off.sample < 0)
        return;
    const int nibble = slotNibble (slot);
    midi::channelPressure (out, nibble, 0, off.sample);
    midi::noteOff (out, nibble, off.pitch, off.velocity, off.sample);
    off = PendingNoteOff {};
}

void MpeOutputEngine::sendPendingNoteOffs (juce::MidiBuffer& out)
{
    for (int i = 0; i < numMembers; ++i)
        sendPendingNoteOff (out, i);
}

void MpeOutputEngine::forgetStartedAfterBlock (PlaybackNoteKey key) noexcept
{
    if (endedKeyCount < endedKeys.size())
        endedKeys[endedKeyCount++] = key;
    else
        startedNotes.erase (key);
}

void MpeOutputEngine::forgetEndedKeys() noexcept
{
    for (std::size_t i = 0; i < endedKeyCount; ++i)
        startedNotes.erase (endedKeys[i]);
    endedKeyCount = 0;
}

int MpeOutputEngine::memberNoteAt (int slot, int sample, PlaybackNoteKey& key) const noexcept
{
    const auto s = static_cast<std::size_t> (slot);
    const auto& m = members[s];
    if (m.active && m.noteOnOffset < sample && slotNote[s] >= 0)
    {
        key = m.noteKey;
        return slotNote[s];
    }
    // A note released in this block plays from its note-on to its note-off.
    if (endingNote[s] >= 0 && endingOn[s] < sample && sample < endingAt[s]
        && ! (m.active && m.noteOnOffset >= 0 && m.noteOnOffset <= sample))
    {
        key = endingKey[s];
        return endingNote[s];
    }
    return -1;
}

int MpeOutputEngine::startMemberVoice (juce::MidiBuffer& out, const NoteData& note, double valueBeat, int setup,
                                       int noteOn)
{
    // A note-off of the same key earlier in this list, later in this block, goes first.
    const int keyOff = blockOffs.latestFor (noteNumber (note));
    if (keyOff > noteOn)
    {
        noteOn = keyOff;
        setup = std::max (setup, keyOff - 1);
    }
    int stealAt = setup;
    const int slot = allocateMemberChannelAt (out, setup, stealAt);
    if (stealAt > setup)
    {
        // The channel's note began or ends later in this block: everything of the new
        // note follows that note's note-off so neither note is left hanging.
        setup = stealAt;
        noteOn = std::max (noteOn, stealAt);
    }

    auto& m = members[static_cast<std::size_t> (slot)];
    m.active = true;
    m.noteKey = vt::noteKeyOf (note);
    m.pitch = noteNumber (note);
    m.startBeat = note.start;
    m.noteOnOffset = noteOn;

    const int nibble = slotNibble (slot);
    m.lastBend = memberBend (note.pitchOffsetAt (valueBeat), memberRange());
    m.lastPressure = expressionAtNoteOn (note.pressureAt (valueBeat));
    m.lastSlide = expressionAtNoteOn (note.slideAt (valueBeat));
    m.lastPan = expressionAtNoteOn (note.panAt (valueBeat));
    midi::pitchBend (out, nibble, m.lastBend, setup);
    midi::channelPressure (out, nibble, m.lastPressure, setup);
    midi::controller (out, nibble, midi::cc::slide, m.lastSlide, setup);
    midi::controller (out, nibble, midi::cc::pan, m.lastPan, setup);
    // A note-off of this key on another channel at the note-on's sample goes out before it.
    for (int i = 0; i < numMembers; ++i)
        if (const auto& off = pendingOffs[static_cast<std::size_t> (i)]; off.sample >= 0 && off.sample <= noteOn && off.pitch == m.pitch)
            sendPendingNoteOff (out, i);
    midi::noteOn (out, nibble, m.pitch, noteOnVelocity (note, m.noteKey), noteOn);
    startedNotes.insert (m.noteKey);
    return slot;
}

int MpeOutputEngine::allocateMemberChannelAt (juce::MidiBuffer& out, int sampleOffset, int& effectiveOffset)
{
    effectiveOffset = sampleOffset;
    // A free channel that no passing note holds, else any free channel.
    for (const bool skipReserved : { true, false })
        for (int k = 0; k < numMembers; ++k)
        {
            const int i = (nextMember + k) % numMembers;
            if (skipReserved && ((reservedMembers >> i) & 1u) != 0)
                continue;
            if (! members[static_cast<std::size_t> (i)].active && endingAt[static_cast<std::size_t> (i)] <= sampleOffset)
            {
                sendPendingNoteOff (out, i);
                nextMember = (i + 1) % numMembers;
                return i;
            }
        }

    // Only channels whose notes end later in this block: the new note follows the first note-off.
    if (std::none_of (members.begin(), members.end(), [] (const auto& m) { return m.active; }))
    {
        int released = 0;
        for (int i = 1; i < numMembers; ++i)
            if (endingAt[static_cast<std::size_t> (i)] < endingAt[static_cast<std::size_t> (released)])
                released = i;
        effectiveOffset = std::max (sampleOffset, endingAt[static_cast<std::size_t> (released)]);
        sendPendingNoteOff (out, released);
        nextMember = (released + 1) % numMembers;
        return released;
    }

    // Every channel sounds at sampleOffset: the earliest-started note is stolen, whether it
    // holds on or its note-off waits later in this block.
    int victim = 0;
    for (int i = 1; i < numMembers; ++i)
        if (members[static_cast<std::size_t> (i)].startBeat < members[static_cast<std::size_t> (victim)].startBeat)
            victim = i;
    const auto v = static_cast<std::size_t> (victim);
    auto& m = members[v];
    nextMember = (victim + 1) % numMembers;

    // A victim whose note-on lies later in this block is ended after it, never before.
    effectiveOffset = std::max (sampleOffset, static_cast<int> (m.active ? m.noteOnOffset : endingOn[v]));
    if (! m.active)
    {
        if (pendingOffs[v].sample < 0 || endingAt[v] <= effectiveOffset)
        {
            // Its note-off went out already (before a note-on of its key) or falls here: the
            // new note follows it.
            effectiveOffset = endingAt[v];
            sendPendingNoteOff (out, victim);
            return victim;
        }
        // The steal ends the note: its note-off waiting later in this block is dropped, and
        // its expression stops here.
        pendingOffs[v] = PendingNoteOff {};
        endingAt[v] = effectiveOffset;
    }
    const int nibble = slotNibble (victim);
    midi::pitchBend (out, nibble, bendCentre, effectiveOffset);
    midi::channelPressure (out, nibble, 0, effectiveOffset);
    midi::noteOff (out, nibble, m.pitch, 0, effectiveOffset);
    m.active = false;
    m.noteKey = -1;
    return victim;
}
