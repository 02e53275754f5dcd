// A rise that comes up steadily out of a sounding floor began beneath it; a rise out of
// silence, or a long swell, starts where it was seen.
#include "analysis/AudioNoteHidden.h"

#include <gtest/gtest.h>

#include <vector>

TEST (AudioNoteHidden, ASteadyClimbOutOfASoundingFloorIsDrawnBack)
{
    // The note's harmonics climb a hundredth of their peak a frame from frame 20 (offset 5), and
    // are seen at a fifth of the peak (frame 40).
    std::vector<float> envelope;
    for (int f = 5; f < 140; ++f)
        envelope.push_back (std::clamp (0.01f * static_cast<float> (f - 20), 0.0f, 1.0f));
    struct Case
    {
        const char* name;
        float floor;
        int doublingFrames, start;
    };
    const std::vector<Case> cases {
        { "under the note before ringing on", 0.1f, 30, 20 },
        // Never: a rise out of silence (nothing hides it), a climb slower than a steady one.
        { "out of silence", 0.005f, 30, 40 },
        { "a long swell", 0.1f, 10, 40 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (vt::audionotes::hiddenRiseStart (envelope, 5, 40, 140, c.floor, 0.2f, 1.0f, c.doublingFrames), c.start, 1) << c.name;
}
