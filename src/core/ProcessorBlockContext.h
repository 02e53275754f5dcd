#pragma once
#include "core/LoopStretches.h"
#include "core/VeltrancioAudioProcessor.h"

/** The transport values that the steps of one audio block share: where the block starts, how
    long it is in beats, whether it plays, and the loop its position runs round. */
struct VeltrancioAudioProcessor::BlockContext
{
    int numSamples = 0;
    double ppq = 0.0;
    double bpm = 120.0;
    bool hostPlaying = false;
    bool triggerMode = false;
    double startBeat = 0.0;    ///< B
    /** The loop the block's position runs round (the roll's, the playback end's, the host's
        passes or a held mono cue's window), and the block's start counted on without it: the
        block wraps inside itself on the wrap's sample. */
    vt::LoopRun loop;
    double run = 0.0;
    double lengthBeats = 0.0;  ///< L
    bool playing = false;      ///< P
    bool freshSnapshot = false;
    // The mono trigger's cue window, when valid.
    bool cueWindowValid = false;
    double cueBeat = 0.0;
    double cueLoopBack = -1.0;
    double windowEnd = -1.0;

    /** Whether the block is cut at its loop's wraps. */
    bool wraps() const noexcept { return playing && loop.loops(); }

    /** Hands `visit` the block's stretches in order: the stretches between its loop's wraps
        while it plays round a loop, else the whole block from its start beat. */
    template <typename Visit>
    void forEachStretch (Visit&& visit) const
    {
        if (wraps())
            vt::forEachLoopStretch (loop, run, lengthBeats, numSamples, visit);
        else
            visit (vt::BlockStretch { 0, numSamples, startBeat, startBeat + lengthBeats, false });
    }
};

/** The samples of one stretch of `audio`, as a buffer of their own that shares its storage
    (the channel pointers fit the buffer's own room for them: nothing is allocated). */
inline juce::AudioBuffer<float> stretchOf (juce::AudioBuffer<float>& audio, const vt::BlockStretch& s)
{
    return { audio.getArrayOfWritePointers(), audio.getNumChannels(), s.firstSample, s.numSamples };
}
