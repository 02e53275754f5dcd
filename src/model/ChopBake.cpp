/*
 * Cuts a chopped note into plain notes that stand on their own. The chop range is put in order
 * first, then the lead-in, the slices or gates, and the tail are appended in that order. Slice and
 * gate positions are fractions of the chop range, which makeChopBakePieces() maps to fractions of
 * the note; the helpers take the latter and scale them by the note's length.
 */
#include "model/ChopBake.h"

#include "model/ChopExpansion.h"
#include "model/CurveEvaluation.h"
#include "model/CurveEvaluation.h"

#include <algorithm>
#include <cmath>

namespace vt
{
namespace
{
constexpr double straightTolerance = 0.005;

bool hasPitchShape (const NoteData& n) noexcept
{
    return ! n.PP.empty() || ! n.LFO.empty();
}

void copyDesign (const NoteData& from, NoteData& to)
{
    to.ghosted = from.ghosted;
    to.customColours = from.customColours;
    to.colA = from.colA;
    to.colB = from.colB;
    to.desDef = from.desDef;
    to.customPointColour = from.customPointColour;
    to.ptCol = from.ptCol;
    to.lineW = from.lineW;
}

// The source's pitch over x0..x1 re-based onto 0..1: two points for a straight
// stretch, else 8..256 evenly spaced samples.
std::vector<PitchPoint> resamplePitch (const NoteData& src, double x0, double x1)
{
    if (isCurveSegmentStraight (src.PP, src.LFO, x0, x1, straightTolerance))
        return { PitchPoint (0.0, src.pitchOffsetAtFraction (x0)), PitchPoint (1.0, src.pitchOffsetAtFraction (x1)) };

    // 128 intervals for the full length of the note: a stretch of 0.25 gets 32 intervals and so 33
    // points.
    const int n = std::clamp (static_cast<int> ((x1 - x0) * 128.0), 8, 256);
    std::vector<PitchPoint> pts;
    pts.reserve (static_cast<std::size_t> (n) + 1);
    for (int i = 0; i <= n; ++i)
    {
        const double u = static_cast<double> (i) / n;
        pts.emplace_back (u, src.pitchOffsetAtFraction (x0 + (x1 - x0) * u));
    }
    return pts;
}

NoteData plainPart (const NoteData& src, double fromFraction, double toFraction)
{
    NoteData p;
    p.nn = src.nn;
    p.vel = src.vel;
    p.start = src.start + fromFraction * src.len;
    p.len = (toFraction - fromFraction) * src.len;
    copyDesign (src, p);
    if (hasPitchShape (src))
        p.PP = resamplePitch (src, fromFraction, toFraction);
    return p;
}

// a and b are fractions of the note, m the piece's middle as a fraction of the chop range, where
// gap and velocity are read. The gap is cut from the end: 0.25 to 0.5 with a gap of 0.2 sounds for
// 0.2 of the note.
void addPiece (const NoteData& src, double a, double b, double m, std::vector<NoteData>& out)
{
    const NoteChop& chop = src.Chop;
    const double g = chop.gapAt (m);
    const double d = (1.0 - g) * (b - a);
    if (d < 0.001 || b - a < 0.001)
        return;

    NoteData p;
    p.nn = src.nn;
    p.start = src.start + a * src.len;
    p.len = d * src.len;
    p.vel = src.vel;
    if (! chop.CVP.empty())
    {
        double v = interpolateLinearOr (chop.CVP, m, 1.0);
        v = std::isnan (v) ? 1.0 : std::clamp (v, 0.0, 1.0);
        // The lower limit of 1 keeps the piece audible as a note: a note-on with velocity 0 means
        // note-off in MIDI.
        p.vel = std::clamp (static_cast<int> (std::round (src.vel * v)), 1, 127);
    }
    copyDesign (src, p);

    if (hasPitchShape (src))
    {
        const double e = a + d;
        // Without `curve` the piece runs straight from its first pitch to its last, whatever the
        // source does between.
        if (! chop.curve)
            p.PP = { PitchPoint (0.0, src.pitchOffsetAtFraction (a)), PitchPoint (1.0, src.pitchOffsetAtFraction (e)) };
        else
            p.PP = resamplePitch (src, a, e);
    }
    out.push_back (std::move (p));
}

std::vector<double> usableBoundaries (const std::vector<double>& given)
{
    std::vector<double> out;
    for (const double c : given)
        if (std::isfinite (c))
            out.push_back (std::clamp (c, 0.0, 1.0));
    std::sort (out.begin(), out.end());
    return out;
}
} // namespace

std::vector<NoteData> makeChopBakePieces (const NoteData& src)
{
    std::vector<NoteData> pieces;
    if (! src.chopOn || ! std::isfinite (src.start) || ! std::isfinite (src.len) || ! (src.len > 0.0))
        return pieces;

    const NoteChop& chop = src.Chop;
    double r0 = std::clamp (std::isfinite (chop.rs) ? chop.rs : 0.0, 0.0, 1.0);
    double r1 = std::clamp (std::isfinite (chop.re) ? chop.re : 1.0, 0.0, 1.0);
    if (r1 < r0)
        std::swap (r0, r1);
    const double R = r1 - r0;

    if (r0 > 0.001)
        pieces.push_back (plainPart (src, 0.0, r0));

    const bool gates = chop.mode >= 1 && ! chop.CRG.empty();
    if (gates)
    {
        int count = 0;
        for (const auto& gate : chop.CRG)
        {
            // Skipped gates count towards the limit too, as in playback.
            if (count++ >= chop::maxRangesPerNote)
                break;
            double gs = gate.s, ge = gate.e;
            if (! std::isfinite (gs) || ! std::isfinite (ge))
                continue;
            if (ge < gs)
                std::swap (gs, ge);
            gs = std::clamp (gs, 0.0, 1.0);
            ge = std::clamp (ge, 0.0, 1.0);
            // With a range of 0.2 to 0.7 (R = 0.5), a gate of 0.5 to 1 becomes 0.45 to 0.7 of the
            // note.
            addPiece (src, r0 + gs * R, r0 + ge * R, (gs + ge) / 2.0, pieces);
        }
    }
    else
    {
        const auto c = usableBoundaries (chop.CSlice);
        // Returns a new empty list, which also drops the lead-in already added.
        if (c.size() < 2)
            return {};
        const auto slices = std::min<std::size_t> (c.size() - 1, static_cast<std::size_t> (chop::maxRangesPerNote));
        // Equal boundaries make a piece of no width, which addPiece() leaves out.
        for (std::size_t i = 0; i < slices; ++i)
            addPiece (src, r0 + c[i] * R, r0 + c[i + 1] * R, (c[i] + c[i + 1]) / 2.0, pieces);
    }

    if (r1 < 0.999)
        pieces.push_back (plainPart (src, r1, 1.0));
    return pieces;
}
} // namespace vt
