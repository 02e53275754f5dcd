#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace vt
{
/** How playback's position runs round a loop. A "run" beat counts on without looping: before
    `end` the position is the run beat itself; from `end` on it goes round [start, end), wrapping
    back to `start` each time it reaches `end`; from `stopsAt` on (the last pass is over) it runs
    on past the end without wrapping again. */
struct LoopRun
{
    double start = 0.0;
    double end = 0.0;
    double stopsAt = std::numeric_limits<double>::infinity();

    bool loops() const noexcept { return std::isfinite (start) && std::isfinite (end) && end > start; }

    double positionAt (double run) const noexcept
    {
        if (! loops() || ! (run >= end))
            return run;
        if (run >= stopsAt)
            return run - (stopsAt - end);
        return start + std::fmod (run - start, end - start);
    }

    /** The first run beat after `run` at which the position wraps back to `start`; infinity when
        it never does again. */
    double nextWrapAfter (double run) const noexcept
    {
        constexpr double never = std::numeric_limits<double>::infinity();
        if (! loops() || ! std::isfinite (run))
            return never;
        const double length = end - start;
        double wrap = run < end ? end : end + (std::floor ((run - end) / length) + 1.0) * length;
        // Rounding can land on (or a hair past) the run itself when it is a wrap: the next one
        // is a loop later.
        if (! (wrap - run > length * 1e-9))
            wrap += length;
        return wrap > run && wrap < stopsAt ? wrap : never;
    }
};

/** One stretch of an audio block: samples [firstSample, firstSample + numSamples) over the beats
    [startBeat, endBeat). `wrapped`: the stretch begins where the position jumped back to the
    loop's start. */
struct BlockStretch
{
    int firstSample = 0;
    int numSamples = 0;
    double startBeat = 0.0;
    double endBeat = 0.0;
    bool wrapped = false;
};

/** Splits a block of `numSamples` samples spanning `lengthBeats` from the run beat `run` into its
    stretches between the loop's wraps, in order, and hands each to `visit`. A wrap belongs to the
    first sample at or after it: the stretch before it ends on the loop's end exactly (a note
    starting there never starts), the one after begins at the loop's start plus what the sample
    lies past the wrap. Returns the position at the block's end, where the next block begins (a
    position at or less than a sample past the loop's end tells the next block that it begins
    with a wrap). A loop shorter than `minimumSplitSamples` is not split: the block plays through
    and the end position wraps (stretches that short would restart every sounding note hundreds
    of times a block, past what the block's MIDI buffers hold). */
inline constexpr double minimumSplitSamples = 256.0;

template <typename Visit>
double forEachLoopStretch (const LoopRun& loop, double run, double lengthBeats, int numSamples, Visit&& visit)
{
    if (numSamples <= 0)
        return loop.positionAt (run);
    const double perSample = lengthBeats / numSamples;
    if (! loop.loops() || ! (perSample > 0.0) || ! std::isfinite (run) || loop.end - loop.start < minimumSplitSamples * perSample)
    {
        visit (BlockStretch { 0, numSamples, loop.positionAt (run), loop.positionAt (run) + lengthBeats, false });
        const double endRun = run + lengthBeats;
        return loop.loops() ? loop.positionAt (endRun) : endRun;
    }

    // Slack for rounding: a wrap less than this far past a sample still belongs to that sample.
    constexpr double slack = 1e-7;
    int first = 0;
    double startBeat = loop.positionAt (run);
    bool wrapped = false;
    // A wrap up to a sample before the block's start belongs to its first sample (the block
    // before ended just past it).
    double searchFrom = run - (1.0 - slack) * perSample;
    // Every wrap after the first takes at least a sample: the steps end by the block's end.
    for (int step = 0;; ++step)
    {
        const double wrap = loop.nextWrapAfter (searchFrom);
        int at = numSamples;
        if (std::isfinite (wrap) && step <= numSamples)
            at = static_cast<int> (std::clamp (std::ceil ((wrap - run) / perSample - slack), 0.0, (double) numSamples));
        at = std::max (at, first);
        if (at >= numSamples)
        {
            // A wrap less than a sample before the block's end belongs to the next block, but
            // nothing at or after it plays in this one.
            const double endBeat = startBeat + (numSamples - first) * perSample;
            const bool wrapPending = std::isfinite (wrap) && endBeat > loop.end;
            visit (BlockStretch { first, numSamples - first, startBeat, wrapPending ? loop.end : endBeat, wrapped });
            return endBeat;
        }
        if (at > first)
            visit (BlockStretch { first, at - first, startBeat, loop.end, wrapped });
        first = at;
        startBeat = loop.start + std::max (0.0, run + at * perSample - wrap);
        wrapped = true;
        searchFrom = wrap;
    }
}
} // namespace vt
