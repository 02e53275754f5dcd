/*
 * Expands chopped notes into the separate notes that playback uses, and copies the others whole.
 * expandInto() does this for one note: it tidies the chop settings, then emits head, slices or
 * gates, and tail through a NoteSink. The functions that fill a note list differ in where the sink
 * starts, what they reuse from an earlier result and whether starts are absolute or relative to
 * the source note. They end with finish(), which cuts off what remains of the list's earlier
 * contents.
 */
#include "model/ChopExpansion.h"
#include <algorithm>
#include <cmath>
#include <limits>

std::int32_t vt::chop::legacyPieceId (std::int32_t sourceId, int slot) noexcept
{
    // Worked out in 64 bits because 1000 times a large id does not fit in 32, then clamped. Source
    // id 5 gives -5900 for the head, -5901 for the tail, and -501 and -502 for slots 1 and 2.
    const auto k = static_cast<std::int64_t> (sourceId);
    std::int64_t id = 0;
    if (slot == headSlot)
        id = -900 - 1000 * k;
    else if (slot == tailSlot)
        id = -901 - 1000 * k;
    else
        id = -100 * k - 1 - static_cast<std::int64_t> (slot - 1);
    return static_cast<std::int32_t> (std::clamp<std::int64_t> (id, std::numeric_limits<std::int32_t>::min(),
                                                                std::numeric_limits<std::int32_t>::max()));
}

namespace
{
constexpr double minimumPiece = 0.001;

/** Writes notes into an output list, reusing its elements (and their curve
    storage) from `used` on. */
struct NoteSink
{
    std::vector<NoteData>& out;
    std::size_t used;

    NoteData& copyOf (const NoteData& n)
    {
        if (used < out.size())
            out[used] = n;
        else
            out.push_back (n);
        return out[used++];
    }

    /** A default note, with cleared (not freed) curve storage when reused. */
    NoteData& fresh()
    {
        if (used >= out.size())
        {
            out.emplace_back();
            return out[used++];
        }
        NoteData& n = out[used++];
        // Moved out first, because the assignment below would replace these vectors and lose their
        // storage. The returned reference holds only until the sink grows the list again, so a
        // piece is finished before the next is started.
        auto pp = std::move (n.PP);
        auto pr = std::move (n.PressP);
        auto sl = std::move (n.SlideP);
        auto pa = std::move (n.PanP);
        n = NoteData {};
        pp.clear(), pr.clear(), sl.clear(), pa.clear();
        n.PP = std::move (pp);
        n.PressP = std::move (pr);
        n.SlideP = std::move (sl);
        n.PanP = std::move (pa);
        return n;
    }

    void finish() { out.resize (used); }
};

double finiteOr (double v, double fallback) noexcept { return std::isfinite (v) ? v : fallback; }

void resampleInto (std::span<const PitchPoint> curve, double x0, double x1, std::vector<PitchPoint>& dst)
{
    dst.clear();
    // Written as a negated >= so that a NaN bound also ends here, with an empty curve.
    if (curve.empty() || ! (x1 - x0 >= 0.0001))
        return;
    dst.emplace_back (0.0, interpolatePoints (curve, x0));
    const double w = x1 - x0;
    // Points within 0.001 of either end are left out, since the interpolated end points stand for
    // them. For 0.25 to 0.75, a point at 0.375 lands at (0.375 - 0.25) / 0.5 = 0.25.
    for (const auto& p : curve)
        if (x0 + 0.001 < p.t && p.t < x1 - 0.001)
            dst.emplace_back (std::clamp ((p.t - x0) / w, 0.0, 1.0), p.value);
    dst.emplace_back (1.0, interpolatePoints (curve, x1));
}

/** The velocity factor of the CVP curve at m: straight lines, 1.0 where no
    pair brackets m or the curve gives no number. */
double velocityFactorAt (const std::vector<PitchPoint>& cvp, double m) noexcept
{
    // The curve must not be empty: front() and back() are read at once. slicePiece() checks this
    // before calling.
    double f = 1.0;
    if (m <= cvp.front().t)
        f = cvp.front().value;
    else if (m >= cvp.back().t)
        f = cvp.back().value;
    else
        for (std::size_t i = 0; i + 1 < cvp.size(); ++i)
        {
            const auto& a = cvp[i];
            const auto& b = cvp[i + 1];
            if (a.t <= m && m <= b.t)
            {
                const double dt = b.t - a.t;
                f = dt < 0.0001 ? a.value : a.value + (b.value - a.value) * (m - a.t) / dt;
                break;
            }
        }
    return std::isnan (f) ? 1.0 : std::clamp (f, 0.0, 1.0);
}

bool hasPitchShape (const NoteData& n) noexcept { return ! n.PP.empty() || ! n.LFO.empty(); }

void sampledPitch (const NoteData& src, double x0, double width, std::vector<PitchPoint>& dst)
{
    const int n = std::clamp (static_cast<int> (width * 128.0), 8, 256);
    dst.clear();
    dst.reserve (static_cast<std::size_t> (n) + 1);
    for (int j = 0; j <= n; ++j)
    {
        const double u = static_cast<double> (j) / n;
        dst.emplace_back (u, src.pitchOffsetAtFraction (std::clamp (x0 + u * width, 0.0, 1.0)));
    }
}

void straightPitch (const NoteData& src, double x0, double x1, std::vector<PitchPoint>& dst)
{
    dst.clear();
    dst.emplace_back (0.0, src.pitchOffsetAtFraction (x0));
    dst.emplace_back (1.0, src.pitchOffsetAtFraction (x1));
}

/** Head and tail always follow the curve. */
void resamplePitch (const NoteData& src, double x0, double x1, std::vector<PitchPoint>& dst)
{
    if (! hasPitchShape (src))
        return;
    if (isCurveSegmentStraight (src.PP, src.LFO, x0, x1, 0.005))
        straightPitch (src, x0, x1, dst);
    else
        sampledPitch (src, x0, x1 - x0, dst);
}

NoteData& startPiece (NoteSink& sink, const NoteData& src, int slot)
{
    // Begins from defaults, so the source's chop settings and colours do not carry over. The id
    // and key are made from just the source id and slot, so moving or resizing the note does not
    // change them.
    NoteData& p = sink.fresh();
    p.nn = src.nn;
    p.vel = src.vel;
    p.ghosted = src.ghosted;
    p.relVel = src.relVel;
    p.prEd = src.prEd;
    p.slEd = src.slEd;
    p.paEd = src.paEd;
    p.id = vt::chop::legacyPieceId (src.id, slot);
    p.playKey = vt::chop::pieceKey (src.id, slot);
    return p;
}

void rangePiece (NoteSink& sink, const NoteData& src, int slot, double x0, double x1)
{
    // Head and tail lie outside the chop range, so neither gap nor velocity curve applies to them.
    NoteData& p = startPiece (sink, src, slot);
    p.start = src.start + x0 * src.len;
    p.len = (x1 - x0) * src.len;
    resamplePitch (src, x0, x1, p.PP);
    resampleInto (src.PressP, x0, x1, p.PressP);
    resampleInto (src.SlideP, x0, x1, p.SlideP);
    resampleInto (src.PanP, x0, x1, p.PanP);
}

void slicePiece (NoteSink& sink, const NoteData& src, int rangeIndex, double a, double b, double r0, double R)
{
    if (! (b - a >= minimumPiece))
        return;
    const NoteChop& chop = src.Chop;
    // The middle of the slice within the chop range, where gap and velocity are read. With r0 0.2
    // and R 0.6, a slice from 0.2 to 0.5 gives (0.35 - 0.2) / 0.6 = 0.25. A range too narrow to
    // divide by uses 0.5.
    const double m = R > 0.001 ? ((a + b) * 0.5 - r0) / R : 0.5;
    const double g = chop.gapAt (m);
    const double d = (b - a) * (1.0 - g);
    if (! (d >= minimumPiece))
        return;
    const double e = a + d;

    // The slot follows the slice's index, not the number of pieces written, so a skipped slice
    // does not renumber those after it.
    NoteData& p = startPiece (sink, src, vt::chop::sliceSlot (rangeIndex));
    p.start = src.start + a * src.len;
    p.len = d * src.len;
    if (! chop.CVP.empty())
    {
        const double v = std::round (static_cast<double> (src.vel) * velocityFactorAt (chop.CVP, m));
        p.vel = static_cast<std::int32_t> (std::clamp (v, 1.0, 127.0));
    }

    if (hasPitchShape (src))
    {
        // Two points are enough unless `curve` is on and the part that sounds either overlaps an
        // LFO segment with points or is not straight within the tolerance.
        bool sample = false;
        if (chop.curve)
        {
            for (const auto& seg : src.LFO)
                if (! seg.GP.empty() && e > seg.t0 && a < seg.t1)
                    sample = true;
            if (! sample && ! src.PP.empty())
                sample = ! isCurveSegmentStraight (src.PP, src.LFO, a, e, 0.005);
        }
        if (sample)
            sampledPitch (src, a, d, p.PP);
        else
            straightPitch (src, a, e, p.PP);
    }
    // Cut to a..e, not a..b: the curves span the sounding part and leave out the gap.
    resampleInto (src.PressP, a, e, p.PressP);
    resampleInto (src.SlideP, a, e, p.SlideP);
    resampleInto (src.PanP, a, e, p.PanP);
}

/** Slice boundaries clamped to 0..1 and in order (non-finite ones dropped);
    points at the given list when it is already clean, else at `scratch`. */
std::span<const double> cleanBoundaries (const std::vector<double>& given, std::vector<double>& scratch)
{
    // A NaN fails both comparisons, so a list holding one takes the cleaning path.
    const bool clean = std::all_of (given.begin(), given.end(), [] (double c) { return c >= 0.0 && c <= 1.0; })
                       && std::is_sorted (given.begin(), given.end());
    if (clean)
        return given;
    scratch.clear();
    for (double c : given)
        if (std::isfinite (c))
            scratch.push_back (std::clamp (c, 0.0, 1.0));
    std::sort (scratch.begin(), scratch.end());
    // The span views `scratch`, which the next unclean list overwrites, so it serves one note at a
    // time.
    return scratch;
}

/** Returns false when the note was copied whole. */
bool expandInto (const NoteData& note, NoteSink& sink, std::vector<double>& scratch)
{
    if (! note.chopOn)
    {
        sink.copyOf (note);
        return false;
    }
    const NoteChop& chop = note.Chop;
    const bool rhythm = chop.mode >= 1 && ! chop.CRG.empty();
    const std::span<const double> bounds = rhythm ? std::span<const double> {} : cleanBoundaries (chop.CSlice, scratch);

    // Nothing to cut, or nothing to cut it with: the note plays whole.
    if ((! rhythm && bounds.size() < 2) || ! std::isfinite (note.start) || ! std::isfinite (note.len) || ! (note.len > 0.0))
    {
        sink.copyOf (note);
        return false;
    }

    double r0 = std::clamp (finiteOr (chop.rs, 0.0), 0.0, 1.0);
    double r1 = std::clamp (finiteOr (chop.re, 1.0), 0.0, 1.0);
    if (r0 > r1)
        std::swap (r0, r1);
    const double R = r1 - r0;

    if (r0 > 0.001)
        rangePiece (sink, note, vt::chop::headSlot, 0.0, r0);

    if (rhythm)
    {
        const auto count = std::min<std::size_t> (chop.CRG.size(), vt::chop::maxRangesPerNote);
        for (std::size_t i = 0; i < count; ++i)
        {
            double gs = chop.CRG[i].s, ge = chop.CRG[i].e;
            // Skipped gates still use up their index, and with it their slot.
            if (! std::isfinite (gs) || ! std::isfinite (ge))
                continue;
            if (gs > ge)
                std::swap (gs, ge);
            gs = std::clamp (gs, 0.0, 1.0);
            ge = std::clamp (ge, 0.0, 1.0);
            slicePiece (sink, note, static_cast<int> (i), r0 + gs * R, r0 + ge * R, r0, R);
        }
    }
    else
    {
        const auto count = std::min<std::size_t> (bounds.size() - 1, vt::chop::maxRangesPerNote);
        for (std::size_t i = 0; i < count; ++i)
            slicePiece (sink, note, static_cast<int> (i), r0 + bounds[i] * R, r0 + bounds[i + 1] * R, r0, R);
    }

    if (r1 < 0.999)
        rangePiece (sink, note, vt::chop::tailSlot, r1, 1.0);
    return true;
}
} // namespace

std::vector<NoteData> expandChoppedNotes (std::span<const NoteData> notes)
{
    std::vector<NoteData> out;
    out.reserve (notes.size() * 2);
    getNotesForPlayback (notes, out);
    return out;
}

void getNotesForPlayback (std::span<const NoteData> notes, std::vector<NoteData>& out)
{
    // Starts at 0 and overwrites, so `notes` must not be a view of `out`.
    NoteSink sink { out, 0 };
    std::vector<double> scratch;
    for (const auto& n : notes)
        expandInto (n, sink, scratch);
    sink.finish();
}

void getNotesForPlaybackIncremental (std::span<const NoteData> notes,
                                     std::span<const NoteData> previous,
                                     std::span<const NoteData> previousOut,
                                     std::span<const std::uint32_t> previousOffsets,
                                     std::vector<NoteData>& out,
                                     std::vector<std::uint32_t>& offsets)
{
    // The earlier result is used only if its offsets fit it: one per note plus an end marker equal
    // to the piece count. Otherwise each chopped note is cut afresh.
    const bool reusable = previousOffsets.size() == previous.size() + 1
                          && (previousOffsets.empty() || previousOffsets.back() == previousOut.size());
    NoteSink sink { out, 0 };
    std::vector<double> scratch;
    // A note plays as itself unless chopped: the list is sized once for that, never grown
    // by doubling (which holds the old and the new list at once and keeps the slack).
    out.reserve (notes.size());
    offsets.clear();
    offsets.reserve (notes.size() + 1);
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        // Marks where the output of note i begins; it ends at the next offset. A plain note, one
        // cut into three and another plain note give 0, 1, 4, 5.
        offsets.push_back (static_cast<std::uint32_t> (sink.used));
        const NoteData& n = notes[i];
        // Notes are matched by index, so inserting one shifts the rest, and chopped notes after it
        // are cut again unless an equal note stood at their new index. Unchopped notes skip the
        // comparison, as a copy is all they need.
        if (n.chopOn && reusable && i < previous.size() && previous[i] == n)
        {
            for (auto k = previousOffsets[i]; k < previousOffsets[i + 1]; ++k)
                sink.copyOf (previousOut[k]);
            continue;
        }
        expandInto (n, sink, scratch);
    }
    offsets.push_back (static_cast<std::uint32_t> (sink.used));
    sink.finish();
}

void getChopPieceTemplates (std::span<const NoteData> notes,
                            std::span<const NoteData> previous,
                            std::span<const NoteData> previousPieces,
                            std::span<const std::uint32_t> previousOffsets,
                            std::vector<NoteData>& out,
                            std::vector<std::uint32_t>& offsets)
{
    offsets.clear();
    // Without chopped notes both lists come back empty, with no end marker; passed in later as the
    // previous result, that counts as not reusable.
    if (std::none_of (notes.begin(), notes.end(), [] (const NoteData& n) { return n.chopOn; }))
    {
        out.clear();
        return;
    }
    const bool reusable = previousOffsets.size() == previous.size() + 1
                          && previousOffsets.back() == previousPieces.size();
    NoteSink sink { out, 0 };
    std::vector<double> scratch;
    offsets.reserve (notes.size() + 1);
    NoteData atZero;
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        offsets.push_back (static_cast<std::uint32_t> (sink.used));
        const NoteData& n = notes[i];
        if (! n.chopOn)
            continue;
        if (reusable && i < previous.size() && previous[i] == n)
        {
            for (auto k = previousOffsets[i]; k < previousOffsets[i + 1]; ++k)
                sink.copyOf (previousPieces[k]);
            continue;
        }
        // Only the start moves: 0 + x * len is x * len exactly, so S + piece.start is the
        // same sum as cutting a copy that starts at S.
        atZero = n;
        atZero.start = 0.0;
        const auto before = sink.used;
        // Steps back over the whole copy; its element is overwritten by the next piece or cut off
        // by finish(). The note's two offsets are then equal.
        if (! expandInto (atZero, sink, scratch))
            sink.used = before; // played whole: no pieces
    }
    offsets.push_back (static_cast<std::uint32_t> (sink.used));
    sink.finish();
}

void appendPlaybackNotes (const NoteData& note, std::vector<NoteData>& out)
{
    // Starts behind the existing notes, which stay as they are. `note` must not be an element of
    // `out`, which may reallocate while the note is being read.
    NoteSink sink { out, out.size() };
    std::vector<double> scratch;
    expandInto (note, sink, scratch);
    sink.finish();
}

std::vector<PitchPoint> resamplePointsInRange (std::span<const PitchPoint> curve, double x0, double x1)
{
    std::vector<PitchPoint> out;
    resampleInto (curve, x0, x1, out);
    return out;
}
