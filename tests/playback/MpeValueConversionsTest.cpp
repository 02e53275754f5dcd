/*
 * Checks by exact value how semitone offsets, expression values from 0 to 1 and beat positions
 * become 14-bit bends, 7-bit values and sample offsets within a block. Member bends round ties to
 * even, while wheel bends and note-on expression truncate, so many inputs sit on halves or just
 * short of a whole step, where the two rules part. Values past a limit are held at it, and NaN
 * gives a defined result, such as a centred bend.
 */
#include "playback/MpeValueConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vt::mpe;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST (MpeValueConversions, MemberBendRoundsTiesToEvenAndClamps)
{
    // offset / 48 * 8192 lands exactly on halves for these offsets.
    const double half = 48.0 / 16384.0;
    struct Case { double offset; double range; int expected; };
    // `half` is 3/1024, exact in binary, so its multiples give true ties and not near misses. Full
    // range upward is 8192 + 8192 = 16384, one more than 14 bits hold, hence 16383; full range
    // downward lands on 0 by itself.
    const Case cases[] {
        { 0.0, 48.0, 8192 },
        { half, 48.0, 8192 },        // 0.5 -> 0
        { 3 * half, 48.0, 8194 },    // 1.5 -> 2
        { 5 * half, 48.0, 8194 },    // 2.5 -> 2
        { -half, 48.0, 8192 },       // -0.5 -> 0
        { -3 * half, 48.0, 8190 },   // -1.5 -> -2
        { 48.0, 48.0, 16383 },       // +range clamps to the top
        { -48.0, 48.0, 0 },
        { 100.0, 48.0, 16383 },
        { kNaN, 48.0, 8192 },
        { kInf, 48.0, 16383 },
        { -kInf, 48.0, 0 },
        { 2.0, 2.0, 16383 },
        { 1.0, 2.0, 12288 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (memberBend (c.offset, c.range), c.expected) << c.offset << " / " << c.range;
}

TEST (MpeValueConversions, WheelBendTruncatesTowardZero)
{
    struct Case { double offset; double range; int expected; };
    // The step is truncated before the centre is added: -0.9 becomes 0 and gives 8192, where
    // truncating the sum 8191.1 would give 8191.
    const Case cases[] {
        { 0.0, 12.0, 8192 },
        { 6.0, 12.0, 12288 },
        { 12.0 * 0.9 / 8192, 12.0, 8192 },   // 0.9 -> 0
        { -12.0 * 0.9 / 8192, 12.0, 8192 },  // -0.9 -> 0
        { -12.0 * 1.9 / 8192, 12.0, 8191 },  // -1.9 -> -1
        { 24.0, 12.0, 16383 },
        { -24.0, 12.0, 0 },
        { kNaN, 12.0, 8192 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (wheelBend (c.offset, c.range), c.expected) << c.offset;
}

TEST (MpeValueConversions, NoteOnExpressionTruncates)
{
    EXPECT_EQ (expressionAtNoteOn (1.0), 127);
    EXPECT_EQ (expressionAtNoteOn (0.5), 63);
    EXPECT_EQ (expressionAtNoteOn (0.0), 0);
    EXPECT_EQ (expressionAtNoteOn (-3.0), 0);
    EXPECT_EQ (expressionAtNoteOn (7.0), 127);
    EXPECT_EQ (expressionAtNoteOn (kNaN), 0);
}

TEST (MpeValueConversions, SampleOffsetsStayInsideTheBlock)
{
    EXPECT_EQ (sampleOffsetTrunc (0.1953125, 0.0, 1.0, 512), 100);
    EXPECT_EQ (sampleOffsetTrunc (0.99999, 0.0, 1.0, 512), 511);
    EXPECT_EQ (sampleOffsetTrunc (5.0, 0.0, 1.0, 512), 511);
    EXPECT_EQ (sampleOffsetTrunc (-5.0, 0.0, 1.0, 512), 0);
    EXPECT_EQ (sampleOffsetTrunc (0.5, 0.0, 0.00005, 512), 0);   // span not above 0.0001
    EXPECT_EQ (sampleOffsetTrunc (0.5, 0.0, 1.0, 0), 0);         // empty block
    EXPECT_EQ (sampleOffsetTrunc (kNaN, 0.0, 1.0, 512), 0);
    EXPECT_EQ (sampleOffsetTrunc (kInf, 0.0, 1.0, 512), 511);
    EXPECT_EQ (sampleOffsetTrunc (0.5, 0.0, kNaN, 512), 0);

    // Pitch-wheel note-offs round halves away from zero.
    EXPECT_EQ (sampleOffsetRound (100.5 / 512.0, 0.0, 1.0, 512), 101);
    EXPECT_EQ (sampleOffsetRound (100.4 / 512.0, 0.0, 1.0, 512), 100);
    EXPECT_EQ (sampleOffsetRound (1.0, 0.0, 1.0, 512), 511);
}

// Block starts summed over a long run fall a hair past where they belong: a note on a sample
// boundary still starts on that sample, not on the one before (the second pass of a 1.37-beat
// loop, 32,880 samples in, at 24,000 samples a beat).
TEST (MpeValueConversions, ANoteStartOnASampleAfterManyBlocksStartsOnIt)
{
    for (const int block : { 128, 333, 512 })
    {
        const double span = block / 24000.0;
        double start = 0.0;
        int blocks = 0;
        while (start + span <= 1.37)
        {
            start += span;
            ++blocks;
        }
        // Blocks of 512 fit 64 times, 32,768 samples, so the note belongs at 32,880 - 32,768 =
        // 112. A summed start slightly too high makes that 111.99..., which plain truncation would
        // turn into 111.
        EXPECT_EQ (sampleOffsetTrunc (1.37, start, span, block), 32880 - blocks * block) << block;
    }
}

TEST (MpeValueConversions, RangesKeptUsable)
{
    EXPECT_EQ (safeBendRange (48.0, 48.0), 48.0);
    EXPECT_EQ (safeBendRange (0.0, 48.0), 1.0);
    EXPECT_EQ (safeBendRange (500.0, 48.0), 96.0);
    EXPECT_EQ (safeBendRange (kNaN, 48.0), 48.0);
    EXPECT_EQ (roundHalfEvenClamped (2.5, 0, 127, 0), 2);
    EXPECT_EQ (roundHalfEvenClamped (3.5, 0, 127, 0), 4);
    EXPECT_EQ (roundHalfEvenClamped (1e300, 0, 127, 0), 127);
    // The fallback of 5 differs from both bounds, so these two lines tell clamping from the NaN
    // case. The limit has to apply before the conversion to int, which is undefined in C++ for a
    // value this large.
    EXPECT_EQ (truncClamped (-1e300, 0, 127, 5), 0);
    EXPECT_EQ (truncClamped (kNaN, 0, 127, 5), 5);
}
