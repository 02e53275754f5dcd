/*
 * Converts notes and CC lanes to XML and back, with one shared way of writing and reading curve
 * points. On the way out, writeNotes and writeLanes trim lists that exceed their limits before the
 * elements are written. On the way in, readNote and readLane fill the curves, sort the main one
 * and only then check the anchor indices, which depend on the final curve sizes. Once notes and
 * lanes are both read, renumberLanes settles the lane ids and the references to them. No state is
 * kept between calls.
 */
#include "core/StateNotesXml.h"

#include "core/StateNoteTags.h"
#include "core/StateXmlValues.h"
#include "model/ExpressionCurves.h"
#include "model/SketchLimits.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace vt::state
{
namespace
{
// ---- Points ------------------------------------------------------------------

enum class Handles
{
    allFour, // all four written when any of them is not zero
    each     // each written only when it is itself not zero
};

// How writePoint spells one kind of point. The key is held by reference, so the identifier has to
// outlive the format.
struct PointFormat
{
    const juce::Identifier& valueKey;
    Handles handles;
    bool writeBroken;
};

// Pitch-like curves save their value as p, value curves as v. The readers pass the key to
// readPoint themselves, so a format and its reader have to change together.
const PointFormat pitchFormat { id::p, Handles::allFour, true };
// A broken point written in this format comes back unbroken.
const PointFormat pitchNoBroken { id::p, Handles::allFour, false };
const PointFormat valueFormat { id::v, Handles::allFour, true };
const PointFormat chopFormat { id::p, Handles::each, false };

// The attributes left out are those readPoint restores as zero or false, so a missing handle and a
// zero handle mean the same.
void writePoint (xml::Writer& w, const juce::Identifier& tag, const PitchPoint& pt, const PointFormat& f, bool writeOrg)
{
    w.startElement (tag);
    setDouble (w, id::t, pt.t);
    setDouble (w, f.valueKey, pt.value);

    if (f.handles == Handles::allFour)
    {
        if (pt.hasHandles())
        {
            setDouble (w, id::hix, pt.hix);
            setDouble (w, id::hiy, pt.hiy);
            setDouble (w, id::hox, pt.hox);
            setDouble (w, id::hoy, pt.hoy);
            // The flag is nested under the handles: a point whose handles are all zero is saved
            // without it.
            if (f.writeBroken && pt.broken)
                setBool (w, id::broken, true);
        }
    }
    else
    {
        // With hiy at 0.2 and the other handles at 0, only hiy is written here, where allFour
        // would write all four.
        if (pt.hix != 0.0) setDouble (w, id::hix, pt.hix);
        if (pt.hiy != 0.0) setDouble (w, id::hiy, pt.hiy);
        if (pt.hox != 0.0) setDouble (w, id::hox, pt.hox);
        if (pt.hoy != 0.0) setDouble (w, id::hoy, pt.hoy);
    }

    if (writeOrg && pt.org)
        setBool (w, id::org, true);
    w.endElement();
}

// Points go out as siblings without a wrapper element. An empty curve leaves no trace, and several
// curves can share a parent because their tags tell them apart.
void writePoints (xml::Writer& w, const juce::Identifier& tag, const std::vector<PitchPoint>& pts,
                  const PointFormat& f, bool writeOrg = false)
{
    for (const auto& pt : pts)
        writePoint (w, tag, pt, f, writeOrg);
}

/** Where a point's time may lie: note curves are fractions of the note, lane curves beats. */
enum class TimeRange
{
    fraction,
    beats
};

/** Value range of a curve: expression curves are 0..1, the others only need to be finite. */
enum class ValueRange
{
    unit,
    any
};

// Turns whatever the attributes hold into a finite point. The org flag is not read here; readNote
// adds it, since only PP points are saved with it.
PitchPoint readPoint (const xml::Element& e, xml::Name valueKey, double valueDefault, bool readBroken,
                      TimeRange times, ValueRange values)
{
    PitchPoint pt;
    const auto t = getDouble (e, id::t, 0.0);
    // A time of 1.2 becomes 1.0 on a note curve but stays 1.2 on a lane. The later sorts also
    // depend on this line, because a NaN time would break the ordering they require.
    pt.t = times == TimeRange::fraction ? clampFinite (t, 0.0, 1.0, 0.0) : finiteOr (t, 0.0);
    const auto v = getDouble (e, valueKey, valueDefault);
    // The default depends on the curve: 0 for pitch, 0.5 for EAP, 1 for the chop's CVP and CGP.
    pt.value = values == ValueRange::unit ? clampFinite (v, 0.0, 1.0, valueDefault) : finiteOr (v, valueDefault);
    pt.hix = finiteOr (getDouble (e, id::hix, 0.0), 0.0);
    pt.hiy = finiteOr (getDouble (e, id::hiy, 0.0), 0.0);
    pt.hox = finiteOr (getDouble (e, id::hox, 0.0), 0.0);
    pt.hoy = finiteOr (getDouble (e, id::hoy, 0.0), 0.0);
    pt.broken = readBroken && getBool (e, id::broken, false);
    return pt;
}

void appendPoint (std::vector<PitchPoint>& list, const PitchPoint& pt)
{
    // Documents with longer lists are refused before they are read (firstListOverLimit).
    if (list.size() < sketch_limits::maxPointsPerCurve)
        list.push_back (pt);
}

/** An anchor index that points outside its curve is dropped (-1). */
std::int32_t validAnchor (std::int32_t index, std::size_t curveSize) noexcept
{
    // The sign is tested before the cast, since -1 as an unsigned size would be huge. With 3
    // points, index 2 stays and 3 becomes -1; an empty curve accepts no index.
    return index >= 0 && static_cast<std::size_t> (index) < curveSize ? index : -1;
}

// ---- Note LFO, expression LFO and chop -------------------------------------------

void writeLfo (xml::Writer& w, const LfoSegment& s)
{
    w.startElement (id::LFO);
    setDouble (w, id::t0, s.t0);
    setDouble (w, id::t1, s.t1);
    setDouble (w, id::p0, s.p0);
    setDouble (w, id::p1, s.p1);
    setDouble (w, id::cy, s.cy);
    setDouble (w, id::dp, s.dp);
    setBool (w, id::tied, s.tied);
    // The flag and the anchors are written only when set, because readLfo takes a missing perp as
    // false and a missing anchor as -1.
    if (s.perp) setBool (w, id::perp, true);
    if (s.ai0 >= 0) setInt (w, id::ai0, s.ai0);
    if (s.ai1 >= 0) setInt (w, id::ai1, s.ai1);
    writePoints (w, id::SP, s.SP, pitchFormat);
    writePoints (w, id::DP, s.DP, pitchNoBroken);
    writePoints (w, id::EP, s.EP, pitchNoBroken);
    writePoints (w, id::GP, s.GP, pitchFormat);
    w.endElement();
}

// The anchors come back unchecked, as the note's pitch curve is not visible here. readNote
// validates them once PP is complete.
LfoSegment readLfo (const xml::Element& e)
{
    LfoSegment s;
    s.t0 = clampFinite (getDouble (e, id::t0, 0.0), 0.0, 1.0, 0.0);
    // With fallbacks of 0 for t0 and 1 for t1, a segment without times spans the whole note.
    s.t1 = clampFinite (getDouble (e, id::t1, 1.0), 0.0, 1.0, 1.0);
    s.p0 = finiteOr (getDouble (e, id::p0, 0.0), 0.0);
    s.p1 = finiteOr (getDouble (e, id::p1, 0.0), 0.0);
    s.cy = finiteOr (getDouble (e, id::cy, 2.0), 2.0);
    s.dp = finiteOr (getDouble (e, id::dp, 2.0), 2.0);
    s.tied = getBool (e, id::tied, true);
    s.perp = getBool (e, id::perp, false);
    s.ai0 = getInt (e, id::ai0, -1);
    s.ai1 = getInt (e, id::ai1, -1);

    // The four curves may be mixed in any order, and unknown tags are skipped. Within a curve the
    // document order is kept; these lists are not sorted.
    for (const auto* child : e.getChildIterator())
    {
        if (isTag (*child, id::SP))
            appendPoint (s.SP, readPoint (*child, id::p, 0.0, true, TimeRange::fraction, ValueRange::any));
        else if (isTag (*child, id::DP))
            appendPoint (s.DP, readPoint (*child, id::p, 0.0, true, TimeRange::fraction, ValueRange::any));
        else if (isTag (*child, id::EP))
            appendPoint (s.EP, readPoint (*child, id::p, 0.0, true, TimeRange::fraction, ValueRange::any));
        else if (isTag (*child, id::GP))
            appendPoint (s.GP, readPoint (*child, id::p, 0.0, true, TimeRange::fraction, ValueRange::any));
    }
    return s;
}

void writeExprLfo (xml::Writer& w, const ExprLfoSegment& s)
{
    w.startElement (id::ExprLFO);
    // The type is saved as its number, so the enum's numbers have to stay as they are for saved
    // documents to keep their meaning.
    setInt (w, id::type, static_cast<int> (s.type));
    setDouble (w, id::t0, s.t0);
    setDouble (w, id::t1, s.t1);
    setDouble (w, id::v0, s.v0);
    setDouble (w, id::v1, s.v1);
    if (s.ai0 >= 0) setInt (w, id::ai0, s.ai0);
    if (s.ai1 >= 0) setInt (w, id::ai1, s.ai1);
    setDouble (w, id::cy, s.cy);
    setDouble (w, id::dp, s.dp);
    setBool (w, id::tied, s.tied);
    if (s.perp) setBool (w, id::perp, true);
    writePoints (w, id::ESP, s.ESP, pitchFormat);
    writePoints (w, id::EDP, s.EDP, pitchNoBroken);
    writePoints (w, id::EEP, s.EEP, pitchNoBroken);
    writePoints (w, id::EAP, s.EAP, valueFormat);
    w.endElement();
}

ExprLfoSegment readExprLfo (const xml::Element& e)
{
    ExprLfoSegment s;
    // The code is checked against 0..2 before the conversion, so 7 is read as 0. readNote later
    // uses the type to pick the curve for the anchor check.
    s.type = exprLfoTargetFromCode (indexOr (getInt (e, id::type, 0), 0, 2, 0));
    s.t0 = clampFinite (getDouble (e, id::t0, 0.0), 0.0, 1.0, 0.0);
    s.t1 = clampFinite (getDouble (e, id::t1, 1.0), 0.0, 1.0, 1.0);
    // v0 and v1 lie on the 0..1 scale of the expression curves, with the middle as fallback,
    // whereas p0 and p1 of a note LFO only have to be finite.
    s.v0 = clampFinite (getDouble (e, id::v0, 0.5), 0.0, 1.0, 0.5);
    s.v1 = clampFinite (getDouble (e, id::v1, 0.5), 0.0, 1.0, 0.5);
    s.ai0 = getInt (e, id::ai0, -1);
    s.ai1 = getInt (e, id::ai1, -1);
    s.cy = finiteOr (getDouble (e, id::cy, 2.0), 2.0);
    s.dp = finiteOr (getDouble (e, id::dp, 2.0), 2.0);
    s.tied = getBool (e, id::tied, true);
    s.perp = getBool (e, id::perp, false);

    for (const auto* child : e.getChildIterator())
    {
        if (isTag (*child, id::ESP))
            appendPoint (s.ESP, readPoint (*child, id::p, 0.0, true, TimeRange::fraction, ValueRange::any));
        else if (isTag (*child, id::EDP))
            appendPoint (s.EDP, readPoint (*child, id::p, 0.0, true, TimeRange::fraction, ValueRange::any));
        else if (isTag (*child, id::EEP))
            appendPoint (s.EEP, readPoint (*child, id::p, 0.0, true, TimeRange::fraction, ValueRange::any));
        else if (isTag (*child, id::EAP))
            appendPoint (s.EAP, readPoint (*child, id::v, 0.5, true, TimeRange::fraction, ValueRange::unit));
    }
    return s;
}

void writeChop (xml::Writer& w, const NoteChop& c)
{
    w.startElement (id::Chop);
    setInt (w, id::mode, c.mode);
    setInt (w, id::slices, c.slices);
    setDouble (w, id::gap, c.gap);
    setBool (w, id::curve, c.curve);
    // A start of at most 0.001 and an end of at least 0.999 are left out and come back as exactly
    // 0 and 1. A start of 0.0005 thus returns as 0, while 0.01 is saved.
    if (c.rs > 0.001) setDouble (w, id::rs, c.rs);
    if (c.re < 0.999) setDouble (w, id::re, c.re);
    // In mode 0 these two are not saved, and a reload gives 4 and 1 whatever they were.
    if (c.mode > 0)
    {
        setDouble (w, id::rlen, c.rlen);
        setDouble (w, id::rrate, c.rrate);
    }
    // The speed curve is saved like the velocity curve, so the chop dialog reopens with it.
    writePoints (w, id::CSP, c.CSP, chopFormat);
    writePoints (w, id::CVP, c.CVP, chopFormat);
    writePoints (w, id::CGP, c.CGP, chopFormat);
    for (const auto slice : c.CSlice)
    {
        w.startElement (id::CSlice);
        setDouble (w, id::t, slice);
        w.endElement();
    }
    // The gates follow the same rule as rlen and rrate: saving in mode 0 drops the CRG list.
    if (c.mode > 0)
    {
        for (const auto& gate : c.CRG)
        {
            w.startElement (id::CRG);
            setDouble (w, id::s, gate.s);
            setDouble (w, id::e, gate.e);
            w.endElement();
        }
    }
    w.endElement();
}

// Builds a chop that is consistent in itself: numbers in range, start before end, slices and gates
// in order of time.
NoteChop readChop (const xml::Element& e)
{
    NoteChop c;
    c.mode = std::clamp (getInt (e, id::mode, 0), 0, 1);
    c.slices = std::clamp (getInt (e, id::slices, 4), 1, maxChopSliceSetting);
    c.gap = clampFinite (getDouble (e, id::gap, 0.1), 0.0, 1.0, 0.1);
    c.curve = getBool (e, id::curve, true);
    c.rs = clampFinite (getDouble (e, id::rs, 0.0), 0.0, 1.0, 0.0);
    c.re = clampFinite (getDouble (e, id::re, 1.0), 0.0, 1.0, 1.0);
    // Clamping alone can leave an empty or reversed range. With rs 0.6 and re 0.4, or with both at
    // 0.5, the whole range 0..1 is taken instead.
    if (! (c.rs < c.re))
    {
        c.rs = 0.0;
        c.re = 1.0;
    }
    c.rlen = positiveOr (getDouble (e, id::rlen, 4.0), 4.0);
    c.rrate = positiveOr (getDouble (e, id::rrate, 1.0), 1.0);

    for (const auto* child : e.getChildIterator())
    {
        if (isTag (*child, id::CSP))
            appendPoint (c.CSP, readPoint (*child, id::p, 0.0, false, TimeRange::fraction, ValueRange::any));
        else if (isTag (*child, id::CVP))
            appendPoint (c.CVP, readPoint (*child, id::p, 1.0, false, TimeRange::fraction, ValueRange::any));
        else if (isTag (*child, id::CGP))
            appendPoint (c.CGP, readPoint (*child, id::p, 1.0, false, TimeRange::fraction, ValueRange::any));
        else if (isTag (*child, id::CSlice))
        {
            const auto t = getDouble (*child, id::t, 0.0);
            // A time that is not finite is dropped, since a fallback would add a slice the
            // document never had. A finite 1.3 is kept as 1.
            if (std::isfinite (t) && c.CSlice.size() < sketch_limits::maxPointsPerCurve)
                c.CSlice.push_back (std::clamp (t, 0.0, 1.0));
        }
        else if (isTag (*child, id::CRG))
        {
            auto s = getDouble (*child, id::s, 0.0);
            auto en = getDouble (*child, id::e, 0.0);
            if (std::isfinite (s) && std::isfinite (en) && c.CRG.size() < sketch_limits::maxPointsPerCurve)
            {
                s = std::clamp (s, 0.0, 1.0);
                en = std::clamp (en, 0.0, 1.0);
                // A reversed gate is turned round: s 0.7 and e 0.2 are stored as 0.2 to 0.7.
                c.CRG.push_back ({ std::min (s, en), std::max (s, en) });
            }
        }
    }

    // Both sorts rely on the values being finite by now. Equal slice times are interchangeable,
    // but gates with the same start may end differently, so they get the stable sort.
    std::sort (c.CSlice.begin(), c.CSlice.end());
    std::stable_sort (c.CRG.begin(), c.CRG.end(), [] (const ChopGate& a, const ChopGate& b) { return a.s < b.s; });
    return c;
}

} // namespace

// ---- Notes ----------------------------------------------------------------------

void writeNote (xml::Writer& w, const NoteData& n)
{
    // The lists are written at whatever length they have; a caller with a note over the limits has
    // to trim it first, as writeNotes does.
    w.startElement (id::Note);
    setInt (w, id::nn, n.nn);
    setDouble (w, id::start, n.start);
    setDouble (w, id::len, n.len);
    setInt (w, id::vel, n.vel);
    setInt (w, id::relVel, n.relVel);
    // No attribute holds the customColours flag itself. readNote sets it when colA is present, so
    // colA may be written only while the flag is on.
    if (n.customColours)
    {
        setColour (w, id::colA, n.colA);
        setColour (w, id::colB, n.colB);
        if (n.desDef)
            setBool (w, id::desDef, true);
    }
    if (n.ghosted) setBool (w, id::ghosted, true);
    if (n.prEd) setBool (w, id::prEd, true);
    if (n.slEd) setBool (w, id::slEd, true);
    if (n.paEd) setBool (w, id::paEd, true);
    // A negative width stands for none set. It is left out, and -1 is also the fallback in
    // readNote.
    if (n.lineW >= 0.0f) setFloat (w, id::lineW, n.lineW);
    if (n.opac < 0.999f) setFloat (w, id::opac, n.opac);
    if (n.customPointColour) setColour (w, id::ptCol, n.ptCol);
    // Everything in this block depends on exprCol: at 0 the lane reference and the gradient stops
    // are not saved either.
    if (n.exprCol != 0)
    {
        setInt (w, id::exprCol, n.exprCol);
        setInt (w, id::exprGrad, n.exprGrad);
        if (n.exprCCLane >= 0)
            setInt (w, id::exprCCLane, n.exprCCLane);

        for (const auto& stop : n.ExprGS)
        {
            w.startElement (id::ExprGS);
            setFloat (w, id::p, stop.p);
            setColour (w, id::c, stop.c);
            w.endElement();
        }
    }

    // PP is the one curve written with its org marks, which migratePitchEndPoint looks for after
    // loading.
    writePoints (w, id::PP, n.PP, pitchFormat, true);
    writePoints (w, id::PressP, n.PressP, valueFormat);
    writePoints (w, id::SlideP, n.SlideP, valueFormat);
    writePoints (w, id::PanP, n.PanP, valueFormat);
    for (const auto& s : n.LFO)
        writeLfo (w, s);
    for (const auto& s : n.ExprLFO)
        writeExprLfo (w, s);
    // A note without a chop is saved by leaving the element out; readNote turns chopOn on when it
    // finds one.
    if (n.chopOn)
        writeChop (w, n.Chop);
    w.endElement();
}

void writeNotes (xml::Writer& w, const std::vector<NoteData>& notes)
{
    // The store keeps to the list limits; should a list still be longer, the part that a
    // reader would refuse is left out rather than the whole document being unreadable.
    w.startElement (id::Notes);
    const auto count = std::min (notes.size(), sketch_limits::maxNotes);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Only a note over a limit is copied, so an ordinary note costs no copy and the caller's
        // list is never changed.
        if (sketch_limits::exceedsLimits (notes[i]))
        {
            auto trimmed = notes[i];
            sketch_limits::trimToLimits (trimmed);
            writeNote (w, trimmed);
        }
        else
        {
            writeNote (w, notes[i]);
        }
    }
    w.endElement();
}

void migratePitchEndPoint (std::vector<PitchPoint>& PP)
{
    if (PP.size() < 2)
        return;
    // A curve that already has a mark is left alone, which also makes a second call harmless.
    if (std::any_of (PP.begin(), PP.end(), [] (const PitchPoint& pt) { return pt.org; }))
        return;

    auto& last = PP.back();
    const auto& beforeLast = PP[PP.size() - 2];
    // The comparisons are exact. With points (0, 2) and (1, 0) the last one is marked; with (0, 0)
    // and (1, 0) it is not, because the point before it is 0 too.
    if (last.t == 1.0 && last.value == 0.0 && ! last.hasHandles() && beforeLast.value != 0.0)
        last.org = true;
}

namespace
{
/** Sorts the points by time, keeping the order of points at the same time. A saved curve is
    sorted already, and is then left alone without the sort's buffer of half the curve. */
void sortByTime (std::vector<PitchPoint>& points)
{
    const auto earlier = [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; };
    if (! std::is_sorted (points.begin(), points.end(), earlier))
        std::stable_sort (points.begin(), points.end(), earlier);
}
} // namespace

// The order of steps matters: fields, children, sorting, end-point mark, default curves and
// finally the anchors. Any new step that changes the size of a curve has to go in ahead of the
// anchor check.
NoteData readNote (const xml::Element& e)
{
    NoteData n;
    n.nn = std::clamp (getInt (e, id::nn, 60), 0, 127);
    n.start = std::max (0.0, finiteOr (getDouble (e, id::start, 0.0), 0.0));
    // A length of 0 or below becomes 1/64, that is 0.015625, so no note comes back empty.
    n.len = std::max (1.0 / 64.0, finiteOr (getDouble (e, id::len, 1.0), 1.0));
    // Velocity starts at 1 because a MIDI note-on with velocity 0 counts as a note-off. Release
    // velocity may be 0.
    n.vel = std::clamp (getInt (e, id::vel, 100), 1, 127);
    n.relVel = std::clamp (getInt (e, id::relVel, 64), 0, 127);

    if (e.hasAttribute (id::colA))
    {
        n.customColours = true;
        n.colA = getColour (e, id::colA, 0xff22c55e);
        n.colB = getColour (e, id::colB, 0xff16a34a);
        n.desDef = getBool (e, id::desDef, false);
    }
    n.ghosted = getBool (e, id::ghosted, false);
    n.prEd = getBool (e, id::prEd, false);
    n.slEd = getBool (e, id::slEd, false);
    n.paEd = getBool (e, id::paEd, false);
    if (e.hasAttribute (id::lineW))
        n.lineW = finiteOr (getFloat (e, id::lineW, -1.0f), -1.0f);
    if (e.hasAttribute (id::opac))
        n.opac = clampFinite (getFloat (e, id::opac, 1.0f), 0.0f, 1.0f, 1.0f);
    if (e.hasAttribute (id::ptCol))
    {
        n.customPointColour = true;
        n.ptCol = getColour (e, id::ptCol, 0xfffbbf24);
    }
    if (e.hasAttribute (id::exprCol))
    {
        // An exprCol outside 0..7 becomes 0. exprCCLane gets only a lower bound, because the note
        // alone can't tell which lanes exist.
        n.exprCol = indexOr (getInt (e, id::exprCol, 0), 0, 7, 0);
        n.exprGrad = std::max (-1, getInt (e, id::exprGrad, 0));
        n.exprCCLane = std::max (-1, getInt (e, id::exprCCLane, -1));
    }

    // The curves are sized once, so a long one is never held twice while it grows.
    std::array<std::size_t, 4> curveSizes {};
    // The tags here and the curves in the loop below must stand in the same order, as curveSizes
    // links them only by position.
    for (const auto* child : e.getChildIterator())
        for (std::size_t i = 0; const auto* tag : { &id::PP, &id::PressP, &id::SlideP, &id::PanP })
            curveSizes[i++] += isTag (*child, *tag) ? 1 : 0;
    for (std::size_t i = 0; auto* curve : { &n.PP, &n.PressP, &n.SlideP, &n.PanP })
        curve->reserve (std::min (curveSizes[i++], sketch_limits::maxPointsPerCurve));

    bool sawChop = false;
    for (const auto* child : e.getChildIterator())
    {
        if (isTag (*child, id::ExprGS))
            n.ExprGS.push_back ({ clampFinite (getFloat (*child, id::p, 0.0f), 0.0f, 1.0f, 0.0f),
                                  getColour (*child, id::c, 0xffffffff) });
        else if (isTag (*child, id::PP))
        {
            auto pt = readPoint (*child, id::p, 0.0, true, TimeRange::fraction, ValueRange::any);
            pt.org = getInt (*child, id::org, 0) == 1;
            appendPoint (n.PP, pt);
        }
        else if (isTag (*child, id::PressP))
            appendPoint (n.PressP, readPoint (*child, id::v, 0.0, true, TimeRange::fraction, ValueRange::unit));
        else if (isTag (*child, id::SlideP))
            appendPoint (n.SlideP, readPoint (*child, id::v, 0.0, true, TimeRange::fraction, ValueRange::unit));
        else if (isTag (*child, id::PanP))
            appendPoint (n.PanP, readPoint (*child, id::v, 0.0, true, TimeRange::fraction, ValueRange::unit));
        else if (isTag (*child, id::LFO) && n.LFO.size() < sketch_limits::maxLfoSegmentsPerNote)
            n.LFO.push_back (readLfo (*child));
        else if (isTag (*child, id::ExprLFO) && n.ExprLFO.size() < sketch_limits::maxLfoSegmentsPerNote)
            n.ExprLFO.push_back (readExprLfo (*child));
        else if (isTag (*child, id::Chop) && ! sawChop)
        {
            // Only one chop per note: a second element would silently override the first.
            sawChop = true;
            n.chopOn = true;
            n.Chop = readChop (*child);
        }
    }

    // Sorted by time; points at the same time keep their document order, so that saving
    // and loading again never reorders them.
    sortByTime (n.PP);
    // Looks at the last two points, so it has to follow the sort.
    migratePitchEndPoint (n.PP);
    // Gradient stops are painted in order of position.
    std::stable_sort (n.ExprGS.begin(), n.ExprGS.end(), [] (const GradientStop& a, const GradientStop& b) { return a.p < b.p; });

    // Called after reading, so that saved points are already in place, and before the anchor
    // check, because a default curve changes the size an anchor is tested against.
    n.ensureDefaultPressureCurve();
    n.ensureDefaultSlideCurve();
    n.ensureDefaultPanCurve();

    // Anchors are indices into the curves they sit on; one that points past its curve
    // would make the point edits reach outside the list.
    for (auto& s : n.LFO)
    {
        s.ai0 = validAnchor (s.ai0, n.PP.size());
        s.ai1 = validAnchor (s.ai1, n.PP.size());
    }
    for (auto& s : n.ExprLFO)
    {
        // The anchors of an expression LFO index the curve its type selects, not PP.
        const auto size = expressionCurveFor (n, s.type).size();
        s.ai0 = validAnchor (s.ai0, size);
        s.ai1 = validAnchor (s.ai1, size);
    }
    return n;
}

std::vector<NoteData> readNotes (const xml::Element& notesElement)
{
    std::vector<NoteData> notes;
    notes.reserve (static_cast<size_t> (notesElement.getNumChildElements()));
    for (const auto* child : notesElement.getChildIterator())
        if (notes.size() < sketch_limits::maxNotes)
            notes.push_back (readNote (*child));
    return notes;
}

// ---- CC lanes ---------------------------------------------------------------------

void writeLanes (xml::Writer& w, const std::vector<CCLane>& lanes)
{
    w.startElement (id::CCLanes);
    // Stays empty in the ordinary case, and so doubles as the sign of which list to write. One
    // lane over a limit makes the whole list be copied; the caller's lanes stay untouched.
    std::vector<CCLane> trimmed;
    if (lanes.size() > sketch_limits::maxLanes
        || std::any_of (lanes.begin(), lanes.end(), [] (const CCLane& l) { return sketch_limits::exceedsLimits (l); }))
    {
        trimmed = lanes;
        sketch_limits::trimToLimits (trimmed);
    }
    for (const auto& lane : trimmed.empty() ? lanes : trimmed)
    {
        w.startElement (id::CCLane);
        setInt (w, id::id, lane.id);
        setInt (w, id::cc, lane.cc);
        setInt (w, id::ch, lane.ch);
        w.attribute (id::name, lane.name);
        setColour (w, id::color, lane.color);
        setDouble (w, id::defVal, lane.defVal);
        writePoints (w, id::CCP, lane.CCP, valueFormat);

        for (const auto& s : lane.CCLFO)
        {
            w.startElement (id::CCLFO);
            // Unlike in a note LFO, the anchors are written even at -1. readLane takes a missing
            // ai0 as 0 and a missing ai1 as 1, so leaving out -1 would attach the LFO to points.
            setInt (w, id::ai0, s.ai0);
            setInt (w, id::ai1, s.ai1);
            setDouble (w, id::t0, s.t0);
            setDouble (w, id::t1, s.t1);
            // Lanes save p0 and p1 as v0 and v1. The tag CSP below also names a curve of a chop,
            // so the parent element decides what it means.
            setDouble (w, id::v0, s.p0);
            setDouble (w, id::v1, s.p1);
            setDouble (w, id::cy, s.cy);
            setDouble (w, id::dp, s.dp);
            setBool (w, id::tied, s.tied);
            if (s.perp) setBool (w, id::perp, true);
            writePoints (w, id::CSP, s.SP, pitchFormat);
            writePoints (w, id::CDP, s.DP, pitchNoBroken);
            writePoints (w, id::CEP, s.EP, pitchNoBroken);
            writePoints (w, id::CGP, s.GP, valueFormat);
            w.endElement();
        }
        w.endElement();
    }
    w.endElement();
}

CCLane readLane (const xml::Element& e)
{
    CCLane lane;
    // 0 is never a usable id, so a lane without the attribute is sure to get a fresh one from
    // renumberLanes.
    lane.id = e.hasAttribute (id::id) ? getInt (e, id::id, 1) : 0;
    lane.cc = std::clamp (getInt (e, id::cc, 11), -2, 127);
    lane.ch = std::clamp (getInt (e, id::ch, 1), 1, 16);
    lane.name = e.getStringAttribute (id::name);
    lane.color = getColour (e, id::color, 0xff22c55e);
    lane.defVal = clampFinite (getDouble (e, id::defVal, 0.5), 0.0, 1.0, 0.5);
    lane.lastSentValue = -1;

    std::size_t points = 0;
    for (const auto* child : e.getChildIterator())
        points += isTag (*child, id::CCP) ? 1 : 0;
    lane.CCP.reserve (std::min (points, sketch_limits::maxPointsPerLane));

    for (const auto* child : e.getChildIterator())
    {
        // Lanes have a point limit of their own, which is why these points bypass appendPoint.
        if (isTag (*child, id::CCP) && lane.CCP.size() < sketch_limits::maxPointsPerLane)
        {
            lane.CCP.push_back (readPoint (*child, id::v, 0.0, true, TimeRange::beats, ValueRange::unit));
        }
        else if (isTag (*child, id::CCLFO) && lane.CCLFO.size() < sketch_limits::maxLfoSegmentsPerLane)
        {
            auto s = LfoSegment::forCcLane();
            s.ai0 = getInt (*child, id::ai0, 0);
            s.ai1 = getInt (*child, id::ai1, 1);
            // Lane times are beats and not held to 0..1 as in readLfo. p0 and p1 are, because they
            // are values on the lane's own scale.
            s.t0 = finiteOr (getDouble (*child, id::t0, 0.0), 0.0);
            s.t1 = finiteOr (getDouble (*child, id::t1, 0.0), 0.0);
            s.p0 = clampFinite (getDouble (*child, id::v0, 0.5), 0.0, 1.0, 0.5);
            s.p1 = clampFinite (getDouble (*child, id::v1, 0.5), 0.0, 1.0, 0.5);
            s.cy = finiteOr (getDouble (*child, id::cy, 2.0), 2.0);
            s.dp = finiteOr (getDouble (*child, id::dp, 1.0), 1.0);
            s.tied = getBool (*child, id::tied, true);
            s.perp = getBool (*child, id::perp, false);
            for (const auto* pt : child->getChildIterator())
            {
                if (isTag (*pt, id::CSP))
                    appendPoint (s.SP, readPoint (*pt, id::p, 0.0, true, TimeRange::beats, ValueRange::any));
                else if (isTag (*pt, id::CDP))
                    appendPoint (s.DP, readPoint (*pt, id::p, 0.0, false, TimeRange::beats, ValueRange::any));
                else if (isTag (*pt, id::CEP))
                    appendPoint (s.EP, readPoint (*pt, id::p, 0.0, false, TimeRange::beats, ValueRange::any));
                else if (isTag (*pt, id::CGP))
                    appendPoint (s.GP, readPoint (*pt, id::v, 0.0, true, TimeRange::beats, ValueRange::unit));
            }
            lane.CCLFO.push_back (std::move (s));
        }
    }

    // Lane curves are kept sorted by time; a stable sort leaves a saved (sorted) lane as it was.
    sortByTime (lane.CCP);
    // Waits until every child is read, since a CCLFO element may stand before the CCP points its
    // anchors refer to.
    for (auto& s : lane.CCLFO)
    {
        s.ai0 = validAnchor (s.ai0, lane.CCP.size());
        s.ai1 = validAnchor (s.ai1, lane.CCP.size());
    }
    return lane;
}

std::vector<CCLane> readLanes (const xml::Element& lanesElement)
{
    std::vector<CCLane> lanes;
    for (const auto* child : lanesElement.getChildIterator())
    {
        // Skips other tags, unlike readNotes, which takes every child as a note.
        if (! isTag (*child, id::CCLane) || lanes.size() >= sketch_limits::maxLanes)
            continue;
        lanes.push_back (readLane (*child));
    }
    return lanes;
}

// Needs the lanes and notes of the same document, both fully read. Usable ids are left as they
// are, so a second call changes nothing.
void renumberLanes (std::vector<CCLane>& lanes, std::vector<NoteData>& notes)
{
    // Ids above this leave room for fresh ids without overflow.
    constexpr std::int32_t largestKeptId = 1 << 30;

    std::unordered_set<std::int32_t> used;
    std::int32_t highest = 0;
    for (const auto& lane : lanes)
        if (lane.id > 0 && lane.id <= largestKeptId)
            highest = std::max (highest, lane.id);
    // References count even when no lane has that id. If a note names 5 and the highest lane id is
    // 3, fresh ids start at 6, so the note can't end up on an unrelated new lane.
    for (const auto& n : notes)
        if (n.exprCCLane > 0 && n.exprCCLane <= largestKeptId)
            highest = std::max (highest, n.exprCCLane);

    // A note refers to the first lane with its id; when that lane is renumbered the reference moves along.
    std::unordered_map<std::int32_t, std::int32_t> moved;
    // At most 2^30 + 1, which leaves about another 2^30 ids before a 32-bit integer overflows.
    auto next = highest + 1;
    for (auto& lane : lanes)
    {
        const auto old = lane.id;
        // Lanes with ids 3, 3 and 0, and no higher reference, become 3, 4 and 5. Notes naming 3
        // stay with the first lane, and notes naming 0 move to 5.
        const bool usable = old > 0 && old <= largestKeptId && ! used.contains (old);
        if (usable)
        {
            used.insert (old);
            continue;
        }
        lane.id = next++;
        used.insert (lane.id);
        if (old > 0 && old <= largestKeptId)
            continue; // a duplicate: references already name the first lane with this id
        // emplace keeps an existing entry, so with several lanes of id 0 the references to 0 go to
        // the first of them.
        moved.emplace (old, lane.id);
    }

    if (moved.empty())
        return;
    // A reference of -1 means no lane and stays, even if a lane with id -1 was renumbered.
    for (auto& n : notes)
        if (const auto it = moved.find (n.exprCCLane); n.exprCCLane >= 0 && it != moved.end())
            n.exprCCLane = it->second;
}
} // namespace vt::state
