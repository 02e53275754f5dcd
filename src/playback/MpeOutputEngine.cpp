/*
 * Turns a list of notes into MIDI for each stretch of playback, either as MPE with one member
 * channel per sounding note or, in pitch-wheel mode, on channel 1 alone. renderBlock first settles
 * resets, mode switches and stops, then either hands over to the pitch-wheel renderer or goes on
 * with the member channels. There it resynchronises after a jump, ends and starts notes, sends the
 * note-offs and finally steps through the expression curves. The member slots, startedNotes and
 * lastBlockEnd carry over from block to block, so prepare must come before rendering, and the
 * blocks of one playback must be rendered in order.
 */
#include "playback/MpeOutputEngine.h"

#include "playback/BlockNoteOffs.h"
#include "playback/MidiWriter.h"
#include "playback/MpeEngineNotes.h"
#include "playback/MpeValueConversions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
namespace midi = vt::midi;
using namespace vt::mpe;

// Stands in for the voice's slot when modulation is not per voice, so the expression code can
// combine two slots in either case.
const TriggerModSlot neutralSlot {};

/** Expression value with trigger modulation: offsets around a curve value, a
    gain on it, or an absolute override; rounded with ties to even. */
int modulatedExpression (double curveValue, float TriggerModSlot::*offset, float TriggerModSlot::*gain,
                         bool TriggerModSlot::*override_, float TriggerModSlot::*value, const TriggerModSlot& g,
                         const TriggerModSlot& v) noexcept
{
    // The voice's override beats the global one, and an override replaces the curve and both gains
    // but not the offsets. With a curve value of 0.5, gains of 1 and 0.5 and one offset of 10, the
    // sum is 31.75 + 10 = 41.75, sent as 42. An override of 100 with an offset of 40 is held at
    // 127.
    double p;
    if (v.*override_)
        p = v.*value;
    else if (g.*override_)
        p = g.*value;
    else
        p = curveValue * 127 * g.*gain * v.*gain;
    return roundHalfEvenClamped (g.*offset + p + v.*offset, 0, 127, 0);
}

// Tells whether a note without an edited curve still needs expression messages. Each field is
// compared with its neutral value on its own, so gains of 2 and 0.5 count as modulation although
// their product is 1.
bool expressionModulated (bool TriggerModSlot::*override_, float TriggerModSlot::*offset, float TriggerModSlot::*gain,
                          const TriggerModSlot& g, const TriggerModSlot& v) noexcept
{
    return g.*override_ || v.*override_ || g.*offset != 0.0f || v.*offset != 0.0f || g.*gain != 1.0f
        || v.*gain != 1.0f;
}
} // namespace

MpeOutputEngine::MpeOutputEngine()
{
    // Built once here, so that sendMpeConfiguration later has only to patch the range bytes and
    // append the result.
    buildConfiguration();
    prepare (defaultNoteCapacity);
    // In these tables -1 means "none", since 0 is a valid slot, note index and sample.
    slotNote.fill (-1);
    endingNote.fill (-1);
    endingKey.fill (-1);
    endingAt.fill (-1);
    endingOn.fill (-1);
    voiceNote.fill (-1);
    voiceSetup.fill (-1);
    voiceClaim.fill (-1);
}

MpeOutputEngine::~MpeOutputEngine() = default;

void MpeOutputEngine::prepare (std::size_t noteCapacity)
{
    index.reserve (noteCapacity);
    // Room set aside for the stretches that renderStretch renders apart; clearing the buffer keeps
    // its storage.
    stretchOut.ensureSize (32768);
    startedNotes.clear();
    startedNotes.reserve (std::max<std::size_t> (noteCapacity, 256));
    resetMemberSlots();
    configured = false;
    // A negative value says that there is no earlier block to compare the next start with.
    lastBlockEnd = -1.0;
}

// Ends no notes itself, as it has no buffer to write to: the next renderBlock with samples does
// that. Setting the mode already in use changes nothing, so playback is not interrupted.
void MpeOutputEngine::setOutputMode (OutputMode mode) noexcept
{
    if (mode != outputMode)
    {
        outputMode = mode;
        reconfigurePending = true;
    }
}

double MpeOutputEngine::memberRange() const noexcept { return safeBendRange (bendRange, 48.0); }
double MpeOutputEngine::wheelRange() const noexcept { return safeBendRange (monoBendRange, 12.0); }

int MpeOutputEngine::findNote (const std::vector<NoteData>& notes, PlaybackNoteKey key) const noexcept
{
    return index.find (notes, key);
}

// Counts afresh from the active flags, so the caller need not know how a start changed the slots.
void MpeOutputEngine::recountMembers() noexcept
{
    const auto n = std::count_if (members.begin(), members.end(), [] (const auto& m) { return m.active; });
    activeVoices.exchange (static_cast<std::int32_t> (n));
}

void MpeOutputEngine::recountWheelVoices() noexcept
{
    const auto n = std::count_if (wheelVoices.begin(), wheelVoices.end(), [] (const auto& v) { return v.active; });
    activeVoices.exchange (static_cast<std::int32_t> (n));
}

//==============================================================================
void MpeOutputEngine::applyResetRequest (juce::MidiBuffer& out, bool isPlaying)
{
    // While playing, the reset stays silent: this very block resynchronises and
    // releases what still sounds. In a stopped block nothing would release them,
    // so the notes of the current mode are ended here first.
    if (! isPlaying)
    {
        // Looked up before any voice is cleared. When wheel mode is neither playing nor sounding,
        // its burst of controllers is left out, so a reset while idle stays quiet.
        const bool wheelSounding = std::any_of (wheelVoices.begin(), wheelVoices.end(), [] (const auto& v) { return v.active; });
        if (outputMode == OutputMode::pitchWheel && (playing || wheelSounding))
            allNotesOffPitchWheel (out);
        releaseAllVoices (out);
    }
    // Has to follow the note-offs, because it empties the wheel voices they are made from.
    resetPlaybackState();
}

void MpeOutputEngine::renderBlock (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat,
                                   double endBeat, int numSamples, bool isPlaying, const vt::NoteLookup* lookup)
{
    // Chosen first, on every call: a lookup handed in with an earlier list may be gone.
    index.adopt (notes, lookup);
    // The exchange uses up the request, so a wrap counts for one call only, and a stopped block is
    // never treated as a wrap.
    wrapping = std::exchange (wrapRequested, false) && isPlaying;
    // Clears the flag on every way out of this function, which returns early in several places.
    struct EndOfBlock
    {
        bool& wrap;
        ~EndOfBlock() { wrap = false; }
    } endOfBlock { wrapping };

    if (numSamples <= 0)
    {
        // No event fits in an empty block, and every state change may owe an
        // event (a note-off, a configuration): starts, ends, a stop, a mode
        // switch and a reset request all wait for the next block with samples.
        return;
    }

    // Kept for resyncAt, which must know whether the block has a second sample.
    blockSamples = numSamples;
    forgetEndedKeys();
    // Read and cleared in one step, so a request made after this point stays set for the next
    // block.
    if (resetRequested.exchange (false, std::memory_order_acq_rel))
        applyResetRequest (out, isPlaying);

    // The mode has already changed by now, so both modes are silenced, whichever was sounding. The
    // block then carries on: with playing false it resynchronises in the new mode if the transport
    // runs, and with configured false the member mode sends its set-up again.
    if (reconfigurePending)
    {
        reconfigurePending = false;
        allNotesOffPitchWheel (out);
        silenceAllVoices (out);
        startedNotes.clear();
        playing = false;
        configured = false;
        lastBlockEnd = -1.0;
    }

    if (! isPlaying)
    {
        // Only the first stopped block after playback has notes to end; later ones return here
        // without output.
        if (! playing)
            return;
        if (outputMode == OutputMode::pitchWheel)
            allNotesOffPitchWheel (out);
        else
            releaseAllVoices (out);
        playing = false;
        lastBlockEnd = -1.0;
        startedNotes.clear();
        return;
    }

    // Must come before the index is searched: its results are positions in this very list.
    if (! index.isCurrentFor (notes))
        index.rebuild (notes);

    if (outputMode == OutputMode::pitchWheel)
    {
        renderBlockPitchWheel (out, notes, startBeat, endBeat, numSamples);
        return;
    }

    const double span = endBeat - startBeat;

    // Decides whether the block continues the last one. With a span of 0.02 and a last end of 4.0,
    // a start at 3.995 continues, but 3.98 lies more than half a span back and resynchronises.
    // Forwards, 4.05 continues and 4.2 does not, being over 0.1 beat away. For spans above 0.2 the
    // 0.1 limit decides backwards too.
    bool resync = ! playing;
    if (playing && lastBlockEnd >= 0.0)
        resync = startBeat < lastBlockEnd - std::max (0.5 * span, 0.001) || std::abs (startBeat - lastBlockEnd) > 0.1;
    // A very short loop may jump back by less than the limits above, so a wrap is taken as a jump
    // whatever its distance.
    resync = resync || wrapping;
    lastBlockEnd = endBeat;
    playing = true;

    // Sent before any note-on of this block, since the receiver needs the zone and bend ranges
    // first to read the member channels rightly.
    if (! configured)
    {
        sendMpeConfiguration (out);
        midi::pitchBend (out, managerNibble, bendCentre, 0);
        configured = true;
    }

    blockOffs.clear();
    // These entries hold for one block: slotNote keeps positions in the current list, and an old
    // one could point at another note once the list changes.
    slotNote.fill (-1);
    endingNote.fill (-1);
    endingAt.fill (-1);
    endingOn.fill (-1);

    if (resync)
        resyncAt (out, notes, startBeat);

    // Ending notes: each at the sample of its end.
    endMemberNotes (notes, startBeat, span, numSamples, false);
    // Starting notes, in list order.
    bool started = false;
    index.forEachStartingIn (notes, startBeat, endBeat, [&] (int noteIndex)
    {
        const auto& n = notes[static_cast<std::size_t> (noteIndex)];
        if (n.ghosted)
            return;
        const auto key = vt::noteKeyOf (n);
        // A note starting exactly at startBeat has already been started by a resync, and this
        // keeps it from sounding twice.
        if (std::any_of (members.begin(), members.end(), [key] (const auto& m) { return m.active && m.noteKey == key; }))
            return;
        // Holds even when the note's member is no longer active. After a small step back that
        // causes no resync, say from 4.0 to 3.995, a note at 3.997 comes up again and must not be
        // repeated.
        if (startedNotes.contains (key))
            return;

        // The channel's set-up goes one sample ahead of the note-on: t = 10 gives 9 and 10. At t =
        // 0 nothing lies before the block, so the set-up takes sample 0 and the note-on sample 1,
        // or both take 0 in a block of one sample.
        const int t = sampleOffsetTrunc (n.start, startBeat, span, numSamples);
        const int slot = startMemberVoice (out, n, n.start, t >= 1 ? t - 1 : 0, t >= 1 ? t : std::min (1, numSamples - 1));
        recountMembers();
        slotNote[static_cast<std::size_t> (slot)] = findNote (notes, key);
        started = true;
    });

    // Notes that start and end inside this block.
    if (started)
        endMemberNotes (notes, startBeat, span, numSamples, true);
    sendPendingNoteOffs (out);

    // In a block that covers almost no time, notes still start and end above; only the curve steps
    // are left out.
    if (span >= 0.0001)
        renderExpression (out, notes, startBeat, span, numSamples);

    // The offsets count from the start of this block and mean nothing in the next. As -1 lies
    // below every sample, it no longer delays a note-off in releaseTriggerVoice.
    for (auto& m : members)
        m.noteOnOffset = -1;
}

void MpeOutputEngine::renderStretch (juce::MidiBuffer& out, int firstSample, const std::vector<NoteData>& notes,
                                     double startBeat, double endBeat, int numSamples, bool isPlaying, bool wrapped,
                                     const vt::NoteLookup* lookup)
{
    // Passed through a member because renderBlock takes no such argument; it picks the flag up and
    // clears it.
    wrapRequested = wrapped;
    if (firstSample <= 0)
    {
        renderBlock (out, notes, startBeat, endBeat, numSamples, isPlaying, lookup);
        return;
    }
    // Rendered from sample 0 in a buffer of its own, then moved: an event at 5 in a stretch
    // starting at 100 lands at 105. Events already in the output keep their places.
    stretchOut.clear();
    renderBlock (stretchOut, notes, startBeat, endBeat, numSamples, isPlaying, lookup);
    midi::appendShifted (out, stretchOut, firstSample);
}

int MpeOutputEngine::noteOnVelocity (const NoteData& note, PlaybackNoteKey key) const noexcept
{
    // Just one slot counts here, whereas renderExpression combines the global slot with the
    // voice's.
    const auto& s = triggerMod.perVoice ? triggerMod.voiceSlots[static_cast<std::size_t> (vt::triggerVoiceOfKey (key))]
                                        : triggerMod.globalSlot;
    if (s.velocityOverride)
        return truncClamped (s.velocityValue, 1, 127, 1);
    // The offset loses its fraction before it is added: -10.7 on a velocity of 100 gives 90. The
    // lower limit is 1 because a MIDI note-on with velocity 0 means note-off.
    const double v = std::trunc (static_cast<double> (s.velocityOffset)) + static_cast<double> (note.vel);
    return truncClamped (v, 1, 127, 1);
}

void MpeOutputEngine::renderExpression (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat,
                                        double span, int numSamples)
{
    const double range = memberRange();
    const auto& g = triggerMod.globalSlot;
    // Keeps the loop over the extra controllers inside their array, whatever count was set.
    const int extraCount = std::clamp<int> (triggerMod.extraCcCount, 0, TriggerModState::maxExtraCc);
    // At most 16 steps a block: 512 samples give a step every 32, while 10 samples give ten steps
    // of one sample. With 100 samples the step is 6 and the last one falls at 90.
    const int step = std::max (1, numSamples / 16);

    for (int k = 0; k < 16 && k * step < numSamples; ++k)
    {
        const int sample = k * step;
        // Steps are spread evenly over the beats: sample 256 of 512, with a start of 4 and a span
        // of 0.5, reads the curves at 4.25.
        const double beat = startBeat + static_cast<double> (sample) / numSamples * span;

        for (int i = 0; i < numMembers; ++i)
        {
            auto& m = members[static_cast<std::size_t> (i)];
            PlaybackNoteKey key = -1;
            const int idx = memberNoteAt (i, sample, key);
            if (idx < 0)
                continue;
            const auto& n = notes[static_cast<std::size_t> (idx)];
            const auto& v = triggerMod.perVoice
                                ? triggerMod.voiceSlots[static_cast<std::size_t> (vt::triggerVoiceOfKey (key))]
                                : neutralSlot;
            const int nibble = slotNibble (i);

            const float modPitch = g.pitchOffset + v.pitchOffset;
            double offset = n.pitchOffsetAt (beat) + static_cast<double> (modPitch);
            // The curve and both modulation offsets are added before limiting, so opposite offsets
            // can cancel. With a range of 48, a sum of 50 bends by 48.
            offset = std::clamp (offset, -range, range);
            const int bend = memberBend (offset, range);
            if (bend != m.lastBend)
            {
                midi::pitchBend (out, nibble, bend, sample);
                m.lastBend = bend;
            }

            // A running LFO can move any of the three expressions, so it opens each gate below. A
            // note with no edit, LFO or modulation sends nothing here, and its channel keeps the
            // value it has.
            const bool exprLfo = ! n.ExprLFO.empty();
            if (n.prEd || exprLfo
                || expressionModulated (&TriggerModSlot::pressureOverride, &TriggerModSlot::pressureOffset,
                                        &TriggerModSlot::pressureGain, g, v))
            {
                const int value = modulatedExpression (n.pressureAt (beat), &TriggerModSlot::pressureOffset,
                                                       &TriggerModSlot::pressureGain, &TriggerModSlot::pressureOverride,
                                                       &TriggerModSlot::pressureValue, g, v);
                if (value != m.lastPressure)
                {
                    midi::channelPressure (out, nibble, value, sample);
                    m.lastPressure = value;
                }
            }

            if (n.slEd || exprLfo
                || expressionModulated (&TriggerModSlot::slideOverride, &TriggerModSlot::slideOffset,
                                        &TriggerModSlot::slideGain, g, v))
            {
                const int value = modulatedExpression (n.slideAt (beat), &TriggerModSlot::slideOffset,
                                                       &TriggerModSlot::slideGain, &TriggerModSlot::slideOverride,
                                                       &TriggerModSlot::slideValue, g, v);
                if (value != m.lastSlide)
                {
                    midi::controller (out, nibble, midi::cc::slide, value, sample);
                    m.lastSlide = value;
                }
            }

            // Pan has no trigger modulation, so only the note's own edits or its LFO call for
            // messages.
            if (n.paEd || exprLfo)
            {
                const int value = expressionAtNoteOn (n.panAt (beat));
                if (value != m.lastPan)
                {
                    midi::controller (out, nibble, midi::cc::pan, value, sample);
                    m.lastPan = value;
                }
            }

            for (int j = 0; j < extraCount; ++j)
            {
                const auto& cc = triggerMod.extraCc[static_cast<std::size_t> (j)];
                if (! cc.enabled)
                    continue;
                // A relative controller is centred on 64 at its anchor: value 80 with anchor 70
                // sends 74, and value 10 with anchor 100 would be -26 and sends 0. The 64-bit sum
                // cannot overflow. These have no repeat filter, so they go out at each step on
                // each sounding member channel.
                const auto value = cc.absolute ? static_cast<std::int64_t> (cc.value)
                                               : std::clamp<std::int64_t> (std::int64_t { cc.value } + 64 - cc.anchor, 0, 127);
                midi::controller (out, nibble, cc.controller & 0x7F, static_cast<int> (value & 0x7F), sample);
            }
        }
    }
}

//==============================================================================
void MpeOutputEngine::buildConfiguration()
{
    // The MPE configuration: a lower zone of 14 member channels, and each member's bend range.
    configuration.ensureSize (256);
    configuration.clear();
    // Data entry acts on the parameter selected last, so the two selecting controllers must come
    // before the data bytes, here and for each member.
    midi::controller (configuration, managerNibble, midi::cc::rpnMsb, 0x00, 0);
    midi::controller (configuration, managerNibble, midi::cc::rpnLsb, midi::rpn::mpeConfiguration, 0);
    midi::controller (configuration, managerNibble, midi::cc::dataEntryMsb, numMembers, 0);
    midi::controller (configuration, managerNibble, midi::cc::dataEntryLsb, 0x00, 0);

    // The whole semitones of the range, as a data byte: 48.7 is sent as 48.
    const int r = static_cast<int> (std::trunc (memberRange())) & 0x7F;
    for (int slot = 0; slot < numMembers; ++slot)
    {
        const int nibble = slotNibble (slot);
        midi::controller (configuration, nibble, midi::cc::rpnMsb, 0x00, 0);
        midi::controller (configuration, nibble, midi::cc::rpnLsb, midi::rpn::pitchBendSensitivity, 0);
        // An event is its sample (4 bytes), its length (2) and its message: the range is the
        // message's third byte.
        configurationRangeByte[static_cast<std::size_t> (slot)] = configuration.data.size() + 6 + 2;
        midi::controller (configuration, nibble, midi::cc::dataEntryMsb, r, 0);
        midi::controller (configuration, nibble, midi::cc::dataEntryLsb, 0x00, 0);
        // Selecting the null parameter closes the selection, so a later data entry on this channel
        // cannot change its bend range.
        midi::controller (configuration, nibble, midi::cc::rpnMsb, midi::rpn::null, 0);
        midi::controller (configuration, nibble, midi::cc::rpnLsb, midi::rpn::null, 0);
    }
    configurationRange = r;
}

void MpeOutputEngine::sendMpeConfiguration (juce::MidiBuffer& out)
{
    const int r = static_cast<int> (std::trunc (memberRange())) & 0x7F;
    // Only one byte per member depends on the range, so a change is patched in place; the message
    // lengths, and with them the stored positions, stay the same.
    if (r != configurationRange)
    {
        for (const int at : configurationRangeByte)
            configuration.data.set (at, static_cast<juce::uint8> (r));
        configurationRange = r;
    }
    midi::appendEvents (out, configuration);
}

void MpeOutputEngine::resyncAt (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double beat)
{
    // Comes first so that the slots are free and no started key stands in the way of sounding
    // notes being started again.
    releaseAllVoices (out);
    startedNotes.clear();

    // The note-ons follow their set-up at sample 1, or share sample 0 in a
    // block of one sample so that no event falls outside the block. At a loop's
    // wrap they sit on the wrap's own sample, after the note-offs and set-ups there.
    const int noteOn = wrapping ? 0 : std::min (1, blockSamples - 1);
    // Walks the whole list, because notes begun before this beat are wanted too. At beat 4 a note
    // from 2 to 6 is started, with 4 as its starting beat, while one that ends at 4 is not.
    for (const auto& n : notes)
    {
        if (! soundsAt (n, beat))
            continue;
        startMemberVoice (out, n, beat, 0, noteOn);
    }
    recountMembers();
}

//==============================================================================
void MpeOutputEngine::releaseAllVoices (juce::MidiBuffer& out)
{
    // Sends note-offs alone and leaves the other fields of each slot as they are; silenceAllVoices
    // also puts the expression back and resets the slots.
    for (int i = 0; i < numMembers; ++i)
    {
        auto& m = members[static_cast<std::size_t> (i)];
        if (! m.active)
            continue;
        midi::noteOff (out, slotNibble (i), m.pitch, 0, 0);
        m.active = false;
        m.noteKey = -1;
    }
    startedNotes.clear();
    activeVoices.exchange (0);
}

void MpeOutputEngine::silenceAllVoices (juce::MidiBuffer& out)
{
    for (int i = 0; i < numMembers; ++i)
    {
        const auto& m = members[static_cast<std::size_t> (i)];
        if (! m.active)
            continue;
        const int nibble = slotNibble (i);
        // The expression goes to its resting values ahead of the note-off, on the channels that
        // are sounding; idle ones get no messages.
        midi::pitchBend (out, nibble, bendCentre, 0);
        midi::channelPressure (out, nibble, 0, 0);
        midi::controller (out, nibble, midi::cc::slide, 0, 0);
        midi::controller (out, nibble, midi::cc::pan, 0, 0);
        midi::noteOff (out, nibble, m.pitch, 0, 0);
    }
    resetMemberSlots();
}

void MpeOutputEngine::resetMemberSlots() noexcept
{
    members.fill (MemberChannelSlot {});
    nextMember = 0;
    activeVoices.exchange (0);
}

void MpeOutputEngine::releaseTriggerVoice (juce::MidiBuffer& out, int sampleOffset, int voiceIndex)
{
    const int at = std::max (0, sampleOffset);
    int released = 0;
    for (int i = 0; i < numMembers; ++i)
    {
        auto& m = members[static_cast<std::size_t> (i)];
        if (! m.active || vt::triggerVoiceOfKey (m.noteKey) != voiceIndex)
            continue;
        // Never earlier than the note-on in the same block, or the note would be left hanging: a
        // release asked for at 5 of a note that starts at 20 is sent at 20.
        midi::noteOff (out, slotNibble (i), m.pitch, 0, std::max (at, static_cast<int> (m.noteOnOffset)));
        m.active = false;
        m.noteKey = -1;
        ++released;
    }
    // Forgets the voice's keys, so that its notes can start again when it is next triggered.
    startedNotes.eraseIf ([voiceIndex] (PlaybackNoteKey key) { return vt::triggerVoiceOfKey (key) == voiceIndex; });
    activeVoices.exchange (std::max (0, activeVoices.load() - released));
}

void MpeOutputEngine::allNotesOff (juce::MidiBuffer& out)
{
    if (outputMode == OutputMode::pitchWheel)
        allNotesOffPitchWheel (out);
    else
        silenceAllVoices (out);
    // With these cleared, the next playing block starts afresh: it resynchronises and, in member
    // mode, sends the configuration again.
    startedNotes.clear();
    playing = false;
    configured = false;
    lastBlockEnd = -1.0;
}

void MpeOutputEngine::allNotesOffPitchWheel (juce::MidiBuffer& out)
{
    for (auto& v : wheelVoices)
    {
        if (! v.active)
            continue;
        midi::noteOff (out, managerNibble, v.pitch, 0, 0);
        v = PitchWheelVoice {};
    }
    // Sent even when no voice was active, so they also end notes on channel 1 that the voice table
    // does not hold.
    midi::controller (out, managerNibble, midi::cc::allNotesOff, 0, 0);
    midi::controller (out, managerNibble, midi::cc::allSoundOff, 0, 0);
    midi::pitchBend (out, managerNibble, bendCentre, 0);
    midi::channelPressure (out, managerNibble, 0, 0);
    midi::controller (out, managerNibble, midi::cc::slide, 64, 0);
    midi::controller (out, managerNibble, midi::cc::pan, 64, 0);
    // The remembered values must match what was just sent, or later comparisons would start from a
    // wrong state.
    wheelBend = bendCentre;
    wheelPressure = 0;
    wheelSlide = 64;
    wheelPan = 64;
    activeVoices.exchange (0);
}

// Sends nothing and leaves the member slots alone. With playing false, the next playing block in
// member mode resynchronises, and releaseAllVoices then needs their active flags and pitches to
// write the note-offs.
void MpeOutputEngine::resetPlaybackState() noexcept
{
    playing = false;
    configured = false;
    lastBlockEnd = -1.0;
    startedNotes.clear();
    wheelBend = bendCentre;
    wheelPressure = 0;
    wheelSlide = 64;
    wheelPan = 64;
    wheelVoices.fill (PitchWheelVoice {});
    activeVoices.exchange (0);
}

