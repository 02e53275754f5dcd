// When the host hears that the plug-in's saved state changed: once per burst of changes, at
// once, and never for the host's own load.
#include "clap/ClapSavedStateWatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Watch = vt::clap::SavedStateWatch;

/** The processor's marks as the watch reads them, with a clock the test moves. */
struct FakeProcessor
{
    std::uint64_t revision = 0, settings = 0;
    int settingsReads = 0;
    std::int64_t now = 1000;

    Watch makeWatch()
    {
        Watch w ([this] { return revision; }, [this] { ++settingsReads; return settings; });
        w.start (now);
        return w;
    }
};

/** Polls every `stepMs` for `forMs`, calling `each` before every poll; returns the notices. */
template <typename Each>
int pollFor (Watch& w, FakeProcessor& p, std::int64_t forMs, std::int64_t stepMs, Each&& each)
{
    int notices = 0;
    for (std::int64_t t = 0; t < forMs; t += stepMs)
    {
        p.now += stepMs;
        each();
        notices += w.poll (p.now) ? 1 : 0;
    }
    return notices;
}

int pollQuietly (Watch& w, FakeProcessor& p, std::int64_t forMs)
{
    return pollFor (w, p, forMs, 10, [] {});
}
} // namespace

TEST (SavedStateWatch, OneNoticePerBurstOfChangesAndAtOnce)
{
    struct Case
    {
        const char* name;
        std::uint64_t FakeProcessor::*mark;
    };
    for (const auto& c : { Case { "sketch revision", &FakeProcessor::revision }, Case { "settings", &FakeProcessor::settings } })
    {
        SCOPED_TRACE (c.name);
        FakeProcessor p;
        auto w = p.makeWatch();
        EXPECT_EQ (pollQuietly (w, p, 3000), 0) << "nothing changed";

        // One edit: told by the next fingerprint read at the latest.
        p.*c.mark += 1;
        int notices = 0;
        std::int64_t waited = 0;
        while (notices == 0 && waited <= Watch::fingerprintPeriodMs)
        {
            waited += 10;
            p.now += 10;
            notices += w.poll (p.now) ? 1 : 0;
        }
        EXPECT_EQ (notices, 1);
        EXPECT_LE (waited, Watch::fingerprintPeriodMs);
        EXPECT_EQ (pollQuietly (w, p, 3000), 0) << "the one edit is told once";

        // A drag: a change every 50 ms for three seconds is one notice.
        EXPECT_EQ (pollFor (w, p, 3000, 50, [&] { p.*c.mark += 1; }), 1);
        EXPECT_EQ (pollQuietly (w, p, 3000), 0);

        // Edits with pauses longer than a burst apart are told each.
        EXPECT_EQ (pollFor (w, p, 3 * (Watch::burstGapMs + 100), 10,
                            [&, t = std::int64_t { 0 }] () mutable {
                                if (t % (Watch::burstGapMs + 100) == 0)
                                    p.*c.mark += 1;
                                t += 10;
                            }),
                   3);
    }
}

TEST (SavedStateWatch, TheHostsOwnLoadIsNoChangeAndItsSaveEndsTheBurst)
{
    FakeProcessor p;
    auto w = p.makeWatch();

    // Whatever the load changes, while it runs and when it is over, the host is not told.
    w.beginHostLoad();
    p.revision += 5;
    p.settings += 1;
    EXPECT_FALSE (w.poll (p.now += 10)) << "during the load";
    p.revision += 5;
    p.settings += 1;
    w.endHostLoad (p.now += 10);
    EXPECT_EQ (pollQuietly (w, p, 3000), 0) << "the load's result is the host's state";

    // An edit right after a load is told.
    p.revision += 1;
    EXPECT_TRUE (w.poll (p.now += 10));

    // Within a burst, a save by the host makes the next change news again.
    p.revision += 1;
    EXPECT_FALSE (w.poll (p.now += 10)) << "the same burst";
    w.hostSaved (p.now);
    p.revision += 1;
    EXPECT_TRUE (w.poll (p.now += 10)) << "changed after the host saved";

    // What the save itself took in (a recording collected as it wrote the state) is in what
    // the host has: nothing to tell, in or out of a burst.
    for (const bool inBurst : { true, false })
    {
        if (! inBurst)
            EXPECT_EQ (pollQuietly (w, p, 3000), 0);
        p.revision += 1;
        p.settings += 1;
        w.hostSaved (p.now += 10);
        EXPECT_EQ (pollQuietly (w, p, 3000), 0) << (inBurst ? "in a burst" : "after a quiet time");
        p.revision += 1;
        EXPECT_TRUE (w.poll (p.now += 10)) << "the next edit is news";
    }

    // A load during a burst starts from the loaded state: the next edit is told.
    p.revision += 1;
    w.beginHostLoad();
    w.endHostLoad (p.now += 10);
    p.revision += 1;
    EXPECT_TRUE (w.poll (p.now += 10));
}

// The settings are hashed from the whole saved document's settings: however often the host
// calls in, they are read no more than once per period.
TEST (SavedStateWatch, SettingsAreReadAtTheirPeriodHoweverOftenTheHostCallsIn)
{
    FakeProcessor p;
    auto w = p.makeWatch();
    p.settingsReads = 0;
    pollFor (w, p, 2000, 1, [] {});
    EXPECT_LE (p.settingsReads, 2000 / Watch::fingerprintPeriodMs + 1);
    EXPECT_GE (p.settingsReads, 2000 / Watch::fingerprintPeriodMs - 1);
}
