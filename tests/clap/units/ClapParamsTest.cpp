/*
 * Checks ClapParameters, the bridge between a processor's parameters and a CLAP host, against a
 * test host that records what it is told. Host values and state go in through applyEvent and
 * loadHostState; changes made on the processor come out as events through writeOutput or flush.
 * Notices about names, values, latency and saved state wait in the bridge until onMainThread or
 * onActivating hands them over, so the tests call these before they look at the host's records.
 * What the bridge asks of the host also depends on setProcessing and setActive.
 */
#include "clap/ClapParams.h"

#include "ClapEventLists.h"
#include "ClapTestHost.h"
#include "SmallProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace vt::test;

namespace
{
// Each test gets a fresh processor, host and bridge, already attached, so counts in the host start
// from what attaching left there. The member order matters: params is built from processor and
// host, so it is declared after them and destroyed before them.
class ClapParams : public ::testing::Test
{
protected:
    ClapParams()
    {
        params.attachToHost();
        for (uint32_t i = 0; i < params.count(); ++i)
        {
            clap_param_info_t info {};
            params.getInfo (i, info);
            // Keyed by display name, which lets the tests speak of "Cutoff" instead of an id. Two
            // parameters with the same name would overwrite each other here, so the names in
            // SmallProcessor have to differ.
            infos[info.name] = info;
        }
    }

    // Throws for an unknown name, so a misspelt one fails the test instead of quietly inserting an
    // empty info with id 0, as operator[] would.
    clap_id id (const std::string& name) { return infos.at (name).id; }

    SmallProcessor processor;
    ClapTestHost host;
    vt::clap::ClapParameters params { processor, *host.get() };
    std::map<std::string, clap_param_info_t> infos;
};
}

TEST_F (ClapParams, InfoShowsPlainRangesKindsAndGroups)
{
    ASSERT_EQ (params.count(), 5u);
    struct Row
    {
        const char* name;
        double min, max, def;
        bool stepped, isEnum;
        const char* module;
    };
    // The ranges are in the units a musician sees, not in 0 to 1: Steps runs from 1 to 16, and
    // Mode is the index of its choice, 0 to 2. A choice counts as both stepped and enum; a switch
    // such as On is stepped but no enum. The module is the name of the parameter's group, empty
    // outside one.
    const Row rows[] = {
        { "Gain", 0.0, 1.0, 0.5, false, false, "" },
        { "Steps", 1.0, 16.0, 4.0, true, false, "" },
        { "Mode", 0.0, 2.0, 0.0, true, true, "" },
        { "On", 0.0, 1.0, 1.0, true, false, "" },
        { "Cutoff", 20.0, 20000.0, 1000.0, false, false, "Filter" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        const auto& info = infos.at (r.name);
        EXPECT_DOUBLE_EQ (info.min_value, r.min);
        EXPECT_DOUBLE_EQ (info.max_value, r.max);
        // The tolerance grows with the range: 0.001 for Gain, 19.98 for Cutoff.
        EXPECT_NEAR (info.default_value, r.def, 1e-3 * (r.max - r.min));
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, r.stepped);
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_ENUM) != 0, r.isEnum);
        EXPECT_TRUE ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0);
        EXPECT_STREQ (info.module, r.module);
        EXPECT_NE (info.id, CLAP_INVALID_ID);
    }
}

// A host's project refers to parameters by id, so a second instance has to give the same ids or
// saved automation would lose its target. The second bridge is not attached, so the ids may not
// depend on attachToHost either.
TEST_F (ClapParams, IdsAreStableAcrossInstances)
{
    SmallProcessor other;
    ClapTestHost otherHost;
    vt::clap::ClapParameters otherParams (other, *otherHost.get());
    for (uint32_t i = 0; i < params.count(); ++i)
    {
        clap_param_info_t a {}, b {};
        ASSERT_TRUE (params.getInfo (i, a));
        ASSERT_TRUE (otherParams.getInfo (i, b));
        EXPECT_EQ (a.id, b.id);
    }
}

TEST_F (ClapParams, HostValuesArePlainClampedAndNotEchoed)
{
    struct Case
    {
        const char* name;
        double sent, expected;
    };
    // The cases run in order on one processor, and the last one for each parameter stays in force
    // for the checks after the loop. Values outside the range end at its nearer edge: 1e9 becomes
    // 20000 and -5 becomes 20. After the NaN, Cutoff reads 20 as well.
    const Case cases[] = {
        { "Cutoff", 5000.0, 5000.0 }, { "Cutoff", 1e9, 20000.0 }, { "Cutoff", -5.0, 20.0 }, { "Cutoff", std::nan (""), 20.0 },
        { "Steps", 9.0, 9.0 },        { "Mode", 2.0, 2.0 },        { "On", 0.0, 0.0 },     { "Gain", 0.25, 0.25 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + " <- " + std::to_string (c.sent));
        EXPECT_TRUE (params.applyEvent (paramEvent (0, id (c.name), c.sent).header));
        double value = -1.0;
        ASSERT_TRUE (params.getValue (id (c.name), value));
        // Relative for large values, absolute for small ones: 20 at 20000, 0.02 at 20 and 0.001 at
        // 0.
        EXPECT_NEAR (value, c.expected, 1e-3 * std::max (1.0, c.expected));
    }
    // Read from the processor itself, since getValue alone would not show that the values got
    // through the bridge.
    EXPECT_NEAR (processor.cutoff->get(), 20.0f, 1e-3f);
    EXPECT_EQ (processor.steps->get(), 9);

    OutputEvents out;
    params.writeOutput (*out.get());
    EXPECT_TRUE (out.events.empty()) << "the host's own changes came back as the plug-in's";
    EXPECT_EQ (host.flushRequests, 0);

    // The result says whether the event was a parameter event, not whether it changed something.
    // The note event below gives false, which leaves it to the caller to handle.
    EXPECT_TRUE (params.applyEvent (paramEvent (0, 0xDEADBEEF, 1.0).header)) << "a parameter event for no parameter is consumed";
    EXPECT_FALSE (params.applyEvent (noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, 60, 1.0).header));
}

TEST_F (ClapParams, ProcessorChangesGoOutWithTheirGestures)
{
    processor.cutoff->beginChangeGesture();
    processor.cutoff->setValueNotifyingHost (processor.cutoff->convertTo0to1 (440.0f));
    processor.cutoff->endChangeGesture();
    // A lower bound, because the begin, the value and the end may each ask for a flush or share
    // one request.
    EXPECT_GE (host.flushRequests, 1) << "not processing: the host must be asked to flush";

    OutputEvents out;
    // A null input list means the host brings no events of its own; the waiting output still has
    // to be written.
    params.flush (nullptr, out.get());
    ASSERT_EQ (out.events.size(), 3u);
    EXPECT_EQ (out.events[0].header().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (out.events[1].header().type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ (out.events[2].header().type, CLAP_EVENT_PARAM_GESTURE_END);
    const auto& value = out.events[1].as<clap_event_param_value_t>();
    EXPECT_EQ (value.param_id, id ("Cutoff"));
    // 440 Hz travels as a float between 0 and 1 and is converted back, so it does not return
    // exactly.
    EXPECT_NEAR (value.value, 440.0, 0.5);
    EXPECT_EQ (out.events[0].as<clap_event_param_gesture_t>().param_id, id ("Cutoff"));

    OutputEvents again;
    params.writeOutput (*again.get());
    EXPECT_TRUE (again.events.empty()) << "sent once";

    // While processing, the next block carries it; no flush request.
    const int requests = host.flushRequests;
    params.setProcessing (true);
    // Set without a gesture around it, so a single value event is expected below. Gain's range is
    // 0 to 1, which makes the normalised 0.9 the plain value too.
    processor.gain->setValueNotifyingHost (0.9f);
    EXPECT_EQ (host.flushRequests, requests);
    OutputEvents block;
    params.writeOutput (*block.get());
    ASSERT_EQ (block.events.size(), 1u);
    EXPECT_NEAR (block.events[0].as<clap_event_param_value_t>().value, 0.9, 1e-6);
}

TEST_F (ClapParams, TextConversionRefusesNonsense)
{
    char text[64] {};
    ASSERT_TRUE (params.valueToText (id ("Cutoff"), 440.0, text, sizeof (text)));
    EXPECT_NE (std::string (text).find ("Hz"), std::string::npos) << text;
    ASSERT_TRUE (params.valueToText (id ("Mode"), 1.0, text, sizeof (text)));
    EXPECT_STREQ (text, "Mono");

    struct Case
    {
        const char* name;
        const char* text;
        bool ok;
        double value;
    };
    // Leading spaces and a unit after the number are accepted, and choice names match in either
    // case. A number given for a choice is its index, held to the range, so "9" becomes 2, the
    // last mode. Text that is neither a number nor a known name is refused, and so is empty text.
    const Case cases[] = {
        { "Cutoff", "440 Hz", true, 440.0 }, { "Cutoff", "  1000", true, 1000.0 }, { "Cutoff", "loud", false, 0.0 },
        { "Cutoff", "", false, 0.0 },        { "Mode", "Legato", true, 2.0 },      { "Mode", "legato", true, 2.0 },
        { "Mode", "Banana", false, 0.0 },    { "Mode", "1", true, 1.0 },           { "Mode", "9", true, 2.0 },    { "Steps", "7", true, 7.0 },          { "Steps", "x7", false, 0.0 },
        { "On", "off", true, 0.0 },
        // Bytes that are not UTF-8 are refused, never decoded into something close enough.
        { "Mode", "Mono\xe9", false, 0.0 }, { "Steps", "7 \xe9", false, 0.0 }, { "Cutoff", "440\xe2\x82", false, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + " '" + c.text + "'");
        double value = -1.0;
        EXPECT_EQ (params.textToValue (id (c.name), c.text, value), c.ok);
        if (c.ok)
        {
            // Checked for accepted text alone, as a refused one promises no value. Half a unit is
            // still fine enough to tell neighbouring steps or modes apart.
            EXPECT_NEAR (value, c.value, 0.5);
        }
    }
    double v = 0.0;
    EXPECT_FALSE (params.textToValue (id ("Gain"), nullptr, v));
}

TEST_F (ClapParams, ProcessorNoticesReachTheHostOnItsMainThread)
{
    // Two notices arrive before the host calls back. They must neither replace each other nor
    // reach the host from inside this call.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    EXPECT_GE (host.callbackRequests.load(), 1);
    EXPECT_TRUE (host.rescans.empty()) << "rescan belongs to the main-thread callback";

    params.onMainThread();
    // New names in a rescan of their own, then the values: a host may read only one kind of
    // change from a rescan that names several.
    const std::vector<uint32_t> namesThenValues { CLAP_PARAM_RESCAN_INFO | CLAP_PARAM_RESCAN_TEXT,
                                                  CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT };
    EXPECT_EQ (host.rescans, namesThenValues);
    // The dirty mark comes from the second notice, the changed state; the rescans come from the
    // first.
    EXPECT_EQ (host.dirtyMarks, 1);

    params.onMainThread();
    EXPECT_EQ (host.rescans.size(), 2u) << "each notice delivered once";

    // New values alone (a program chosen) are one rescan of the values.
    host.rescans.clear();
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
    params.onMainThread();
    EXPECT_EQ (host.rescans, std::vector<uint32_t> { CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT });
}

// A host that builds its parameters anew on an info rescan (and with them drops the automation
// curves its project holds) hears of no rescan at the end of its own load: it sets the values
// its project keeps itself, and would take a rescan of values for the musician's change. Any
// other host hears of new names, then values. New names the musician brings about later reach
// both.
TEST (ClapParamsHosts, AHostThatRebuildsItsParametersHearsNoNewInfosFromItsOwnLoad)
{
    const std::vector<uint32_t> namesThenValues { CLAP_PARAM_RESCAN_INFO | CLAP_PARAM_RESCAN_TEXT,
                                                  CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT };
    struct Case
    {
        const char* hostName;
        bool rebuilds;
    };
    // The name is compared as a whole: "qtractor" alone is not taken for "qtractorClapPlugin".
    for (const auto& c : { Case { "qtractorClapPlugin", true }, Case { "vt-test-host", false }, Case { "qtractor", false } })
    {
        SCOPED_TRACE (c.hostName);
        EXPECT_EQ (vt::clap::rebuildsParametersOnInfoRescan (c.hostName), c.rebuilds);
        SmallProcessor processor;
        ClapTestHost::Options options;
        options.name = c.hostName;
        ClapTestHost host (options);
        vt::clap::ClapParameters params { processor, *host.get() };
        params.attachToHost();
        const auto newNames = [&] { processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true)); };

        // loadHostState runs the given function and passes on its result. Notices raised while it
        // runs count as part of the host's load, which is what separates this call from the same
        // newNames further down.
        EXPECT_TRUE (params.loadHostState ([&] { newNames(); return true; }));
        params.onMainThread();
        EXPECT_EQ (host.rescans, c.rebuilds ? std::vector<uint32_t> {} : namesThenValues);

        host.rescans.clear();
        newNames();
        params.onMainThread();
        EXPECT_EQ (host.rescans, namesThenValues) << "new names from the plug-in's own window";
    }
    // With no host name to go by, the host is treated like any other.
    EXPECT_FALSE (vt::clap::rebuildsParametersOnInfoRescan (nullptr));
}

// The bridge compares the processor's latency with the one it last announced: 32 is told at the
// first activation, 64 at the second, and the third finds nothing new. While active, a change
// leads to a restart request, and the announcement waits for the activation that follows.
TEST_F (ClapParams, LatencyIsAnnouncedOnlyWhileBeingActivated)
{
    processor.setLatencySamples (32); // inactive: told at the next activation, not now
    params.onMainThread();
    EXPECT_EQ (host.latencyChanges, 0);
    EXPECT_EQ (host.restartRequests, 0);
    params.onActivating();
    EXPECT_EQ (host.latencyChanges, 1);
    params.setActive (true);

    processor.setLatencySamples (64); // active: the host must restart the plug-in
    params.onMainThread();
    EXPECT_EQ (host.restartRequests, 1);
    EXPECT_EQ (host.latencyChanges, 1);
    params.setActive (false);
    params.onActivating();
    EXPECT_EQ (host.latencyChanges, 2);

    params.onActivating(); // unchanged since: nothing to tell
    EXPECT_EQ (host.latencyChanges, 2);
}

TEST_F (ClapParams, GesturesReachTheHostInTheOrderTheyHappened)
{
    params.setProcessing (true);
    auto& gain = *processor.gain;
    gain.beginChangeGesture();
    gain.setValueNotifyingHost (0.25f);
    gain.endChangeGesture();
    gain.beginChangeGesture(); // let go and grabbed again within one block
    gain.setValueNotifyingHost (0.75f);
    processor.steps->beginChangeGesture();

    OutputEvents out;
    params.writeOutput (*out.get());
    // Type and id side by side, so that one comparison covers the order across both parameters.
    // The id is read through the struct that fits the event's type.
    std::vector<std::pair<uint16_t, clap_id>> got;
    for (const auto& ev : out.events)
        got.emplace_back (ev.header().type, ev.header().type == CLAP_EVENT_PARAM_VALUE ? ev.as<clap_event_param_value_t>().param_id
                                                                                      : ev.as<clap_event_param_gesture_t>().param_id);
    const std::vector<std::pair<uint16_t, clap_id>> expected {
        { CLAP_EVENT_PARAM_GESTURE_BEGIN, id ("Gain") }, { CLAP_EVENT_PARAM_VALUE, id ("Gain") },
        { CLAP_EVENT_PARAM_GESTURE_END, id ("Gain") },   { CLAP_EVENT_PARAM_GESTURE_BEGIN, id ("Gain") },
        { CLAP_EVENT_PARAM_VALUE, id ("Gain") },         { CLAP_EVENT_PARAM_GESTURE_BEGIN, id ("Steps") },
    };
    EXPECT_EQ (got, expected);
    // Stops the test before events 1 and 4 are indexed in a list that is too short.
    ASSERT_EQ (out.events.size(), expected.size());
    // The two Gain values stay separate. If the later one replaced the earlier, the first gesture
    // would carry 0.75 and the host would record a move that did not happen.
    EXPECT_NEAR (out.events[1].as<clap_event_param_value_t>().value, 0.25, 1e-6);
    EXPECT_NEAR (out.events[4].as<clap_event_param_value_t>().value, 0.75, 1e-6);
    // JUCE asserts in debug builds when a parameter is destroyed with a gesture still open.
    gain.endChangeGesture();
    processor.steps->endChangeGesture();
}

// A processor whose state load behaves like ours: it moves a parameter inside
// a gesture, reports new infos and a changed state.
TEST_F (ClapParams, AHostStateLoadIsNotEchoedAndEndsWithARescan)
{
    const auto loadLikeOurs = [this] {
        processor.gain->beginChangeGesture();
        // Just off Gain's default of 0.5, so the load really moves the parameter.
        processor.gain->setValueNotifyingHost (0.51f);
        processor.gain->endChangeGesture();
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    };

    EXPECT_TRUE (params.loadHostState ([&] { loadLikeOurs(); return true; }));
    params.onMainThread();
    OutputEvents out;
    params.flush (nullptr, out.get());
    EXPECT_TRUE (out.events.empty());
    EXPECT_EQ (host.flushRequests, 0);
    // The load reported a changed state, but that state came from the host, so its project is not
    // modified by it.
    EXPECT_EQ (host.dirtyMarks, 0);
    const std::vector<uint32_t> namesThenValues { CLAP_PARAM_RESCAN_INFO | CLAP_PARAM_RESCAN_TEXT,
                                                  CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT };
    EXPECT_EQ (host.rescans, namesThenValues);

    // A refused load tells the host nothing.
    EXPECT_FALSE (params.loadHostState ([] { return false; }));
    // Still the two rescans of the load before.
    EXPECT_EQ (host.rescans.size(), 2u);

    // The same from the plug-in's own interface (a sketch the user opens) is an
    // edit: the gesture goes out and the host marks its project modified.
    loadLikeOurs();
    params.onMainThread();
    OutputEvents edit;
    params.flush (nullptr, edit.get());
    // Begin, value and end. Gain already stands at 0.51 from the load, yet setting it again is
    // still sent.
    EXPECT_EQ (edit.events.size(), 3u);
    EXPECT_GE (host.flushRequests, 1);
    EXPECT_EQ (host.dirtyMarks, 1);
}
