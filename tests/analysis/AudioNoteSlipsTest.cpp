// A ringing note's pitch slipping to its octave with nothing struck is mended back; a slur up
// to the octave, or a key struck there, is left where it went.
#include "StageTakes.h"
#include "analysis/AudioNoteSlips.h"
#include "analysis/AudioNoteWindows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace slips_test
{
using namespace vt::test::stages;

TEST (AudioNoteSlips, ARingingNoteSlippingToItsOctaveIsMendedAndASlurIsNot)
{
    const std::vector<StagePartial> string { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.3 }, { 5, 0.2 } };
    const std::vector<StagePartial> weakFundamental { { 1, 0.1 }, { 2, 1.0 }, { 3, 0.6 }, { 4, 0.5 }, { 5, 0.3 } };
    const auto ringing = [] (double t) { return std::exp (-t / 0.25); };
    struct Case
    {
        const char* name;
        std::vector<Stretch> sound; ///< from 0.1 s to 1 s
        double slip;                ///< where the pitch read jumps from C3 to C4 (s)
        bool struck;                ///< an onset there
        bool mended;
    };
    const std::vector<Case> cases {
        { "a string ringing out", { { 0.1, 0.9, 48, 48, string, ringing } }, 0.7, false, true },
        { "a string's weak fundamental, held loud", { { 0.1, 0.9, 48, 48, weakFundamental } }, 0.4, false, true },
        // Never: a slur up to the octave, a key struck at the octave as the note rings out.
        { "a slur up to C4", { { 0.1, 0.3, 48, 48, weakFundamental }, { 0.4, 0.6, 60, 60, string } }, 0.4, false, false },
        { "C4 struck as C3 rings out", { { 0.1, 0.9, 48, 48, string, ringing } }, 0.7, true, false },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    for (const auto& c : cases)
    {
        StageTake take (c.sound);
        std::vector<double> p (take.frames.pitch.size(), 0.0);
        for (size_t f = 0; f < p.size(); ++f)
        {
            const double t = static_cast<double> (f) * stageFrameSeconds;
            p[f] = t < 0.1 || t >= 1.0 ? 0.0 : t < c.slip ? 48.0 : 60.0;
        }
        std::vector<vt::audionotes::Onset> onsets;
        const int slipFrame = static_cast<int> (std::ceil (c.slip / stageFrameSeconds - 1.0e-9));
        if (c.struck)
            onsets.push_back ({ slipFrame, 1.0f, 5.0f });
        const int first = static_cast<int> (std::lround (0.1 / stageFrameSeconds)), end = static_cast<int> (std::lround (1.0 / stageFrameSeconds));
        vt::audionotes::mendTailSlips (p, first, end, take.frames, onsets, w, take.signal);
        const auto mended = std::count_if (p.begin() + slipFrame, p.begin() + end, [] (double q) { return std::abs (q - 48.0) < 0.01; });
        EXPECT_EQ (mended, c.mended ? end - slipFrame : 0) << c.name;
    }
}

// Inside a held note: a stretch read an octave up, with nothing struck and the note's own
// harmonics sounding on through it, is mended; an octave really played there, or struck, is not.
TEST (AudioNoteSlips, AStretchSlippedUpInsideAHeldNoteIsMendedAndAnOctavePlayedIsNot)
{
    const std::vector<StagePartial> held { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.3 }, { 5, 0.2 } };
    struct Case
    {
        const char* name;
        std::vector<Stretch> sound;
        bool struck; ///< onsets where the stretch starts and where it ends
        bool mended;
    };
    const std::vector<Case> cases {
        { "C3 held, read at C4 for 150 ms", { { 0.1, 0.9, 48, 48, held } }, false, true },
        // Never: C4 played there (C3's own harmonics stop), nor C4 struck over C3 and C3 struck
        // again after it.
        { "C4 played for 150 ms", { { 0.1, 0.4, 48, 48, held }, { 0.5, 0.15, 60, 60, held }, { 0.65, 0.35, 48, 48, held } }, false, false },
        { "C4 struck over C3, and C3 again", { { 0.1, 0.9, 48, 48, held }, { 0.5, 0.15, 60, 60, held } }, true, false },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    const auto frameOf = [] (double seconds) { return static_cast<int> (std::lround (seconds / stageFrameSeconds)); };
    for (const auto& c : cases)
    {
        StageTake take (c.sound);
        std::vector<double> p (take.frames.pitch.size(), 0.0);
        for (size_t f = 0; f < p.size(); ++f)
        {
            const double t = static_cast<double> (f) * stageFrameSeconds;
            p[f] = t < 0.1 || t >= 1.0 ? 0.0 : t >= 0.5 && t < 0.65 ? 60.0 : 48.0;
        }
        std::vector<vt::audionotes::Onset> onsets;
        if (c.struck)
            onsets = { { frameOf (0.5), 1.0f, 5.0f }, { frameOf (0.65), 1.0f, 5.0f } };
        vt::audionotes::mendOctaveSlips (p, frameOf (0.1), frameOf (1.0), take.frames, onsets, w, take.signal);
        const auto mended = std::count_if (p.begin() + frameOf (0.5), p.begin() + frameOf (0.65), [] (double q) { return std::abs (q - 48.0) < 0.01; });
        EXPECT_EQ (mended, c.mended ? frameOf (0.65) - frameOf (0.5) : 0) << c.name;
    }
}
} // namespace slips_test
