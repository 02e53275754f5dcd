/*
 * Compares fresh readings of both marks with the last ones seen, and lets the armed flag decide
 * whether a difference is reported or only absorbed.
 */
#include "clap/ClapSavedStateWatch.h"

#include <utility>

namespace vt::clap
{
SavedStateWatch::SavedStateWatch (Reading r, Reading s)
    : revision (std::move (r)), settings (std::move (s))
{
}

void SavedStateWatch::takeBaseline (std::int64_t nowMs)
{
    seenRevision = revision();
    seenSettings = settings();
    settingsReadAt = nowMs;
    started = true;
}

void SavedStateWatch::endHostLoad (std::int64_t nowMs)
{
    loading = false;
    takeBaseline (nowMs);
    armed = true;
}

void SavedStateWatch::hostSaved (std::int64_t nowMs)
{
    if (! loading)
        takeBaseline (nowMs);
    armed = true;
}

bool SavedStateWatch::poll (std::int64_t nowMs)
{
    if (loading)
        return false;
    if (! started)
    {
        // Never started: what the instance holds at the first look is the baseline.
        takeBaseline (nowMs);
        return false;
    }

    bool changed = false;
    if (const auto r = revision(); r != seenRevision)
    {
        seenRevision = r;
        changed = true;
    }
    // A revision change forces a settings read, so an edit that moves both marks counts once.
    if (changed || nowMs - settingsReadAt >= fingerprintPeriodMs)
    {
        settingsReadAt = nowMs;
        if (const auto s = settings(); s != seenSettings)
        {
            seenSettings = s;
            changed = true;
        }
    }

    // Runs before lastChangeAt moves, so it measures the quiet time before this change. After a
    // report at 5000 ms, changes at 5500 and 6200 are absorbed; one at 7300 is reported.
    if (! armed && nowMs - lastChangeAt >= burstGapMs)
        armed = true;
    if (! changed)
        return false;
    lastChangeAt = nowMs;
    if (! armed)
        return false;
    armed = false;
    return true;
}
}
