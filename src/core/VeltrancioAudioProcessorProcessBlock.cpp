// The audio block: gates, the note list, MIDI generation stretch by stretch, routing to one
// sound source and to the host, and the audio after-work (the block's place in time, and the
// stretches between a loop's wraps, come from VeltrancioAudioProcessorBlockStart.cpp and
// ProcessorBlockContext.h). Audio thread only; nothing here allocates, waits on a lock the
// message thread may hold long, or touches a file.
#include "core/VeltrancioAudioProcessor.h"

#include "core/MetronomeClicks.h"
#include "core/ProcessorBlockContext.h"
#include "playback/MidiWriter.h"
#include "playback/PassingMemberChannels.h"

#include <algorithm>
#include <cmath>

namespace
{
// The previews' own channel. drainPreviews moves these messages to channel 1 or 2 for a hosted
// instrument and leaves them on 16 otherwise, so endHeldNotes has to release on both.
constexpr int previewChannel = 16;

namespace midi = vt::midi;

/** Channels here are numbered 1..16; the writers take the status nibble. */
constexpr int nibble (int channel) noexcept { return channel - 1; }

const char* yesNo (bool b, const char* yes, const char* no) { return b ? yes : no; }

} // namespace

// A chain of gates comes first, several of which can end the block; after them the steps append to
// outMidi in turn and routeToSource hands it on. The order matters: computeBlockStart settles the
// start beat and the loop, advanceInternalPlayhead needs both for the length and the next
// position, and the engine, the lanes and the metronome then read the finished ctx.
void VeltrancioAudioProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    // Decaying signals can sink into denormal floats, which are slow to compute on many
    // processors. The guard has them treated as zero until this call returns.
    const juce::ScopedNoDenormals noDenormals;

    // Block counter.
    ++blockCounter;

    // Suspension gate (the host's own bypass).
    const bool suspended = isSuspended();
    processingSuspended.store (suspended);
    if (suspended)
    {
        // The flag keeps a long suspension from posting the same line for every block.
        if (! diagBreadcrumbWritten)
        {
            FixedLine line;
            line << "[DIAG] processBlock bailing: bypassed=true (isSuspended=" << yesNo (suspended, "YES", "no")
                 << ", bypassParam=no)";
            breadcrumbLog.post (line.c_str());
            diagBreadcrumbWritten = true;
        }
        audio.clear();
        midi.clear();
        return;
    }

    // Offline render gate.
    if (offlineRenderActive.load())
    {
        // This gate and the suspension gate return before the panic and stop flags are exchanged,
        // so such a request stays set and is served by the first block that gets past them.
        audio.clear();
        midi.clear();
        return;
    }

    // A block without samples has no time span: nothing to render, requests wait.
    if (audio.getNumSamples() <= 0)
    {
        // The return also keeps numSamples above zero for the divisions further down, such as the
        // beats per sample in mixMetronome.
        midi.clear();
        return;
    }

    // The one clear of the block. What a later gate appends must survive: a stop in trigger mode
    // leaves its releases here and the normal pass carries them out.
    outMidi.clear();

    // Panic.
    if (panicRequested.exchange (false))
    {
        // The exchange serves a panic once. A stop requested at the same time is not consumed,
        // because this return comes first, and waits for the next block.
        renderPanic (audio, midi);
        return;
    }

    // Stop request.
    if (stopRequested.exchange (false) && serveStopRequest (audio, midi))
        return;

    // Output switch. Switching off first releases what sounds, once, as a stop does.
    if (! outputEnabled.load())
    {
        // Previews queued while the output is off would otherwise all sound late, in the first
        // block after it is switched on again.
        previewRing.dropAll();
        if (outputWasEnabled)
        {
            outputWasEnabled = false;
            releaseForOutputOff (audio, midi);
            return;
        }
        // Nothing is sent from here: the releases went out in the block that saw the switch go
        // off, so the sets only have to be empty.
        heldPreviewNotes.clear();
        heldInputNotes.clear();
        audio.clear();
        midi.clear();
        return;
    }
    // Arms the single release for the next time the output is switched off.
    outputWasEnabled = true;

    BlockContext ctx;
    ctx.numSamples = audio.getNumSamples();
    // Read once, so the steps that take the mode from ctx agree for the whole block even if it is
    // changed meanwhile.
    ctx.triggerMode = getPlaybackMode() == PlaybackMode::trigger;

    // "play_trigger" edges.
    servePlayTrigger();

    // Trigger learn and trigger input.
    serveTriggerLearn (midi);
    serveTriggerInput (midi);

    // Host transport.
    readHostTransport (ctx);

    // Block start beat, playing flag and the note snapshot.
    computeBlockStart (ctx);

    // Block length and internal playback.
    advanceInternalPlayhead (ctx);
    // The wake is rung on a change of the play state, not on every block.
    if (ctx.playing != blockWasPlaying)
    {
        blockWasPlaying = ctx.playing;
        playStateWake.ring();
    }

    // Play head for a hosted instrument.
    playHead.ppqPosition = ctx.startBeat;
    // In trigger mode a hosted instrument is told that the transport runs, even while ctx.playing
    // is false.
    playHead.isPlaying = ctx.triggerMode ? true : ctx.playing;

    // Poly trigger notes.
    scheduleTriggerNotes (ctx);

    // The note list for the engine.
    const auto& notes = chooseNoteList (ctx);

    // Engine configuration and trigger modulation.
    configureEngine();
    applyTriggerModulation();

    // The engine.
    // The snapshot's list comes with its lookup, built by the store off this thread.
    const bool snapshotList = audioSnapshot != nullptr && &notes == &audioSnapshot->playback();
    // The input's notes go out beside the sketch's (routeToSource): the sketch keeps off their channels.
    outputEngine.setReservedMembers (ctx.triggerMode ? 0u : vt::playback::passingMemberChannels (heldInputNotes, midi));
    // The lookup belongs to the snapshot's own list and to no other. Pending trigger notes and the
    // notes of a cue window are different lists, so the address comparison gives them a null
    // lookup.
    const auto* lookup = snapshotList ? &audioSnapshot->playbackLookup : nullptr;
    if (ctx.wraps())
        ctx.forEachStretch ([&] (const vt::BlockStretch& s) {
            // At 48000 Hz and 120 BPM a block of 4800 samples is 0.2 beats long. Starting at beat
            // 3.9 in a loop from 0 to 4, it is rendered as 3.9 to 4.0 and then as 0.0 to 0.1, each
            // stretch from its own first sample.
            outputEngine.renderStretch (outMidi, s.firstSample, notes, s.startBeat, s.endBeat, s.numSamples, true,
                                        s.wrapped, lookup);
        });
    else
        outputEngine.renderBlock (outMidi, notes, ctx.startBeat, ctx.startBeat + ctx.lengthBeats, ctx.numSamples,
                                  ctx.playing, lookup);

    // Last output expression values.
    rememberOutputExpression();

    // CC lanes.
    if (ctx.playing)
        renderLanes (ctx);

    // Preview queue.
    drainPreviews (ctx);

    // Recording.
    serveRecording (ctx.startBeat, ctx.lengthBeats, ctx.numSamples, ctx.playing, midi);

    // Route breadcrumb.
    writeRouteBreadcrumb();

    // Routing to exactly one sound source and to the host.
    routeToSource (audio, midi, ctx);

    // Reference audio.
    if (ctx.playing && audioScan.hasReferenceAudio())
        ctx.forEachStretch ([&] (const vt::BlockStretch& s) {
            // Mixed in after the routing, which fills or clears the whole buffer and would wipe
            // out anything added earlier. The last argument is beats per sample.
            auto stretch = stretchOf (audio, s);
            audioScan.mixReferenceAudio (stretch, s.startBeat, ctx.bpm / 60.0 / currentSampleRate);
        });

    // Metronome.
    mixMetronome (audio, ctx);

    // Live recording view.
    if ((blockCounter & 7) == 0)
        refreshLiveRecordingView (ctx.startBeat);

    // Mute.
    if (outputMuted.load())
        audio.clear();

    // Oscilloscope capture.
    if (captureEnabled.load())
        captureOutput (audio, midi);
}

// ---- Gates ----

void VeltrancioAudioProcessor::endHeldNotes()
{
    // The channel drainPreviews would have moved a preview to. The held set keeps note numbers but
    // not the route they took, so each one is released here as well as on channel 16.
    const int previewNoteChannel = outputModeFromCode (midiOutputMode.load()) == OutputMode::mpe ? 2 : 1;
    heldPreviewNotes.forEach ([&] (int n) {
        midi::noteOff (outMidi, nibble (previewChannel), n, 0, 0);
        midi::noteOff (outMidi, nibble (previewNoteChannel), n, 0, 0);
    });
    heldPreviewNotes.clear();
    // Undoes the packing of addHeldInput, which has the channel above bit 8 and the note below it:
    // 828 is channel 3, note 60.
    heldInputNotes.forEach ([&] (int k) { midi::noteOff (outMidi, nibble ((k >> 8) & 0xff), k & 0x7f, 0, 0); });
    heldInputNotes.clear();
}

// Used by the gates that leave the normal pass early. The source still has to run for this block,
// or its voices would never receive the note-offs waiting in outMidi. Unlike routeToSource, it
// does not ask internalAudioEnabled.
void VeltrancioAudioProcessor::renderSource (juce::AudioBuffer<float>& audio, bool mergeInput, const juce::MidiBuffer& input)
{
    if (pluginHost.hasPlugin())
    {
        pluginHost.setPlayHead (&playHead);
        // Start 0 with a length of -1 takes the events to the end of the buffer, and the last 0
        // leaves their sample positions unshifted.
        if (mergeInput)
            outMidi.addEvents (input, 0, -1, 0);
        pluginHost.processBlock (audio, outMidi);
    }
    else if (! useBuiltInSynth.load())
    {
        // With no source the buffer is cleared, so that whatever the host passed in is not sent
        // back as output.
        audio.clear();
    }
    else
    {
        if (mergeInput)
            outMidi.addEvents (input, 0, -1, 0);
        if (useSamplerMode.load())
            builtInSampler.renderNextBlock (audio, outMidi);
        else
        {
            builtInSynth.renderNextBlock (audio, outMidi);
            wakeOnSynthSounding();
        }
    }
}

// Releases in layers: the engine's own notes, the held previews and input notes, then two all-off
// controllers on each of the 16 channels. The block's input is not merged, so a note-on arriving
// with the panic cannot start a sound again.
void VeltrancioAudioProcessor::renderPanic (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    outputEngine.allNotesOff (outMidi);
    endHeldNotes();
    for (int ch = 1; ch <= 16; ++ch)
    {
        midi::controller (outMidi, nibble (ch), midi::cc::allSoundOff, 0, 0);
        midi::controller (outMidi, nibble (ch), midi::cc::allNotesOff, 0, 0);
    }
    renderSource (audio, false, midi);
    // The host receives the panic whatever the MIDI output switch says.
    midi.clear();
    midi::appendEvents (midi, outMidi);
    // renderLanes skips a value equal to the last one sent. Forgetting those values lets the lanes
    // send theirs again once playback goes on.
    sketchStore.resetLaneLastSentValues();
}

// Returns true when the block is finished here. In trigger mode it returns false: the releases
// stay in outMidi, and the rest of the block runs on and can already take new triggers.
bool VeltrancioAudioProcessor::serveStopRequest (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const bool triggerMode = getPlaybackMode() == PlaybackMode::trigger;
    if (triggerMode)
    {
        outputEngine.releaseAllVoices (outMidi);
        for (auto& v : triggerVoices)
            v.reset();
        for (auto& view : triggerVoiceViews)
            view.active.store (false);
        heldTriggerKeys.clear();
        heldTriggerKeyCount.store (0);
        triggerActive.store (false);
        // computeBlockStart works out a cue window only for an index of zero or more, so after the
        // stop no window narrows the note list.
        monoCueIndex = -1;
        noteToVoice.fill (255);
    }
    else
    {
        outputEngine.allNotesOff (outMidi);
    }
    endHeldNotes();
    if (triggerMode)
        return false;

    // The input is merged here, unlike in a panic, so notes the host sends in this block still
    // reach the source.
    renderSource (audio, true, midi);
    // Cleared only after renderSource has had its chance to read the input. The releases then go
    // to the host whatever the MIDI output switch says.
    midi.clear();
    midi::appendEvents (midi, outMidi);
    sketchStore.resetLaneLastSentValues();
    return true;
}

// Follows the stop outside trigger mode, but without the block's input, since nothing new may
// start once the output is off.
void VeltrancioAudioProcessor::releaseForOutputOff (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    outputEngine.allNotesOff (outMidi);
    endHeldNotes();
    renderSource (audio, false, midi);
    midi.clear();
    midi::appendEvents (midi, outMidi);
    sketchStore.resetLaneLastSentValues();
    // The source had to run so that its voices took the note-offs; what it rendered meanwhile is
    // thrown away.
    audio.clear();
}

// ---- Notes ----

void VeltrancioAudioProcessor::scheduleTriggerNotes (BlockContext& ctx)
{
    // Has to come before chooseNoteList, which prefers pending trigger notes to any other list.
    scheduleTriggerPolyNotes (ctx.startBeat, ctx.lengthBeats);
}

// Pending trigger notes win, then the notes of a valid cue window, then the whole snapshot. The
// reference points into members, the held snapshot or a static, never into a local, so it outlives
// this call. The engine is told whenever the list is new or refilled.
const std::vector<NoteData>& VeltrancioAudioProcessor::chooseNoteList (BlockContext& ctx)
{
    if (ctx.freshSnapshot)
        outputEngine.notesChanged();

    if (! pendingTriggerNotes.empty())
    {
        // Copies of chopped notes arrive as their pieces (see scheduleTriggerPolyNotes).
        outputEngine.notesChanged();
        return pendingTriggerNotes.notes();
    }

    // The store hands over the notes with chopped notes already expanded, so nothing is
    // expanded here after a fresh snapshot.
    static const std::vector<NoteData> none;
    // Before the first snapshot has arrived there is no list, and the engine gets an empty one.
    const auto& list = playbackNotes != nullptr ? *playbackNotes : none;
    if (! ctx.cueWindowValid)
        return list;
    // Keeps the notes that overlap the window, with both comparisons strict. For a window from 4
    // to 8, a note from 3.5 to 4.5 stays, while one from 3 to 4 and one from 8 to 9 are left out.
    cueWindowNotes.clear();
    for (const auto& n : list)
        if (n.getEnd() > ctx.cueBeat && n.start < ctx.windowEnd)
            cueWindowNotes.append (n);
    outputEngine.notesChanged();
    return cueWindowNotes.notes();
}

// ---- MIDI generation ----

void VeltrancioAudioProcessor::configureEngine()
{
    // Runs in every rendered block, so a changed setting takes hold with the next one. Both ranges
    // are held to 1 to 96: a stored 0 reaches the engine as 1.
    outputEngine.setBendRange ((double) std::clamp (mpePitchBendRange.load(), 1, 96));
    outputEngine.setOutputMode (outputModeFromCode (midiOutputMode.load()));
    outputEngine.setMonoBendRange ((double) std::clamp (monoBendRange.load(), 1, 96));
}

// Reads outMidi straight after the engine, before lanes, previews and input are added, so their
// values are not mistaken for the engine's. drainPreviews uses the pressure, slide and pan kept
// here.
void VeltrancioAudioProcessor::rememberOutputExpression()
{
    for (const auto meta : outMidi)
    {
        const auto* d = meta.data;
        if (meta.numBytes < 2)
            continue;
        const int channel = (d[0] & 0x0f) + 1;
        // Only channels 2 to 15 count; 1 and 16 are passed over.
        if (channel < 2 || channel > 15)
            continue;
        const int type = d[0] & 0xf0;
        if (type == 0xd0)
            lastOutputPressure.store (d[1]);
        else if (type == 0xb0 && meta.numBytes >= 3 && d[1] == 74)
            lastOutputSlide.store (d[2]);
        else if (type == 0xb0 && meta.numBytes >= 3 && d[1] == 10)
            lastOutputPan.store (d[2]);
        else if (type == 0xe0 && meta.numBytes >= 3)
            lastOutputBend.store (d[1] | (d[2] << 7));
    }
}

void VeltrancioAudioProcessor::renderLanes (const BlockContext& ctx)
{
    const int steps = std::min (8, ctx.numSamples);
    if (steps <= 0)
        return;
    // Whole-number division keeps every step inside the block: 512 samples give positions 0, 64
    // and so on to 448, and 100 samples give a stride of 12 and a last position of 84. A block
    // shorter than 8 samples has one step per sample.
    const int stride = ctx.numSamples / steps;
    for (int h = 0; h < steps; ++h)
    {
        // Each step is wrapped on its own, so the steps after a loop's end already read the lanes
        // from its beginning.
        const double beat = ctx.loop.positionAt (ctx.run + ctx.lengthBeats * h / steps);
        const int count = sketchStore.sampleLanesAt (beat, laneSamples);
        for (int i = 0; i < count; ++i)
        {
            const auto& lane = laneSamples[(size_t) i];
            const int channel = std::clamp ((int) lane.ch, 1, 16);
            const int sample = h * stride;
            // The cc field also carries two codes: -1 is pitch bend, scaled to 14 bits, and -2 is
            // channel pressure, scaled to 7 like a controller. Fractions are cut off, so 0.5 gives
            // 8191 for a bend and 63 for the rest.
            int v = 0;
            if (lane.cc == -1)
                v = std::clamp ((int) (lane.value * 16383.0), 0, 16383);
            else
                v = std::clamp ((int) (lane.value * 127.0), 0, 127);
            if (v == lane.lastSentValue)
                continue;
            if (lane.cc == -1)
                midi::pitchBend (outMidi, nibble (channel), v, sample);
            else if (lane.cc == -2)
                midi::channelPressure (outMidi, nibble (channel), v, sample);
            else if (lane.cc >= 0 && lane.cc <= 127)
                midi::controller (outMidi, nibble (channel), lane.cc, v, sample);
            else
                continue;
            // Reached only when something was sent; a cc outside the known codes leaves the loop
            // body before this.
            sketchStore.setLaneLastSentValue (lane.laneId, v);
        }
    }
}

void VeltrancioAudioProcessor::drainPreviews (const BlockContext& ctx)
{
    const bool hosted = pluginHost.hasPlugin();
    const bool mpeMode = outputModeFromCode (midiOutputMode.load()) == OutputMode::mpe;

    previewRing.drain ([&] (const PreviewMessage& m) {
        const int channel = m.getChannel();
        // System messages carry no channel in their low four bits, so a status such as 0xff must
        // not be taken for channel 16.
        const bool fromPreviewChannel = channel == previewChannel && (m.bytes[0] & 0xf0) != 0xf0;

        if (hosted && fromPreviewChannel)
        {
            if (m.isController (120) || m.isController (123))
            {
                // A hosted instrument gets no channel-16 all-off; the held previews are forgotten.
                heldPreviewNotes.clear();
                return;
            }
            if (! mpeMode && m.isPitchWheel())
                return; // the engine owns channel 1's wheel

            PreviewMessage moved = m;
            // Only the channel bits change: a note-on 0x9f becomes 0x91 in MPE mode and 0x90
            // otherwise.
            moved.bytes[0] = (std::uint8_t) ((m.bytes[0] & 0xf0) | (mpeMode ? 1 : 0));
            if (mpeMode && m.isNoteOn() && ! ctx.playing)
            {
                // While nothing plays, a previewed note takes on the last expression the engine
                // sent. These events go in ahead of the note-on at the same sample, so the note
                // starts with them, its bend centred at 8192.
                midi::channelPressure (outMidi, nibble (2), std::clamp (lastOutputPressure.load(), 0, 127), 0);
                midi::controller (outMidi, nibble (2), midi::cc::slide, std::clamp (lastOutputSlide.load(), 0, 127), 0);
                midi::controller (outMidi, nibble (2), midi::cc::pan, std::clamp (lastOutputPan.load(), 0, 127), 0);
                midi::pitchBend (outMidi, nibble (2), 8192, 0);
            }
            outMidi.addEvent (moved.bytes.data(), moved.size, 0);
        }
        else
        {
            outMidi.addEvent (m.bytes.data(), m.size, 0);
        }

        if (fromPreviewChannel)
        {
            // Tracks the message as it was queued, not the moved copy, and does so on both routes,
            // so that endHeldNotes can find the note however it was sent.
            if (m.isNoteOn())
                heldPreviewNotes.insert (m.bytes[1]);
            else if (m.isNoteOff())
                heldPreviewNotes.erase (m.bytes[1]);
            else if (m.isController (120) || m.isController (123))
                heldPreviewNotes.clear();
        }
    });
}

// ---- Routing ----

void VeltrancioAudioProcessor::writeRouteBreadcrumb()
{
    const bool has = pluginHost.hasPlugin();
    if (has != lastHasPlugin)
    {
        lastHasPlugin = has;
        // Each time a hosted instrument comes or goes, a new run of 100 blocks begins.
        routeDiagCountdown = 100;
    }
    if (routeDiagCountdown <= 0)
        return;
    // The value before the decrement picks the lines: 100 is the first block of the run, 91 the
    // tenth and 1 the hundredth.
    const int before = routeDiagCountdown--;
    if (before != 100 && before != 91 && before != 1)
        return;
    FixedLine line;
    line << "[ROUTE-DIAG] hasPlugin=" << yesNo (has, "yes", "NO")
         << " wantAudio=" << yesNo (internalAudioEnabled.load(), "yes", "NO")
         << " wantMidiOut=" << yesNo (midiOutputEnabled.load(), "yes", "no")
         << " outputEnabled=" << yesNo (outputEnabled.load(), "yes", "NO")
         << " isSuspended=" << yesNo (isSuspended(), "YES", "no")
         << " dawBypassed=" << yesNo (processingSuspended.load(), "YES", "no");
    breadcrumbLog.post (line.c_str());
}

void VeltrancioAudioProcessor::addHeldInput (const juce::MidiBuffer& input)
{
    for (const auto meta : input)
    {
        outMidi.addEvent (meta.data, meta.numBytes, meta.samplePosition);
        // Short messages are passed on like the others but cannot be notes, so they are not
        // tracked.
        if (meta.numBytes < 3)
            continue;
        const int type = meta.data[0] & 0xf0;
        // With the channel in the key, the same note held on two channels counts as two. Channel
        // 3, note 60 gives 3 * 256 + 60 = 828.
        const int key = (((meta.data[0] & 0x0f) + 1) << 8) | (meta.data[1] & 0x7f);
        // A note-on with velocity 0 is a note-off in MIDI, so it falls through to the erase.
        if (type == 0x90 && meta.data[2] > 0)
            heldInputNotes.insert (key);
        else if (type == 0x80 || type == 0x90)
            heldInputNotes.erase (key);
    }
}

void VeltrancioAudioProcessor::routeToSource (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi, const BlockContext& ctx)
{
    const bool internalAudio = internalAudioEnabled.load();
    if (pluginHost.hasPlugin())
    {
        pluginHost.setPlayHead (&playHead);
        // In trigger mode the input's notes are not passed to the source. Otherwise they join
        // outMidi before the source runs, so source and host get the same events.
        if (! ctx.triggerMode)
            addHeldInput (midi);
        // With internal audio off the source is not called at all, while outMidi can still go to
        // the host.
        if (! internalAudio)
            audio.clear();
        else if (ctx.wraps())
        {
            // One call a stretch, each told where it plays: the instrument follows the wrap.
            ctx.forEachStretch ([&] (const vt::BlockStretch& s) {
                playHead.ppqPosition = s.startBeat;
                pluginHost.processStretch (audio, outMidi, s.firstSample, s.numSamples);
            });
            // The play head is shared, and the stretches left it at the start of the last one.
            playHead.ppqPosition = ctx.startBeat;
        }
        else
            pluginHost.processBlock (audio, outMidi);
    }
    else if (useBuiltInSynth.load())
    {
        if (! ctx.triggerMode)
            addHeldInput (midi);
        if (! internalAudio)
            audio.clear();
        else if (useSamplerMode.load())
            builtInSampler.renderNextBlock (audio, outMidi);
        else
        {
            builtInSynth.renderNextBlock (audio, outMidi);
            wakeOnSynthSounding();
        }
    }
    else
    {
        audio.clear();
    }

    // Copying (rather than swapping) keeps each buffer's reserved storage where it is.
    midi.clear();
    // The input was cleared just above, so with the switch off the host receives no MIDI, not even
    // its own events back.
    if (midiOutputEnabled.load())
        midi::appendEvents (midi, outMidi);
}

// ---- Audio after-work ----

void VeltrancioAudioProcessor::mixMetronome (juce::AudioBuffer<float>& audio, const BlockContext& ctx)
{
    if (! ctx.playing)
        lastClickBeat = -1;
    // The track is played even when this is false, which lets a count-in click sound while the
    // transport stands still.
    const bool clicks = ctx.playing && metronomeEnabled.load();
    // The piano roll's count-in asks for plain clicks whether or not anything plays.
    if (countInClickRequested.exchange (false))
        normalClickPosition = 0;

    // Each click starts on its beat's own sample, placed from the start beat of the stretch
    // that holds it (the pass after a wrap clicks on the wrap's sample).
    const vt::MetronomeTrack track { accentClick, normalClick, accentClickPosition, normalClickPosition, lastClickBeat };
    const double beatsPerSample = ctx.lengthBeats / ctx.numSamples;
    ctx.forEachStretch ([&] (const vt::BlockStretch& s) {
        track.play (audio, s.firstSample, s.numSamples, s.startBeat, s.endBeat, beatsPerSample, clicks);
    });
}

// Called at the end of processBlock, after the mute, so the rings hold what the host will hear.
// The second half follows the pitch on each member channel for the captured frequencies.
void VeltrancioAudioProcessor::captureOutput (const juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi)
{
    const int n = audio.getNumSamples();
    if (audio.getNumChannels() > 0)
    {
        const float* left = audio.getReadPointer (0);
        // A mono buffer feeds both rings from its one channel.
        const float* right = audio.getReadPointer (audio.getNumChannels() > 1 ? 1 : 0);
        int wl = captureWriteLeft.load (std::memory_order_relaxed);
        int wr = captureWriteRight.load (std::memory_order_relaxed);
        for (int i = 0; i < n; ++i)
        {
            captureRingLeft[(size_t) wl] = left[i];
            wl = (wl + 1) % captureRingSize;
            // The sample is written before the index is released, so a reader that loads the index
            // with acquire order also sees the sample behind it.
            captureWriteLeft.store (wl, std::memory_order_release);
            captureRingRight[(size_t) wr] = right[i];
            wr = (wr + 1) % captureRingSize;
            captureWriteRight.store (wr, std::memory_order_release);
        }
    }

    const auto frequencyOf = [] (const MemberChannelPitch& p) {
        // Equal temperament from note 69 at 440 Hz, with the bend in semitones: note 60 gives
        // about 261.6 Hz, and note 69 bent up by 12 gives 880 Hz.
        return 440.0f * std::pow (2.0f, ((float) p.note + p.bend - 69.0f) / 12.0f);
    };
    const float bendRange = (float) mpePitchBendRange.load();
    for (const auto meta : midi)
    {
        if (meta.numBytes < 3)
            continue;
        const auto* d = meta.data;
        const int channel = (d[0] & 0x0f) + 1;
        if (channel < 2 || channel > 15)
            continue;
        auto& slot = memberChannelPitch[(size_t) channel - 1];
        const int type = d[0] & 0xf0;
        if (type == 0x90 && d[2] > 0)
        {
            // A new note takes over its channel's slot with the bend at zero. A late note-off for
            // the earlier note then no longer matches the slot's number and leaves it active.
            slot = { true, d[1], 0.0f };
            captureNoteFrequency.store (frequencyOf (slot));
        }
        else if ((type == 0x80 || type == 0x90) && slot.note == d[1])
        {
            slot.active = false;
        }
        else if (type == 0xe0 && slot.active)
        {
            // Two 7-bit halves, the low one first: bytes 0 and 96 make 12288. With a bend range of
            // 48, the next line turns that into 4096 / 8192 * 48 = 24 semitones.
            const int w = d[1] | (d[2] << 7);
            slot.bend = (float) (w - 8192) / 8192.0f * bendRange;
            captureNoteFrequency.store (frequencyOf (slot));
        }
    }

    float lo = 0.0f, hi = 0.0f;
    bool any = false;
    for (int ch = 2; ch <= 15; ++ch)
    {
        const auto& slot = memberChannelPitch[(size_t) ch - 1];
        if (! slot.active)
            continue;
        const float f = frequencyOf (slot);
        // The first active slot sets both ends; starting from the initial zero would pin the
        // lowest frequency at 0.
        lo = any ? std::min (lo, f) : f;
        hi = any ? std::max (hi, f) : f;
        any = true;
    }
    // With no active slot both values are stored as 0.
    captureMinFrequency.store (lo);
    captureMaxFrequency.store (hi);
}
