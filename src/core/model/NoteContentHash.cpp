/*
 * Reduces a list of notes to one 64-bit value, so that lists with identical fields in the same
 * order give the same value. noteContentHash() feeds the note count and then each note to a
 * Digest, which breaks every field down into 64-bit words. The words collect in a buffer and are
 * mixed four at a time into four lanes, which value() folds together at the end. Variable-length
 * parts are preceded by their size, and the order of the writes is part of the result.
 */
#include "core/model/NoteContentHash.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace
{
// Every field below is hashed; a field added to these types must be added here too.
// (The sizes are those of 64-bit builds.)
static_assert (sizeof (void*) != 8 || sizeof (PitchPoint) == 56, "hash the new PitchPoint field");
// With t first, value at byte 8 and hoy at byte 40, the six doubles fill bytes 0 to 47, which the
// memcpy in curve() relies on.
static_assert (offsetof (PitchPoint, value) == sizeof (double) && offsetof (PitchPoint, hoy) == 5 * sizeof (double),
               "the hash copies PitchPoint's six values as one block");
static_assert (sizeof (void*) != 8 || sizeof (GradientStop) == 8, "hash the new GradientStop field");
static_assert (sizeof (void*) != 8 || sizeof (ChopGate) == 16, "hash the new ChopGate field");
static_assert (sizeof (void*) != 8 || sizeof (LfoSegment) == 160, "hash the new LfoSegment field");
static_assert (sizeof (void*) != 8 || sizeof (ExprLfoSegment) == 168, "hash the new ExprLfoSegment field");
static_assert (sizeof (void*) != 8 || sizeof (NoteChop) == 176, "hash the new NoteChop field");
static_assert (sizeof (void*) != 8 || sizeof (NoteData) == 472, "hash the new NoteData field");

// The result depends only on the sequence of words, not on when the buffer is mixed, because an
// incomplete group of four is carried over. value() pads the buffer and changes the lanes, so it
// must be the last call.
class Digest
{
public:
    void word (std::uint64_t w) noexcept
    {
        if (filled == bufferSize)
            mixBuffer();
        buffer[filled++] = w;
    }
    // Hashes the bit pattern, not the number: 0.0 and -0.0 compare equal but give different words.
    void real (double d) noexcept { word (std::bit_cast<std::uint64_t> (d)); }
    void real (float f) noexcept { word (std::bit_cast<std::uint32_t> (f)); }
    void integer (std::int64_t i) noexcept { word (static_cast<std::uint64_t> (i)); }

    void curve (const std::vector<PitchPoint>& c) noexcept
    {
        // Without the count, points could move from the end of one curve to the start of the next
        // and leave the words unchanged.
        word (c.size());
        for (const auto& p : c)
        {
            // The six values lie side by side: copied as they are, bit for bit.
            if (filled + 7 > bufferSize)
                mixBuffer();
            std::memcpy (&buffer[filled], &p.t, 6 * sizeof (double));
            // The seventh word holds the two flags. Mixing leaves at most three words behind, so
            // seven always fit: at 58 filled, 58 + 7 exceeds 64, 56 words are mixed and 2 remain.
            buffer[filled + 6] = (p.broken ? 1u : 0u) | (p.org ? 2u : 0u);
            filled += 7;
        }
    }
    /** The settings both kinds of LFO segment share, then their four curves. */
    template <typename Segment>
    void segment (const Segment& s, double base0, double base1, std::initializer_list<const std::vector<PitchPoint>*> curves) noexcept
    {
        for (const double d : { s.t0, s.t1, base0, base1, s.cy, s.dp })
            real (d);
        integer (s.ai0);
        integer (s.ai1);
        word ((s.tied ? 1u : 0u) | (s.perp ? 2u : 0u));
        for (const auto* c : curves)
            curve (*c);
    }
    void lfo (const LfoSegment& s) noexcept { segment (s, s.p0, s.p1, { &s.SP, &s.DP, &s.EP, &s.GP }); }
    void lfo (const ExprLfoSegment& s) noexcept
    {
        integer (static_cast<std::int64_t> (s.type));
        segment (s, s.v0, s.v1, { &s.ESP, &s.EDP, &s.EEP, &s.EAP });
    }
    // Called for every note, even with chopOn false, so editing the settings of a disabled chop
    // changes the hash too.
    void chop (const NoteChop& c) noexcept
    {
        integer (c.mode);
        integer (c.slices);
        for (const double d : { c.gap, c.rlen, c.rrate, c.rs, c.re })
            real (d);
        word (c.curve ? 1u : 0u);
        for (const auto* v : { &c.CSP, &c.CVP, &c.CGP })
            curve (*v);
        word (c.CSlice.size());
        for (const double d : c.CSlice)
            real (d);
        word (c.CRG.size());
        for (const auto& g : c.CRG)
        {
            real (g.s);
            real (g.e);
        }
    }
    void note (const NoteData& n) noexcept
    {
        for (const std::int64_t i : { (std::int64_t) n.nn, (std::int64_t) n.vel, (std::int64_t) n.relVel, (std::int64_t) n.id,
                                      (std::int64_t) n.colA, (std::int64_t) n.colB, (std::int64_t) n.exprCol,
                                      (std::int64_t) n.exprGrad, (std::int64_t) n.exprCCLane, (std::int64_t) n.ptCol, n.playKey })
            integer (i);
        for (const double d : { n.start, n.len, n.noteOffBeat, n.curveOrigin })
            real (d);
        real (n.lineW);
        real (n.opac);
        // Each flag has its own bit, so no two combinations share a word: slEd with chopOn gives 2
        // + 128 = 130.
        word ((n.prEd ? 1u : 0u) | (n.slEd ? 2u : 0u) | (n.paEd ? 4u : 0u) | (n.ghosted ? 8u : 0u) | (n.customColours ? 16u : 0u)
              | (n.desDef ? 32u : 0u) | (n.customPointColour ? 64u : 0u) | (n.chopOn ? 128u : 0u));
        for (const auto* c : { &n.PP, &n.PressP, &n.SlideP, &n.PanP })
            curve (*c);
        word (n.ExprGS.size());
        for (const auto& s : n.ExprGS)
        {
            real (s.p);
            word (s.c);
        }
        word (n.LFO.size());
        for (const auto& s : n.LFO)
            lfo (s);
        word (n.ExprLFO.size());
        for (const auto& s : n.ExprLFO)
            lfo (s);
        chop (n.Chop);
    }

    std::uint64_t value() noexcept
    {
        // Taken before the padding, so five words padded to eight differ in their total from eight
        // words that really end in three zeros.
        const auto total = words + filled;
        while (filled % 4 != 0)
            buffer[filled++] = 0;
        mixBuffer();
        std::uint64_t h = total;
        for (const auto lane : lanes)
        {
            h ^= std::rotl (lane * prime2, 31) * prime1;
            h = h * prime1 + prime4;
        }
        // Final avalanche.
        h ^= h >> 33;
        h *= prime2;
        h ^= h >> 29;
        h *= prime3;
        return h ^ (h >> 32);
    }

private:
    // All four are odd, so multiplying by them modulo 2^64 maps different inputs to different
    // results.
    static constexpr std::uint64_t prime1 = 0x9e3779b185ebca87ULL, prime2 = 0xc2b2ae3d27d4eb4fULL,
                                   prime3 = 0x165667b19e3779f9ULL, prime4 = 0x85ebca77c2b2ae63ULL;
    // Must stay a multiple of four, so the padding in value() cannot run past the end, and at
    // least 10, for three leftover words plus the seven of a curve point.
    static constexpr size_t bufferSize = 64;

    /** Four lanes of multiply-rotate rounds over the buffered words, in registers, so the
        rounds overlap in the CPU. */
    void mixBuffer() noexcept
    {
        auto a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
        const auto round = [] (std::uint64_t lane, std::uint64_t w) { return std::rotl (lane + w * prime2, 31) * prime1; };
        // With 62 words buffered, 60 are mixed and the last 2 move to the front.
        const size_t whole = filled - filled % 4;
        for (size_t i = 0; i < whole; i += 4)
        {
            a = round (a, buffer[i]);
            b = round (b, buffer[i + 1]);
            c = round (c, buffer[i + 2]);
            d = round (d, buffer[i + 3]);
        }
        lanes[0] = a;
        lanes[1] = b;
        lanes[2] = c;
        lanes[3] = d;
        words += whole;
        // Words short of a round of four wait for the next ones.
        for (size_t i = whole; i < filled; ++i)
            buffer[i - whole] = buffer[i];
        filled -= whole;
    }

    // Different seeds keep the lanes from starting alike; 0 - prime1 wraps around as unsigned
    // arithmetic.
    std::uint64_t lanes[4] { prime1 + prime2, prime2, 0, 0 - prime1 };
    std::uint64_t buffer[bufferSize] {};
    size_t filled = 0;
    // Counts mixed words only; those still waiting are in filled.
    std::uint64_t words = 0;
};
} // namespace

std::uint64_t noteContentHash (const std::vector<NoteData>& notes) noexcept
{
    Digest d;
    d.word (notes.size());
    for (const auto& n : notes)
        d.note (n);
    return d.value();
}
