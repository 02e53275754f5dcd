// What the state document may hold: long curves and lanes come back whole, while
// hostile documents are refused before they can take unbounded memory.
#include "core/StateDocument.h"
#include "core/StateXmlReader.h"
#include "core/StateXmlValues.h"

#include "StateTestSketch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    // Tiny note elements that would each decode into a whole note: enough of them to pass the
    // bound on the decoded sketch, in a document of a few megabytes.
    VeltrancioAudioProcessor p;
    p.sketchStore.addNote (64, 0.0, 1.0);
    const auto before = vt::test::saveState (p);

    const auto count = vt::state::maxDecodedSketchBytes / sizeof (NoteData) + 1;
    std::string text = "<Veltrancio><Notes>";
    text.reserve (text.size() + count * 4 + 32);
    for (size_t i = 0; i < count; ++i)
        text += "<N/>";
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
