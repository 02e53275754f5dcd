#pragma once
#include <cstdint>
#include <functional>

namespace vt::clap
{
/** Decides when the host hears that what the plug-in saves has changed, so that it offers to
    save its project. Main thread only, called as often as the host calls in (timer, ready
    descriptors, main-thread callbacks).

    Two marks describe the saved state: a revision that grows with every change the processor
    counts (the sketch's edits, takes, undo and redo, loaded files, Link pushes), read on every
    call, and a fingerprint of the settings the state keeps, read at most every
    fingerprintPeriodMs. Neither moves with the host's own parameter values (the fingerprint
    leaves out what they set), so any change of either is news, whatever the host automates
    meanwhile. The first change after a quiet time tells the host at once; the changes that
    follow within burstGapMs of each other (a drag, a take) add nothing, until the host saves
    or loads.

    The host's own state load is no change: nothing is reported while it runs, and what it
    leaves is the new baseline. */
class SavedStateWatch
{
public:
    using Reading = std::function<std::uint64_t()>;

    /** revision and settings read the processor's two marks, on the main thread only. */
    SavedStateWatch (Reading revision, Reading settings);

    /** Takes what the instance holds now as what the host has (a new instance). */
    void start (std::int64_t nowMs) { takeBaseline (nowMs); }
    /** True when the host must be told now (call its mark_dirty). nowMs: a monotonic clock. */
    bool poll (std::int64_t nowMs);

    /** The host's own load is running: nothing is reported until endHostLoad. */
    void beginHostLoad() noexcept { loading = true; }
    /** The host's load ended: what the plug-in holds now is what the host has. */
    void endHostLoad (std::int64_t nowMs);
    /** The host saved the state: what the plug-in holds now is what the host has (a save
        may itself take in a recording that was still on its way), and the next change is
        reported even inside a burst. */
    void hostSaved (std::int64_t nowMs);

    static constexpr std::int64_t fingerprintPeriodMs = 200;
    static constexpr std::int64_t burstGapMs = 1000;

private:
    void takeBaseline (std::int64_t nowMs);

    Reading revision, settings;
    std::uint64_t seenRevision = 0, seenSettings = 0;
    std::int64_t settingsReadAt = 0, lastChangeAt = 0;
    bool started = false;
    bool armed = true;
    bool loading = false;
};
}
