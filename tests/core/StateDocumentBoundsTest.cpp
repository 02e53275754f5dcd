// What the state document may hold: long curves and lanes come back whole, while
// hostile documents are refused before they can take unbounded memory.
#include "core/StateContainer.h"
#include "core/StateDocument.h"
#include "core/StateXmlReader.h"
#include "core/StateXmlValues.h"
#include "core/StateNotesXml.h"
#include "core/StateSketchBounds.h"
#include "model/SketchLimits.h"

#include "StateTestSketch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include <sys/resource.h>

namespace
{
bool load (VeltrancioAudioProcessor& p, const juce::MemoryBlock& block)
{
    return readStateDocument (p, block.getData(), (int) block.getSize());
}

/** A curve of `count` distinct points with handles, times rising through 0..1. */
std::vector<PitchPoint> longCurve (int count, bool beats)
{
    std::vector<PitchPoint> points;
    points.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const double t = beats ? i * 0.01 : i / double (count - 1);
        points.push_back (vt::test::point (t, beats ? (i % 97) / 96.0 : std::sin (i * 0.37) * 2.5, 0.001 * (i % 5),
                                           -0.02, 0.0, 0.003 * (i % 3), i % 11 == 0));
    }
    return points;
}

long peakResidentKb()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

TEST (StateDocumentBounds, LongPitchCurvesAndLanesSurviveSaveAndLoadExactly)
{
    struct Case
    {
        int pitchPoints, lanePoints;
    };
    for (const auto& c : { Case { 12000, 10 }, Case { 50000, 10 }, Case { 3, 200000 } })
    {
        SCOPED_TRACE (testing::Message() << c.pitchPoints << " pitch points, " << c.lanePoints << " lane points");
        VeltrancioAudioProcessor saved;
        NoteData n;
        n.nn = 60;
        n.len = 64.0;
        n.PP = longCurve (c.pitchPoints, false);
        saved.sketchStore.replaceNotes ({ n });
        CCLane lane;
        lane.id = 3;
        lane.CCP = longCurve (c.lanePoints, true);
        saved.sketchStore.setLanes ({ lane });

        VeltrancioAudioProcessor loaded;
        ASSERT_TRUE (load (loaded, vt::test::saveState (saved)));
        const auto notes = loaded.sketchStore.getNotes();
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_TRUE (notes[0].PP == saved.sketchStore.getNotes()[0].PP);
        EXPECT_EQ (notes[0].PP.size(), (size_t) c.pitchPoints);
        const auto lanes = loaded.sketchStore.getLanes();
        ASSERT_EQ (lanes.size(), 1u);
        EXPECT_TRUE (lanes[0].CCP == lane.CCP);
        EXPECT_EQ (lanes[0].CCP.size(), (size_t) c.lanePoints);
    }
}

TEST (StateDocumentBounds, ADocumentWhoseSketchWouldNotFitIsRefusedUndecoded)
{
    // Tiny note elements that would each decode into a whole note with a few points: as many
    // notes as a sketch may hold, each list within its limit, but together past the bound on
    // the decoded sketch, in a document of a few megabytes.
    VeltrancioAudioProcessor p;
    p.sketchStore.addNote (64, 0.0, 1.0);
    const auto before = vt::test::saveState (p);

    const auto count = vt::sketch_limits::maxNotes;
    const auto noteBytes = vt::sketch_limits::noteBaseBytes;
    const auto bytesEach = vt::sketch_limits::maxSketchBytes / count;
    const auto pointsEach = bytesEach > noteBytes ? (bytesEach - noteBytes) / sizeof (PitchPoint) + 1 : 0;
    std::string note = "<N>";
    for (size_t i = 0; i < pointsEach; ++i)
        note += "<PP/>";
    note += "</N>";
    std::string text = "<Veltrancio><Notes>";
    text.reserve (text.size() + count * note.size() + 32);
    for (size_t i = 0; i < count; ++i)
        text += note;
    text += "</Notes></Veltrancio>";

    const auto peakBefore = peakResidentKb();
    EXPECT_FALSE (load (p, vt::test::stateBlockAs<juce::MemoryBlock> (text)));
    EXPECT_TRUE (vt::test::saveState (p) == before);
    // Decoding them would have taken more than the bound; refusing takes little beyond the text.
    EXPECT_LT (peakResidentKb() - peakBefore, 1L << 20);
}

TEST (StateDocumentBounds, TheParserRefusesTextBeyondItsBounds)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        { "more elements than the bound", std::string (vt::xml::maxElements, '<') },
        { "more attributes than the bound", "<a " + std::string (vt::xml::maxAttributes + 1, '=') + "/>" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vt::xml::parse (c.text), nullptr) << c.name;

    // Just inside the bounds a well-formed document still parses.
    std::string many = "<a>";
    for (int i = 0; i < 100000; ++i)
        many += "<b c=\"1\"/>";
    many += "</a>";
    EXPECT_NE (vt::xml::parse (many), nullptr);
}

namespace
{
/** Peak resident memory of this process since the last resetPeakResident, in kB. */
long peakResidentSinceResetKb()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    return status.fromFirstOccurrenceOf ("VmHWM:", false, false).trim().getLargeIntValue();
}

long residentKb()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    return status.fromFirstOccurrenceOf ("VmRSS:", false, false).trim().getLargeIntValue();
}

/** Sets the peak back to what is resident now (Linux keeps it in /proc/self/clear_refs). */
bool resetPeakResident()
{
    std::ofstream clear ("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

std::string repeated (const std::string& head, const char* element, std::size_t count, const std::string& tail)
{
    const std::string e (element);
    std::string text;
    text.reserve (head.size() + e.size() * count + tail.size());
    text += head;
    for (std::size_t i = 0; i < count; ++i)
        text += e;
    text += tail;
    return text;
}
} // namespace

TEST (StateDocumentBounds, HostileDocumentsOfTinyElementsAreRefusedWithinBoundedMemory)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        { "six million empty LFO segments in one note (36 MB)",
          repeated ("<Veltrancio><Notes><N id=\"1\" nn=\"60\" start=\"0\" len=\"1\">", "<LFO/>", 6000000, "</N></Notes></Veltrancio>") },
        { "sixteen million empty pitch points (80 MB)",
          repeated ("<Veltrancio><Notes><N id=\"1\" nn=\"60\" start=\"0\" len=\"1\">", "<PP/>", 16000000, "</N></Notes></Veltrancio>") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VeltrancioAudioProcessor p;
        p.sketchStore.addNote (64, 0.0, 1.0);
        const auto before = vt::test::saveState (p);
        const auto block = vt::test::stateBlockAs<juce::MemoryBlock> (c.text);

        ASSERT_TRUE (resetPeakResident());
        const auto resident = residentKb();
        EXPECT_FALSE (load (p, block));
        EXPECT_LT (peakResidentSinceResetKb() - resident, 512L * 1024) << "peak growth in kB";
        EXPECT_TRUE (vt::test::saveState (p) == before) << "the instance keeps its sketch";
    }
}

namespace
{
/** Takes every block the heap still gives (free heap that earlier tests left behind as well as
    what the address-space cap allows), then gives `bytes` of it back: whatever ran before in
    this process, what is allocated next has about that much room. The blocks are never freed. */
void leaveOnlyThisMuchToAllocate (std::size_t bytes)
{
    struct Held
    {
        Held* next;
        std::size_t size;
    };
    Held* held = nullptr;
    for (std::size_t size = std::size_t { 64 } << 20; size >= sizeof (Held); size /= 2)
        while (auto* block = static_cast<Held*> (std::malloc (size)))
            held = new (block) Held { held, size };
    // The largest blocks that fit in `bytes` go back first, so the room is a few large pieces.
    Held* largestFirst = nullptr;
    while (held != nullptr)
    {
        auto* next = held->next;
        held->next = largestFirst;
        largestFirst = held;
        held = next;
    }
    for (auto* block = largestFirst; block != nullptr;)
    {
        auto* next = block->next;
        if (block->size <= bytes)
        {
            bytes -= block->size;
            std::free (block);
        }
        block = next;
    }
}
} // namespace

TEST (StateDocumentBounds, RunningOutOfMemoryWhileLoadingRefusesTheDocument)
{
    // A document that loads with memory to spare, read where little is left: the load fails
    // with the allocation, and the caller hears a refusal instead of an exception.
    VeltrancioAudioProcessor saved;
    CCLane lane;
    lane.id = 3;
    lane.CCP = longCurve (200000, true);
    saved.sketchStore.setLanes ({ lane });
    const auto block = vt::test::saveState (saved);
    VeltrancioAudioProcessor p;

    EXPECT_EXIT (
        {
            const auto status = juce::File ("/proc/self/status").loadFileAsString();
            const auto virtualKb = status.fromFirstOccurrenceOf ("VmSize:", false, false).trim().getLargeIntValue();
            rlimit limit {};
            limit.rlim_cur = limit.rlim_max = (rlim_t) (virtualKb + 8 * 1024) * 1024;
            setrlimit (RLIMIT_AS, &limit);
            leaveOnlyThisMuchToAllocate (8 << 20);
            bool loaded = true;
            try
            {
                loaded = load (p, block);
            }
            catch (...)
            {
                std::fputs ("threw", stderr);
                std::_Exit (2);
            }
            std::fputs (loaded ? "loaded" : "refused", stderr);
            std::_Exit (loaded ? 1 : 0);
        },
        testing::ExitedWithCode (0), "refused");
}

namespace
{
namespace limits = vt::sketch_limits;

/** A document of one element repeated `count` times inside `head` ... `tail`. */
juce::MemoryBlock documentOf (const std::string& head, const char* element, std::size_t count, const std::string& tail)
{
    return vt::test::stateBlockAs<juce::MemoryBlock> (repeated (head, element, count, tail));
}

const std::string inNote = "<Veltrancio><Notes><N nn=\"60\" start=\"0\" len=\"1\">";
const std::string noteEnd = "</N></Notes></Veltrancio>";
const std::string inLane = "<Veltrancio><CCLanes><CCLane id=\"1\" cc=\"1\">";
const std::string laneEnd = "</CCLane></CCLanes></Veltrancio>";
} // namespace

// Each list of the sketch has its own limit, the same for the store, the writer and the
// reader: a list one longer than its limit refuses the document (the instance keeps its
// sketch), while a list right at its limit loads whole (checked where a load is quick).
TEST (StateDocumentBounds, AListLongerThanItsLimitRefusesTheDocumentAndOneAtItsLimitLoads)
{
    struct Case
    {
        const char* name;
        std::string head;
        const char* element;
        std::size_t limit;
        std::string tail;
        std::size_t (*countLoaded) (VeltrancioAudioProcessor&); ///< null: the load at the limit is not tried
    };
    const auto notes = [] (VeltrancioAudioProcessor& p) { return p.sketchStore.getNumNotes(); };
    const auto pitchPoints = [] (VeltrancioAudioProcessor& p) { return p.sketchStore.getNotes().at (0).PP.size(); };
    const auto pitchLfos = [] (VeltrancioAudioProcessor& p) { return p.sketchStore.getNotes().at (0).LFO.size(); };
    const auto exprLfos = [] (VeltrancioAudioProcessor& p) { return p.sketchStore.getNotes().at (0).ExprLFO.size(); };
    const auto lanes = [] (VeltrancioAudioProcessor& p) { return p.sketchStore.getLanes().size(); };
    const auto laneLfos = [] (VeltrancioAudioProcessor& p) { return p.sketchStore.getLanes().at (0).CCLFO.size(); };
    const Case cases[] = {
        { "notes", "<Veltrancio><Notes>", "<N/>", limits::maxNotes, "</Notes></Veltrancio>", notes },
        { "pitch points of a note", inNote, "<PP t=\"0.5\" p=\"1\"/>", limits::maxPointsPerCurve, noteEnd, pitchPoints },
        { "pitch LFO segments of a note", inNote, "<LFO/>", limits::maxLfoSegmentsPerNote, noteEnd, pitchLfos },
        { "expression LFO segments of a note", inNote, "<ExprLFO/>", limits::maxLfoSegmentsPerNote, noteEnd, exprLfos },
        { "generated points of an LFO segment", inNote + "<LFO>", "<GP t=\"0.5\"/>", limits::maxPointsPerCurve,
          "</LFO>" + noteEnd, nullptr },
        { "lanes", "<Veltrancio><CCLanes>", "<CCLane/>", limits::maxLanes, "</CCLanes></Veltrancio>", lanes },
        { "points of a lane", inLane, "<CCP t=\"1\" v=\"0.5\"/>", limits::maxPointsPerLane, laneEnd, nullptr },
        { "LFO segments of a lane", inLane, "<CCLFO/>", limits::maxLfoSegmentsPerLane, laneEnd, laneLfos },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VeltrancioAudioProcessor p;
        p.sketchStore.addNote (64, 0.0, 1.0);
        const auto before = vt::test::saveState (p);
        EXPECT_FALSE (load (p, documentOf (c.head, c.element, c.limit + 1, c.tail)));
        EXPECT_TRUE (vt::test::saveState (p) == before) << "the instance keeps its sketch";
        if (c.countLoaded == nullptr)
            continue;
        ASSERT_TRUE (load (p, documentOf (c.head, c.element, c.limit, c.tail)));
        EXPECT_EQ (c.countLoaded (p), c.limit);
    }
}

// The store cuts what it is given to the same limits, so a sketch saved from it always
// loads back whole: a note with more LFO segments than allowed and more lanes than allowed
// come back exactly as the store holds them.
TEST (StateDocumentBounds, WhatTheStoreHoldsBeyondNoListLimitSavesAndLoadsBackWhole)
{
    VeltrancioAudioProcessor saved;
    NoteData n;
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 2.0) };
    for (std::size_t i = 0; i < limits::maxLfoSegmentsPerNote + 3; ++i)
    {
        LfoSegment s;
        s.t0 = i * 1e-5;
        s.ai0 = 1;
        n.LFO.push_back (s);
    }
    saved.sketchStore.replaceNotes ({ n });
    std::vector<CCLane> lanes (limits::maxLanes + 2);
    for (std::size_t i = 0; i < lanes.size(); ++i)
        lanes[i].id = (int) i + 1;
    saved.sketchStore.setLanes (lanes);

    const auto stored = saved.sketchStore.getNotes();
    ASSERT_EQ (stored.size(), 1u);
    ASSERT_EQ (stored[0].LFO.size(), limits::maxLfoSegmentsPerNote);
    EXPECT_EQ (stored[0].LFO.back().t0, (limits::maxLfoSegmentsPerNote - 1) * 1e-5) << "the first segments are kept";
    ASSERT_EQ (saved.sketchStore.getLanes().size(), limits::maxLanes);

    VeltrancioAudioProcessor loaded;
    ASSERT_TRUE (load (loaded, vt::test::saveState (saved)));
    const auto back = loaded.sketchStore.getNotes();
    ASSERT_EQ (back.size(), 1u);
    EXPECT_TRUE (back[0].LFO == stored[0].LFO);
    EXPECT_TRUE (back[0].PP == stored[0].PP);
    EXPECT_EQ (loaded.sketchStore.getLanes().size(), limits::maxLanes);
}

// Should a list outgrow its limit anyway (a caller building notes by hand), the writer leaves
// out what a reader would refuse, with anchors into the cut part dropped.
TEST (StateDocumentBounds, TheWriterNeverWritesAListTheReaderWouldRefuse)
{
    NoteData n;
    n.PP.resize (limits::maxPointsPerCurve + 2);
    for (std::size_t i = 0; i < n.PP.size(); ++i)
        n.PP[i].t = (double) i / (double) n.PP.size();
    LfoSegment s;
    s.ai0 = 3;
    s.ai1 = (std::int32_t) limits::maxPointsPerCurve + 1; // into the part that is cut
    n.LFO = { s };
    const auto parsed = vt::test::writtenBy ([&] (vt::xml::Writer& w) { vt::state::writeNotes (w, { n }); });
    ASSERT_NE (parsed.get(), nullptr);
    EXPECT_EQ (vt::state::firstListOverLimit (parsed.get(), nullptr), nullptr);
    const auto back = vt::state::readNotes (*parsed);
    ASSERT_EQ (back.size(), 1u);
    ASSERT_EQ (back[0].PP.size(), limits::maxPointsPerCurve);
    EXPECT_EQ (back[0].PP.back().t, n.PP[limits::maxPointsPerCurve - 1].t);
    ASSERT_EQ (back[0].LFO.size(), 1u);
    EXPECT_EQ (back[0].LFO[0].ai0, 3);
    EXPECT_EQ (back[0].LFO[0].ai1, -1);
}

namespace
{
/** Notes of `points` pitch points each (times rising through 0..1, values of a few digits). */
std::vector<NoteData> notesWithCurves (std::size_t count, std::size_t points)
{
    std::vector<NoteData> notes (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        auto& n = notes[i];
        n.nn = 36 + (int) (i % 48);
        n.start = (double) i * 0.25;
        n.PP.reserve (points);
        for (std::size_t k = 0; k < points; ++k)
            n.PP.emplace_back ((double) k / (double) std::max<std::size_t> (points - 1, 1), (double) (k % 25) * 0.125 - 1.5);
        n.ensureDefaultPressureCurve();
        n.ensureDefaultSlideCurve();
        n.ensureDefaultPanCurve();
    }
    return notes;
}

CCLane laneOf (std::size_t points)
{
    CCLane lane;
    lane.id = 7;
    lane.CCP.reserve (points);
    for (std::size_t k = 0; k < points; ++k)
        lane.CCP.emplace_back ((double) k * 0.015625, (double) (k % 128) / 128.0);
    return lane;
}

bool sameSketch (VeltrancioAudioProcessor& a, VeltrancioAudioProcessor& b)
{
    const auto notesA = a.sketchStore.getNotes(), notesB = b.sketchStore.getNotes();
    if (notesA.size() != notesB.size())
        return false;
    for (std::size_t i = 0; i < notesA.size(); ++i)
        if (! (notesA[i].PP == notesB[i].PP && notesA[i].PressP == notesB[i].PressP && notesA[i].start == notesB[i].start
               && notesA[i].nn == notesB[i].nn))
            return false;
    const auto lanesA = a.sketchStore.getLanes(), lanesB = b.sketchStore.getLanes();
    if (lanesA.size() != lanesB.size())
        return false;
    for (std::size_t i = 0; i < lanesA.size(); ++i)
        if (! (lanesA[i].CCP == lanesB[i].CCP))
            return false;
    return true;
}

/** The sketch measure of the "Notes" and "CCLanes" a state block holds. */
std::size_t documentBytesOf (const juce::MemoryBlock& block)
{
    const auto document = vt::readStateContainer (block.getData(), (int) block.getSize());
    if (document == nullptr)
        return 0;
    const auto* notes = document->getRoot().getChildByName ("Notes");
    const auto* lanes = document->getRoot().getChildByName ("CCLanes");
    return vt::state::documentSketchBytes (notes, lanes);
}
} // namespace

// The reader measures a document by what the store counts against the same bound: every kind
// of list a sketch holds counts alike in the store and in the document written from it, so a
// sketch the store keeps is never refused on reload.
TEST (StateDocumentBounds, TheDocumentCountsTheSketchAsTheStoreDoes)
{
    struct Case
    {
        const char* name;
        std::vector<NoteData> notes;
        std::vector<CCLane> lanes;
    };
    NoteData bare; // no expression curves: the reader gives them their defaults
    bare.nn = 50;
    auto chopped = vt::test::richNote (1);
    chopped.chopOn = true;
    const Case cases[] = {
        { "notes with every kind of list", { vt::test::richNote (0), vt::test::richNote (3) }, {} },
        { "a chopped note", { chopped }, {} },
        { "bare notes", { bare, bare }, {} },
        { "lanes with LFO segments", {}, { vt::test::richLane (1), vt::test::richLane (2) } },
        { "long curves beside lanes", notesWithCurves (3, 500), { laneOf (700) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VeltrancioAudioProcessor saved;
        saved.sketchStore.replaceSketch (c.notes, c.lanes);
        const auto stored = limits::sketchBytes (saved.sketchStore.getNotes(), saved.sketchStore.getLanes());
        const auto block = vt::test::saveState (saved);
        EXPECT_EQ (documentBytesOf (block), stored);

        VeltrancioAudioProcessor loaded;
        ASSERT_TRUE (load (loaded, block));
        EXPECT_EQ (limits::sketchBytes (loaded.sketchStore.getNotes(), loaded.sketchStore.getLanes()), stored);
        if (c.notes.empty() || ! c.notes[0].PressP.empty())
            EXPECT_TRUE (sameSketch (saved, loaded));
    }
}

// One sketch at the real limits: two lanes each as long as a lane may be, together past what
// the reader once took, save and load back equal.
TEST (StateDocumentBounds, TwoLanesAtTheirListLimitSaveAndLoadBackEqual)
{
    VeltrancioAudioProcessor saved;
    saved.sketchStore.setLanes ({ laneOf (limits::maxPointsPerLane), laneOf (limits::maxPointsPerLane) });
    ASSERT_EQ (saved.sketchStore.getLanes().size(), 2u);
    ASSERT_EQ (saved.sketchStore.getLanes().at (1).CCP.size(), limits::maxPointsPerLane);

    VeltrancioAudioProcessor loaded;
    ASSERT_TRUE (load (loaded, vt::test::saveState (saved)));
    EXPECT_TRUE (sameSketch (saved, loaded));
}

// The writer keeps to the same bound as the store: a sketch past it (built by hand) is cut
// as the store would cut it, and what is written measures within the bound.
TEST (StateDocumentBounds, TheWriterCutsASketchPastTheBoundAsTheStoreWould)
{
    auto notes = notesWithCurves (40, 200);
    std::vector<CCLane> lanes { laneOf (100), laneOf (100) };
    const auto noteBytes = limits::sketchBytes ({ notes[0] }, {});
    const auto bound = 25 * noteBytes + limits::sketchBytes ({}, { lanes[0] }) + 10;
    ASSERT_TRUE (limits::trimToSketchBound (notes, lanes, bound));
    EXPECT_EQ (notes.size(), 25u);
    EXPECT_EQ (lanes.size(), 1u) << "notes first, then the lanes that still fit";

    SketchStore store (bound);
    store.replaceSketch (notesWithCurves (40, 200), std::vector<CCLane> { laneOf (100), laneOf (100) });
    EXPECT_EQ (store.getNumNotes(), notes.size());
    EXPECT_EQ (store.getLanes().size(), lanes.size());

    const auto parsed = vt::test::writtenBy ([&] (vt::xml::Writer& w) {
        w.startElement ("Sketch");
        vt::state::writeNotes (w, notes);
        vt::state::writeLanes (w, lanes);
        w.endElement();
    });
    ASSERT_NE (parsed.get(), nullptr);
    const auto measured = vt::state::documentSketchBytes (parsed.get()->getChildByName ("Notes"), parsed.get()->getChildByName ("CCLanes"));
    EXPECT_EQ (measured, limits::sketchBytes (notes, lanes));
    EXPECT_LE (measured, bound);
}

// An edit or a recording that would take the sketch past its bound is not kept: the notes or
// lanes stay as they were, and the store counts the refusal for the window to tell.
TEST (StateDocumentBounds, AnEditPastTheBoundIsRefusedAndCounted)
{
    const auto noteBytes = limits::sketchBytes ({ notesWithCurves (1, 100)[0] }, {});
    SketchStore store (3 * noteBytes + limits::sketchBytes ({}, { laneOf (50) }));
    store.replaceNotes (notesWithCurves (2, 100));
    store.setLanes ({ laneOf (50) });
    const auto published = [&store] {
        const PlaybackSnapshot* snapshot = nullptr;
        store.takeAudioSnapshot (snapshot);
        return snapshot->notes().size();
    };
    ASSERT_EQ (published(), 2u);

    const auto third = store.insertNote (notesWithCurves (1, 100)[0]);
    EXPECT_EQ (store.getNumNotes(), 3u) << "an edit that fits is kept";
    EXPECT_EQ (store.getRefusedEditCount(), 0u);

    store.insertNote (notesWithCurves (1, 100)[0]);
    EXPECT_EQ (store.getNumNotes(), 3u) << "a note past the bound is not added";
    EXPECT_EQ (store.getRefusedEditCount(), 1u);
    EXPECT_EQ (published(), 3u) << "the audio side keeps the notes as they were";

    store.setPitchCurve (third, notesWithCurves (1, 101)[0].PP);
    EXPECT_EQ (store.findNote (third)->PP.size(), 100u) << "a curve growing past the bound keeps its points";
    EXPECT_EQ (store.getRefusedEditCount(), 2u);

    const auto laneId = store.getLanes().at (0).id;
    store.editLane (laneId, [] (CCLane& lane) { lane.CCP.emplace_back (100.0, 0.5); });
    EXPECT_EQ (store.getLanes().at (0).CCP.size(), 50u) << "a lane point past the bound is not added";
    EXPECT_EQ (store.getRefusedEditCount(), 3u);

    store.removeNote (third);
    store.editLane (laneId, [] (CCLane& lane) { lane.CCP.emplace_back (100.0, 0.5); });
    EXPECT_EQ (store.getLanes().at (0).CCP.size(), 51u) << "with room made, the lane grows";
    EXPECT_EQ (store.getRefusedEditCount(), 3u);
}

TEST (StateDocumentBounds, TheStoreKeepsTheSketchWithinItsWholeBound)
{
    // Notes filling the bound to within one note, then one note more: the last is dropped,
    // and the lanes set beside a full sketch are dropped as well.
    const std::size_t count = 1000;
    const auto bareNote = limits::sketchBytes (notesWithCurves (1, 0)[0]);
    const auto points = (limits::maxSketchBytes / count - bareNote) / sizeof (PitchPoint);
    auto notes = notesWithCurves (count + 1, points);
    SketchStore store;
    store.replaceSketch (notes, std::vector<CCLane> { laneOf (10000) });
    EXPECT_EQ (store.getNumNotes(), count);
    EXPECT_TRUE (store.getLanes().empty());
    EXPECT_LE (limits::sketchBytes (store.getNotes(), store.getLanes()), limits::maxSketchBytes);

    store.replaceNotes ({ notes.front() });
    store.setLanes ({ laneOf (3) });
    EXPECT_EQ (store.getLanes().size(), 1u) << "with room, lanes are taken";
}

TEST (StateDocumentBounds, TextOneByteOverTheReadersBoundIsRefusedWithTheSketchKept)
{
    VeltrancioAudioProcessor p;
    p.sketchStore.addNote (64, 0.0, 1.0);
    const auto before = vt::test::saveState (p);

    // Zeroed pages are only mapped, never written: refusing must not read the text.
    const auto textBytes = vt::xml::maxDocumentBytes + 1;
    juce::MemoryBlock block (textBytes + 9, true);
    auto* bytes = static_cast<char*> (block.getData());
    const juce::uint32 magic = vt::stateMagic, count = (juce::uint32) textBytes;
    std::memcpy (bytes, &magic, 4);
    std::memcpy (bytes + 4, &count, 4);
    std::memset (bytes + 8, ' ', 4096);
    std::memcpy (bytes + 8, "<Veltrancio>", 12);
    std::memcpy (bytes + 8 + textBytes - 13, "</Veltrancio>", 13);
    EXPECT_FALSE (load (p, block));
    EXPECT_TRUE (vt::test::saveState (p) == before);
}
