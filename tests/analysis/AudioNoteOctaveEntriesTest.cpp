// A stroke an octave up out of a dip, over a fundamental that only rings on, is the octave's
// note from the dip on, though the tracker heard the key below a while; the key below struck
// again is not.
#include "StageTakes.h"
#include "analysis/AudioNoteOctaveEntries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace octave_entries_test
{
using namespace vt::test::stages;

TEST (AudioNoteOctaveEntries, AStrokeAnOctaveUpOutOfADipIsSplitOffAndTheKeyStruckAgainIsNot)
{
    const std::vector<StagePartial> low { { 1, 1.0 }, { 2, 0.3 }, { 3, 0.2 } };
    const auto ringing = [] (double t) { return 0.3 * std::exp (-t / 0.3); };
    struct Case
    {
        const char* name;
        std::vector<Stretch> stroke; ///< what sounds from 0.6 s besides C4's ringing
        std::string heard;
    };
    const std::vector<Case> cases {
        { "C5 struck as C4 rings on", { { 0.6, 0.7, 72, 0, { { 1, 1.0 }, { 2, 0.3 } } } }, "60 100-590; 72 590-1300; " },
        // Never: the key below struck again, its fundamental climbing with the rest.
        { "C4 struck again", { { 0.6, 0.7, 60, 0, { { 1, 1.2 }, { 2, 0.4 }, { 3, 0.2 } } } }, "60 100-850; 72 850-1300; " },
    };
    for (const auto& c : cases)
    {
        std::vector<Stretch> sound { { 0.1, 0.48, 60, 0, low }, { 0.6, 0.7, 60, 0, { { 1, 1.0 } }, ringing } };
        sound.insert (sound.end(), c.stroke.begin(), c.stroke.end());
        StageTake take (sound);
        // The tracker hears C4 until 0.85 s, and C5 from there.
        for (size_t f = 0; f < take.frames.pitch.size(); ++f)
        {
            const double t = static_cast<double> (f) * stageFrameSeconds;
            take.frames.pitch[f] = t < 0.1 || t >= 1.3 ? 0.0f : t < 0.85 ? 60.0f : 72.0f;
        }
        take.notes = { heldNote (0.1, 0.85, 60), heldNote (0.85, 1.3, 72) };
        for (auto& n : take.notes)
            vt::audionotes::measureFromFrames (n, take.frames);
        const std::vector<vt::audionotes::Onset> onsets { { static_cast<int> (std::lround (0.6 / stageFrameSeconds)), 1.0f, 5.0f } };
        vt::audionotes::splitOctaveEntries (take.notes, take.frames, take.signal, onsets);
        EXPECT_EQ (describeStageNotes (take.notes), c.heard) << c.name;
    }
}
} // namespace octave_entries_test
