// A short stretch read at the period two neighbouring notes share, with no fundamental of its
// own, belongs to the note after it; a low note that sounds its own fundamental, or holds longer,
// stays.
#include "StageTakes.h"
#include "analysis/AudioNoteUndertones.h"

#include <gtest/gtest.h>

#include <vector>

namespace undertones_test
{
using namespace vt::test::stages;

TEST (AudioNoteUndertones, AStretchAtASharedPeriodJoinsTheNoteAfterAndARealLowNoteStays)
{
    const std::vector<StagePartial> series { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.3 } };
    struct Case
    {
        const char* name;
        double low;         ///< the key the stretch between is read at
        double lowSeconds;  ///< how long it lasts
        bool lowSounds;     ///< whether that key's own series sounds there
        std::string heard;
    };
    const std::vector<Case> cases {
        { "read an octave under the note after for 60 ms", 48, 0.06, false, "64 100-500; 60 500-1000; " },
        { "read a twelfth under it for 60 ms", 41, 0.06, false, "64 100-500; 60 500-1000; " },
        // Never: a note that sounds its own fundamental, one held longer than an overlap, one
        // at no period it shares with a neighbour.
        { "a low note played for 60 ms", 48, 0.06, true, "64 100-500; 48 500-560; 60 560-1000; " },
        { "read an octave under it for 250 ms", 48, 0.25, false, "64 100-500; 48 500-750; 60 750-1000; " },
        { "read a tritone under it for 60 ms", 54, 0.06, false, "64 100-500; 54 500-560; 60 560-1000; " },
    };
    for (const auto& c : cases)
    {
        const double next = 0.5 + c.lowSeconds;
        std::vector<Stretch> sound { { 0.1, 0.4, 64, 64, series }, { 0.5, 0.5, 60, 60, series } };
        if (c.lowSounds)
            sound = { { 0.1, 0.4, 64, 64, series }, { 0.5, c.lowSeconds, c.low, c.low, series }, { next, 1.0 - next, 60, 60, series } };
        StageTake take (sound);
        take.notes = { heldNote (0.1, 0.5, 64), heldNote (0.5, next, c.low), heldNote (next, 1.0, 60) };
        vt::audionotes::dropUndertones (take.notes, 0.16, take.frames, take.signal, {});
        EXPECT_EQ (describeStageNotes (take.notes), c.heard) << c.name;
    }
}
} // namespace undertones_test
