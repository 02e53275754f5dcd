/*
 * Pushes notes and controller lanes through their XML form and compares the model structs that
 * come out. Tests of reading start from literal text that parse turns into a document; tests of
 * writing build a struct, write it and read it back in memory. Both paths end in readNote,
 * readNotes or readLanes, so they share one set of defaults and clamping rules. Lane ids need a
 * second step: renumberLanes runs after reading and takes the lanes together with the notes that
 * refer to them.
 */
#include "core/StateNotesXml.h"
#include "core/StateXmlValues.h"

#include "StateTestSketch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <limits>

using namespace vt::state;
using vt::test::point;

namespace
{
// Callers dereference the result at once and operator* has no null check, so the text given here
// has to be well formed. EXPECT_NE is used because the ASSERT macros only work in functions
// returning void.
vt::test::ParsedXml parse (const char* text)
{
    auto e = vt::test::parseState (juce::String (text));
    EXPECT_NE (e.get(), nullptr) << text;
    return e;
}

// The temporary document lives until the end of the full expression, so the element that readNote
// walks stays valid for the whole call.
NoteData readNoteText (const char* text) { return readNote (*parse (text)); }

NoteData roundTrip (const NoteData& n)
{
    return readNote (*vt::test::writtenBy ([&] (auto& w) { writeNote (w, n); }));
}

std::string noteText (const NoteData& n)
{
    return vt::test::writtenText ([&] (auto& w) { writeNote (w, n); });
}
} // namespace

TEST (StateNotes, RichNoteSurvivesWriteAndRead)
{
    // The variants differ in pitch, start and velocities, and only variant 1 is ghosted, so both
    // states of that flag are covered.
    for (int variant = 0; variant < 3; ++variant)
    {
        const auto n = vt::test::richNote (variant);
        const auto back = roundTrip (n);
        EXPECT_TRUE (back == n) << "variant " << variant;
        // Written twice, the same text.
        EXPECT_EQ (noteText (back), noteText (n));
    }
}

TEST (StateNotes, DoublesComeBackExactly)
{
    NoteData n;
    // The sum 0.1 + 0.2 is 0.30000000000000004 as a double and needs 17 significant digits; a
    // writer that rounded to 15 would give back 0.3 and fail. The values are finite and positive
    // because reading turns a negative or infinite start into 0.
    for (const double v : { 0.1 + 0.2, 1.0 / 3.0, 1234567.891011121314, 1.0e-9 * 3.0, 2.5e300, 7.25e-300 })
    {
        n.start = v;
        EXPECT_EQ (roundTrip (n).start, v);
    }
}

TEST (StateNotes, EmptyNoteReadsAsTheDefaults)
{
    const auto n = readNoteText ("<Note/>");
    EXPECT_EQ (n.nn, 60);
    EXPECT_EQ (n.start, 0.0);
    EXPECT_EQ (n.len, 1.0);
    EXPECT_EQ (n.vel, 100);
    EXPECT_EQ (n.relVel, 64);
    // A missing pitch curve stays empty, while missing pressure, slide and pan curves are filled
    // with their default curves.
    EXPECT_TRUE (n.PP.empty());
    EXPECT_EQ (n.PressP, defaultPressureCurve());
    EXPECT_EQ (n.SlideP, defaultSlideCurve());
    EXPECT_EQ (n.PanP, defaultPanCurve());
    EXPECT_FALSE (n.customColours);
    EXPECT_FALSE (n.chopOn);
    EXPECT_EQ (n.lineW, -1.0f);
    EXPECT_EQ (n.opac, 1.0f);
}

TEST (StateNotes, ValuesNearADefaultAreNotWritten)
{
    NoteData n;
    // These values lie 0.0005 from their defaults and come back as exactly 1, 0 and 1. A negative
    // lineW such as -3 comes back as -1.
    n.opac = 0.9995f;
    n.lineW = -3.0f;
    n.chopOn = true;
    n.Chop.rs = 0.0005;
    n.Chop.re = 0.9995;
    // Gradient stops are kept only together with a non-zero exprCol, so this single stop is gone
    // after the round trip.
    n.exprCol = 0;
    n.ExprGS = { { 0.5f, 0xff00ff00 } };
    n.desDef = true; // without custom colours
    const auto back = roundTrip (n);
    EXPECT_EQ (back.opac, 1.0f);
    EXPECT_EQ (back.lineW, -1.0f);
    EXPECT_EQ (back.Chop.rs, 0.0);
    EXPECT_EQ (back.Chop.re, 1.0);
    EXPECT_TRUE (back.ExprGS.empty());
    EXPECT_FALSE (back.desDef);
}

TEST (StateNotes, ChopSpeedCurveIsKept)
{
    NoteData n;
    n.chopOn = true;
    // The middle value 2.0 shows that speed points may exceed 1, unlike pressure points, which are
    // clamped to 1.
    n.Chop.CSP = { point (0, 0.5, 0, 0, 0.25, 0), point (0.5, 2.0), point (1, 1.0, -0.1, 0, 0, 0) };
    EXPECT_EQ (roundTrip (n).Chop.CSP, n.Chop.CSP);
}

TEST (StateNotes, PitchCurveIsSortedAndOlderEndPointsMigrate)
{
    // The points arrive as 1, 0, 0.5 and must be stored in ascending time. The last one ends at t
    // = 1 with value 0 after a non-zero point, and no point carries org or handles, so reading
    // marks that end point with org.
    auto n = readNoteText (R"(<Note><PP t="1" p="0"/><PP t="0" p="0"/><PP t="0.5" p="2"/></Note>)");
    ASSERT_EQ (n.PP.size(), 3u);
    EXPECT_EQ (n.PP[0].t, 0.0);
    EXPECT_EQ (n.PP[1].t, 0.5);
    EXPECT_EQ (n.PP[2].t, 1.0);
    EXPECT_FALSE (n.PP[0].org);
    EXPECT_FALSE (n.PP[1].org);
    EXPECT_TRUE (n.PP[2].org);

    // Texts that must keep org false at the end: a curve that is zero throughout, an end point
    // with handle attributes, a curve where another point already carries org, and a curve whose
    // only point sits at 0.5 with value 2.
    const char* notMigrated[] = {
        R"(<Note><PP t="0" p="0"/><PP t="1" p="0"/></Note>)",
        R"(<Note><PP t="0" p="2"/><PP t="1" p="0" hix="-0.1" hiy="0" hox="0" hoy="0"/></Note>)",
        R"(<Note><PP t="0" p="2" org="1"/><PP t="1" p="0"/></Note>)",
        R"(<Note><PP t="0.5" p="2"/></Note>)",
    };
    for (const auto* text : notMigrated)
    {
        const auto m = readNoteText (text);
        EXPECT_FALSE (m.PP.back().org) << text;
    }
}

TEST (StateNotes, OutOfRangeValuesAreClamped)
{
    const auto inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* text;
        // A predicate rather than an expected value, because one text can affect several fields at
        // once.
        std::function<bool (const NoteData&)> holds;
    };
    // A finite number outside its range usually moves to the nearest bound, while a non-finite one
    // falls back to the default: len -2 gives 1/64, but len nan gives 1. Selectors do not follow
    // the nearest bound: exprCol 9 becomes 0. A chop range with rs 0.8 above re 0.2 is reset to 0
    // and 1, whereas a reversed gate 0.8 to 0.6 is swapped to 0.6 to 0.8. Slices and gates with a
    // non-finite position are dropped, and the rest are sorted.
    const Case cases[] = {
        { R"(<Note nn="200"/>)", [] (const NoteData& n) { return n.nn == 127; } },
        { R"(<Note nn="-5"/>)", [] (const NoteData& n) { return n.nn == 0; } },
        { R"(<Note vel="0"/>)", [] (const NoteData& n) { return n.vel == 1; } },
        { R"(<Note vel="300"/>)", [] (const NoteData& n) { return n.vel == 127; } },
        { R"(<Note relVel="-1"/>)", [] (const NoteData& n) { return n.relVel == 0; } },
        { R"(<Note relVel="999"/>)", [] (const NoteData& n) { return n.relVel == 127; } },
        { R"(<Note start="-4"/>)", [] (const NoteData& n) { return n.start == 0.0; } },
        { R"(<Note start="nan"/>)", [] (const NoteData& n) { return n.start == 0.0; } },
        { R"(<Note start="inf"/>)", [] (const NoteData& n) { return n.start == 0.0; } },
        { R"(<Note len="0"/>)", [] (const NoteData& n) { return n.len == 1.0 / 64.0; } },
        { R"(<Note len="-2"/>)", [] (const NoteData& n) { return n.len == 1.0 / 64.0; } },
        { R"(<Note len="nan"/>)", [] (const NoteData& n) { return n.len == 1.0; } },
        { R"(<Note opac="7"/>)", [] (const NoteData& n) { return n.opac == 1.0f; } },
        { R"(<Note opac="1e300"/>)", [] (const NoteData& n) { return n.opac == 1.0f; } },
        { R"(<Note exprCol="9" exprGrad="-7" exprCCLane="-9"/>)",
          [] (const NoteData& n) { return n.exprCol == 0 && n.exprGrad == -1 && n.exprCCLane == -1; } },
        { R"(<Note><PP t="1.5" p="nan" hix="inf"/><PP t="-1" p="3"/></Note>)",
          [] (const NoteData& n) { return n.PP.size() == 2 && n.PP[0].t == 0.0 && n.PP[0].value == 3.0 && n.PP[1].t == 1.0 && n.PP[1].value == 0.0 && n.PP[1].hix == 0.0; } },
        { R"(<Note><PressP t="0.5" v="4"/><SlideP t="nan" v="-1"/></Note>)",
          [] (const NoteData& n) { return n.PressP[0].value == 1.0 && n.SlideP[0].t == 0.0 && n.SlideP[0].value == 0.0; } },
        { R"(<Note><LFO t0="-1" t1="3" ai0="5" ai1="-4" cy="inf"/></Note>)",
          [] (const NoteData& n) { return n.LFO[0].t0 == 0.0 && n.LFO[0].t1 == 1.0 && n.LFO[0].ai0 == -1 && n.LFO[0].ai1 == -1 && n.LFO[0].cy == 2.0; } },
        { R"(<Note><ExprLFO type="7" ai0="1"/></Note>)",
          [] (const NoteData& n) { return n.ExprLFO[0].type == ExprLfoTarget::pressure && n.ExprLFO[0].ai0 == 1; } },
        { R"(<Note><Chop rs="0.8" re="0.2" gap="5" slices="-3" mode="9"/></Note>)",
          [] (const NoteData& n) { return n.Chop.rs == 0.0 && n.Chop.re == 1.0 && n.Chop.gap == 1.0 && n.Chop.slices == 1 && n.Chop.mode == 1; } },
        { R"(<Note><Chop><CSlice t="0.9"/><CSlice t="0.1"/><CSlice t="nan"/><CSlice t="4"/></Chop></Note>)",
          [] (const NoteData& n) { return n.Chop.CSlice == std::vector<double> { 0.1, 0.9, 1.0 }; } },
        { R"(<Note><Chop mode="1"><CRG s="0.8" e="0.6"/><CRG s="0.1" e="0.3"/><CRG s="inf" e="1"/></Chop></Note>)",
          [] (const NoteData& n) { return n.Chop.CRG == std::vector<ChopGate> { { 0.1, 0.3 }, { 0.6, 0.8 } }; } },
        { R"(<Note><Chop rlen="0" rrate="-1"/></Note>)",
          [] (const NoteData& n) { return n.Chop.rlen == 4.0 && n.Chop.rrate == 1.0; } },
    };
    (void) inf;
    for (const auto& c : cases)
        EXPECT_TRUE (c.holds (readNoteText (c.text))) << c.text;
}

TEST (StateNotes, LongCurvesAreReadWhole)
{
    // Whatever the writer writes comes back: no curve is cut short on reading.
    juce::XmlElement note ("Note");
    constexpr int count = 12000;
    for (int i = 0; i < count; ++i)
    {
        auto* p = note.createNewChildElement ("PressP");
        // Dividing by a double matters, since integer division would give 0 for each point. The
        // times rise from 0 to 11999/12000, so they are distinct and inside the valid range.
        p->setAttribute ("t", i / double (count));
    }
    EXPECT_EQ ((int) readNote (*vt::test::parseState (note)).PressP.size(), count);
}

TEST (StateNotes, NotesElementReadsEveryChildAsANote)
{
    auto notes = readNotes (*parse (R"(<Notes><Note nn="61"/><Whatever nn="62"/></Notes>)"));
    // The tag name of a child is not checked here, in contrast to readLanes, which skips elements
    // not called CCLane.
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].nn, 61);
    EXPECT_EQ (notes[1].nn, 62);
}

TEST (StateLanes, RichLanesSurviveWriteAndRead)
{
    // richLane gives id 1 the controller -1 and other ids 74, so a negative and an ordinary
    // controller number are both covered.
    const std::vector<CCLane> lanes { vt::test::richLane (1), vt::test::richLane (7) };
    const auto back = readLanes (*vt::test::writtenBy ([&] (auto& w) { writeLanes (w, lanes); }));
    ASSERT_EQ (back.size(), 2u);
    EXPECT_TRUE (back[0] == lanes[0]);
    EXPECT_TRUE (back[1] == lanes[1]);
}

TEST (StateLanes, DefaultsAndClamps)
{
    const auto lanes = readLanes (*parse (R"(<CCLanes>
        <CCLane id="3"><CCP t="0" v="0.2"/><CCP t="4" v="0.8"/><CCLFO/></CCLane>
        <Other/>
        <CCLane id="4" cc="300" ch="40" defVal="nan"><CCP t="nan" v="7"/></CCLane>
        <CCLane id="5" cc="-9" ch="0" defVal="-3"/>
      </CCLanes>)"));
    // Four children but three lanes, because Other is skipped.
    ASSERT_EQ (lanes.size(), 3u);
    const auto& a = lanes[0];
    EXPECT_EQ (a.cc, 11);
    EXPECT_EQ (a.ch, 1);
    EXPECT_EQ (a.color, 0xff22c55eu);
    EXPECT_EQ (a.defVal, 0.5);
    EXPECT_EQ (a.lastSentValue, -1);
    ASSERT_EQ (a.CCLFO.size(), 1u);
    EXPECT_EQ (a.CCLFO[0].ai0, 0);
    EXPECT_EQ (a.CCLFO[0].ai1, 1);
    // The segment has no t1 attribute and reads as 0, even though the lane has a point at 4.
    EXPECT_EQ (a.CCLFO[0].t1, 0.0);
    EXPECT_EQ (a.CCLFO[0].p0, 0.5);
    EXPECT_EQ (a.CCLFO[0].dp, 1.0);

    EXPECT_EQ (lanes[1].cc, 127);
    EXPECT_EQ (lanes[1].ch, 16);
    EXPECT_EQ (lanes[1].defVal, 0.5);
    EXPECT_EQ (lanes[1].CCP[0].t, 0.0);
    EXPECT_EQ (lanes[1].CCP[0].value, 1.0);
    // The lowest controller value kept is -2, so -9 stops there instead of at 0.
    EXPECT_EQ (lanes[2].cc, -2);
    EXPECT_EQ (lanes[2].ch, 1);
    EXPECT_EQ (lanes[2].defVal, 0.0);
}

TEST (StateLanes, MissingAndDuplicateIdsAreRenumberedAndReferencesFollow)
{
    auto lanes = readLanes (*parse (R"(<CCLanes>
        <CCLane id="4" name="a"/>
        <CCLane id="4" name="b"/>
        <CCLane id="0" name="d"/>
        <CCLane name="c"/>
        <CCLane id="9" name="e"/>
      </CCLanes>)"));
    std::vector<NoteData> notes (4);
    notes[0].exprCCLane = 4;  // the first lane with id 4
    notes[1].exprCCLane = 0;  // lane d
    notes[2].exprCCLane = 9;
    notes[3].exprCCLane = -1; // none
    // Must see lanes and notes together: it changes ids and the references to them in place.
    renumberLanes (lanes, notes);

    std::set<int> ids;
    for (const auto& l : lanes)
    {
        EXPECT_GT (l.id, 0);
        ids.insert (l.id);
    }
    // A set drops duplicates, so equal sizes prove that the ids are unique.
    EXPECT_EQ (ids.size(), lanes.size());
    EXPECT_EQ (lanes[0].id, 4);
    EXPECT_EQ (lanes[4].id, 9);
    // The first lane with id 4 and the lane with id 9 keep their ids. The others get ids above 9,
    // the highest one in use, so they cannot collide with a lane later in the list.
    EXPECT_GT (lanes[1].id, 9);
    EXPECT_GT (lanes[2].id, 9);
    EXPECT_GT (lanes[3].id, 9);

    EXPECT_EQ (notes[0].exprCCLane, 4);
    // The note referred to 0 and lane d gave up that id, so the reference must move to the id d
    // received.
    EXPECT_EQ (notes[1].exprCCLane, lanes[2].id);
    EXPECT_EQ (notes[2].exprCCLane, 9);
    EXPECT_EQ (notes[3].exprCCLane, -1);
}

TEST (StateLanes, FreshIdsDoNotCaptureDanglingReferences)
{
    auto lanes = readLanes (*parse (R"(<CCLanes><CCLane id="1"/><CCLane/></CCLanes>)"));
    std::vector<NoteData> notes (1);
    notes[0].exprCCLane = 2; // names no lane
    renumberLanes (lanes, notes);
    // Counting on from the highest lane id would give 2, and the note that named no lane would
    // suddenly control this one. Fresh ids therefore have to avoid the ids that notes mention too,
    // and the note keeps its 2.
    EXPECT_NE (lanes[1].id, 2);
    EXPECT_EQ (notes[0].exprCCLane, 2);
}
