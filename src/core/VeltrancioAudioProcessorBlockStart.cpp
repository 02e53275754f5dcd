// The block's place in time: the play trigger, the host's transport, the block's start beat
// and the loop it runs round, and where internal playback stands after it. Audio thread only.
#include "core/ProcessorBlockContext.h"

#include "playback/TriggerScheduling.h"

#include <algorithm>
#include <cmath>

void VeltrancioAudioProcessor::servePlayTrigger()
{
    if (playTriggerParameter == nullptr)
        return;
    const float v = playTriggerParameter->get();
    if (v >= 0.5f && lastPlayTriggerValue < 0.5f)
    {
        stopRequested.store (false);
        internalPlayhead.store (0.0);
        localPlayActive.store (true);
    }
    else if (v < 0.5f && lastPlayTriggerValue >= 0.5f)
    {
        localPlayActive.store (false);
        stopRequested.store (true);
    }
    lastPlayTriggerValue = v;
}

void VeltrancioAudioProcessor::readHostTransport (BlockContext& ctx)
{
    ctx.ppq = 0.0;
    ctx.hostPlaying = false;
    ctx.bpm = hostBpm.load();

    if (auto* hostHead = getPlayHead())
        if (const auto pos = hostHead->getPosition())
        {
            if (const auto ppq = pos->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
                ctx.ppq = *ppq;
            // A tempo that is not positive is ignored: the last one stays.
            if (const auto bpm = pos->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
            {
                ctx.bpm = *bpm;
                hostBpm.store (ctx.bpm);
            }
            ctx.hostPlaying = pos->getIsPlaying();
        }

    if (! (ctx.bpm > 0.0) || ! std::isfinite (ctx.bpm))
        ctx.bpm = 120.0;

    hostPpqPosition.store (ctx.ppq);
    hostIsPlaying.store (ctx.hostPlaying);
    playHead.bpm = ctx.bpm;
}

void VeltrancioAudioProcessor::computeBlockStart (BlockContext& ctx)
{
    if (ctx.triggerMode)
    {
        ctx.playing = localPlayActive.load();
        ctx.startBeat = internalPlayhead.load();
        ctx.run = ctx.startBeat;
    }
    else
    {
        // The host's position, wrapped by the loop length while passes remain.
        ctx.run = ctx.ppq - (loopStartBar.load() - 1.0) * 4.0;
        const double passes = loopCount.load();
        const double loopLength = loopLengthBeats.load();
        if (passes > 1.0 && loopLength > 0.0)
            ctx.loop = { 0.0, loopLength, passes * loopLength };
        ctx.startBeat = ctx.loop.positionAt (ctx.run);
        ctx.playing = ctx.hostPlaying;
        if (localPlayActive.load())
        {
            if (ctx.hostPlaying)
            {
                // The host starting to play ends internal playback; its notes are released next block.
                localPlayActive.store (false);
                stopRequested.store (true);
            }
            else
            {
                ctx.playing = true;
                ctx.startBeat = internalPlayhead.load();
                ctx.run = ctx.startBeat;
                ctx.loop = internalLoop();
                // A playhead left past the loop's end starts where the output plays it.
                ctx.startBeat = ctx.loop.positionAt (ctx.run);
            }
        }
    }

    ctx.freshSnapshot = sketchStore.takeAudioSnapshot (audioSnapshot);
    if (audioSnapshot != nullptr)
    {
        audioNotes = &audioSnapshot->notes();
        playbackNotes = &audioSnapshot->playback();
    }
    if (ctx.freshSnapshot)
        adoptCopyStorage();
    if (ctx.triggerMode && triggerPolyMode.load() != 1 && monoCueIndex >= 0)
        computeMonoCueWindow (ctx);
    if (ctx.triggerMode && ctx.cueWindowValid && ctx.windowEnd > ctx.cueBeat && triggerLoopWhileHeld.load())
    {
        // A held key plays its cue's window round from its loop-back point, wrapping on the
        // wrap's own sample as the other loops do.
        const double lb = ctx.cueLoopBack;
        const double w = lb >= 0.0 && lb > ctx.cueBeat && lb < ctx.windowEnd ? lb : ctx.cueBeat;
        ctx.loop = { w, ctx.windowEnd };
        ctx.startBeat = ctx.loop.positionAt (ctx.run);
    }
}

void VeltrancioAudioProcessor::computeMonoCueWindow (BlockContext& ctx)
{
    const auto& setup = triggerSetup.acquire();
    if (monoCueIndex >= (int) setup.cues.size() && ! (setup.cues.empty() && monoCueIndex == 0))
        return;
    // With an empty cue list the single trigger key plays a cue with the defaults.
    static const TriggerCue fallback {};
    const auto& c = setup.cues.empty() ? fallback : setup.cues[(size_t) monoCueIndex];
    ctx.cueBeat = c.beat;
    ctx.cueLoopBack = c.loopBack;
    ctx.windowEnd = c.loopDur > 0.0 ? c.beat + c.loopDur : c.endBeat;
    if (! (ctx.windowEnd > c.beat))
        ctx.windowEnd = -1.0;
    if (ctx.windowEnd <= ctx.cueBeat)
    {
        static const std::vector<NoteData> none;
        ctx.windowEnd = vt::trigger::windowEndFromNotes (audioNotes != nullptr ? *audioNotes : none, ctx.cueBeat);
    }
    ctx.cueWindowValid = std::isfinite (ctx.cueBeat) && std::isfinite (ctx.windowEnd);
}

void VeltrancioAudioProcessor::advanceInternalPlayhead (BlockContext& ctx)
{
    ctx.lengthBeats = ctx.numSamples / currentSampleRate * ctx.bpm / 60.0;

    if (! localPlayActive.load() || ! (ctx.triggerMode || ! ctx.hostPlaying))
        return;

    double end = ctx.startBeat + ctx.lengthBeats;
    if (! ctx.triggerMode || ctx.loop.loops())
        end = vt::forEachLoopStretch (ctx.loop, ctx.run, ctx.lengthBeats, ctx.numSamples, [] (const vt::BlockStretch&) {});
    else if (triggerPolyMode.load() != 1)
        stopMonoTriggerAfterNotes (end);
    internalPlayhead.store (end);
}

vt::LoopRun VeltrancioAudioProcessor::internalLoop() const noexcept
{
    // The loop drawn in the roll, else the playback end.
    const double loopStart = inRollLoopStart.load();
    const double loopEnd = inRollLoopEnd.load();
    if (inRollLoopEnabled.load() && loopEnd > loopStart)
        return { loopStart, loopEnd };
    const double loopLength = loopLengthBeats.load();
    if (loopLength > 0.0)
        return { 0.0, loopLength };
    return {};
}

void VeltrancioAudioProcessor::stopMonoTriggerAfterNotes (double end)
{
    // A held key's looping cue runs round its window (the block's loop) until the key goes.
    if (triggerLoopWhileHeld.load() || audioNotes == nullptr || audioNotes->empty())
        return;
    double last = 0.0;
    for (const auto& n : *audioNotes)
        if (std::isfinite (n.getEnd()))
            last = std::max (last, n.getEnd());
    if (end > last + 0.5)
    {
        localPlayActive.store (false);
        stopRequested.store (true);
        triggerActive.store (false);
    }
}

