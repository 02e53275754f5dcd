/*
 * Checks how trigger routes and trigger cues travel to and from their XML form. Routes are stored
 * as numbered attributes on the root element with their curves as child elements, while cues have
 * an element of their own. Some tests write a full list and compare what is read back; the others
 * hand the readers literal text, to pin down limits, defaults, older layouts and the repair of bad
 * values. Literal text goes through the local parse helper first, and the readers then work on the
 * parsed element.
 */
#include "core/StateTriggerXml.h"

#include "StateTestSketch.h"

#include <gtest/gtest.h>

using namespace vt::state;

namespace
{
vt::test::ParsedXml parse (const juce::String& text)
{
    auto e = vt::test::parseState (text);
    // A fatal ASSERT cannot be used in a function that returns a value, so this is an EXPECT, with
    // the text added to the failure message.
    EXPECT_NE (e.get(), nullptr) << text;
    return e;
}

/** A root element holding what writeTriggerRoutes writes. */
std::string routesText (const std::vector<TriggerModRoute>& routes, std::string* childrenOut = nullptr)
{
    // Attributes must all stand inside the root's start tag, before the first child. Each route
    // can produce both kinds of output, so the two are collected in separate strings and joined at
    // the end.
    std::string head, children;
    vt::xml::Writer root (head), body (children);
    root.startElement ("Veltrancio");
    writeTriggerRoutes (root, body, routes);
    if (childrenOut != nullptr)
        *childrenOut = children;
    // The start tag in head is still open here; the ">" closes it once the route attributes are
    // in.
    return head + ">" + children + "</Veltrancio>";
}

bool hasDefaultCurve (const TriggerModRoute& r)
{
    // Exact comparison is fine because 0 and 1 are exact doubles. Only t and value are looked at,
    // not the other fields of a point.
    return r.Curve.size() == 2 && r.Curve[0].t == 0.0 && r.Curve[0].value == 0.0 && r.Curve[1].t == 1.0 && r.Curve[1].value == 1.0;
}

/** A root holding "triggerModRouteCount" n and n routes with sources 1.. */
juce::String routesDocument (int count, int routesPresent)
{
    // The count is independent of the rows written, so a document can promise more or fewer routes
    // than it holds.
    juce::String s = "<Veltrancio triggerModRouteCount=\"" + juce::String (count) + "\"";
    for (int i = 0; i < routesPresent; ++i)
        s << " triggerModRoute" << i << "Src=\"" << (1 + i % 6) << "\"";
    return s + "/>";
}
} // namespace

TEST (StateTriggerRoutes, RoutesSurviveWriteAndRead)
{
    std::vector<TriggerModRoute> routes;
    for (int i = 0; i < TriggerModRoute::maxRoutes; ++i)
        routes.push_back (vt::test::richRoute (i));

    const auto back = readTriggerRoutes (*parse (routesText (routes)));
    // The sizes must match before the loop indexes both lists.
    ASSERT_EQ (back.size(), routes.size());
    for (size_t i = 0; i < routes.size(); ++i)
        EXPECT_TRUE (back[i] == routes[i]) << "route " << i;
    // A disabled route is kept in the current layout.
    EXPECT_FALSE (back[1].En);
}

TEST (StateTriggerRoutes, CountLimitsTheList)
{
    // Twenty rows are promised and present, yet the list stops at 16. In the next two checks the
    // count wins over the five rows present, and a negative count acts like zero.
    EXPECT_EQ (readTriggerRoutes (*parse (routesDocument (20, 20))).size(), 16u);
    EXPECT_EQ (readTriggerRoutes (*parse (routesDocument (0, 5))).size(), 0u);
    EXPECT_EQ (readTriggerRoutes (*parse (routesDocument (-3, 5))).size(), 0u);
    // Rows the count promises but the document lacks read as default routes.
    const auto partial = readTriggerRoutes (*parse (routesDocument (3, 1)));
    ASSERT_EQ (partial.size(), 3u);
    // Row 2 has no attributes at all, so its source is the default 0, not the 3 that the helper
    // would have given it.
    EXPECT_EQ (partial[2].Src, 0);
    EXPECT_TRUE (hasDefaultCurve (partial[2]));
}

TEST (StateTriggerRoutes, ShortCurvesComeBackAsTheDefaultLine)
{
    TriggerModRoute one;
    // One point cannot span a line. The writer emits no curve element for it, and the reader fills
    // in the line from (0, 0) to (1, 1).
    one.Curve = { vt::test::point (0.5, 0.5) };
    TriggerModRoute none;
    std::string children;
    const auto text = routesText ({ one, none }, &children);
    EXPECT_TRUE (children.empty());
    const auto back = readTriggerRoutes (*parse (text));
    ASSERT_EQ (back.size(), 2u);
    EXPECT_TRUE (hasDefaultCurve (back[0]));
    EXPECT_TRUE (hasDefaultCurve (back[1]));
}

TEST (StateTriggerRoutes, OlderLayouts)
{
    // Four fixed rows: only the enabled ones survive, with the row's own source.
    const auto rows = readTriggerRoutes (*parse (R"(<Veltrancio triggerModRoute0En="0" triggerModRoute2En="1"
        triggerModRoute2Tgt="3" triggerModRoute2OutMax="5" triggerModRoute2Src="6" triggerModRoute2Bind="2"/>)"));
    // Row 0 is switched off and rows 1 and 3 are absent, which leaves only row 2.
    ASSERT_EQ (rows.size(), 1u);
    // The source comes from the row's position, 2 + 1 = 3; the Src="6" in the text is ignored, and
    // so is Bind="2" below.
    EXPECT_EQ (rows[0].Src, 3);
    EXPECT_EQ (rows[0].Tgt, 3);
    EXPECT_EQ (rows[0].OutMax, 5.0);
    EXPECT_EQ (rows[0].Bind, 0);
    EXPECT_TRUE (hasDefaultCurve (rows[0]));

    // Three switches.
    const auto switches = readTriggerRoutes (*parse (R"(<Veltrancio triggerModPitch="1" triggerModSlide="1" triggerModSlideOvr="1"/>)"));
    // Only two of the switches are set, and each becomes a route with a fixed source and target.
    // The output range of -12 to 12 is filled in, as this layout has no key for it here.
    ASSERT_EQ (switches.size(), 2u);
    EXPECT_EQ (switches[0].Src, 1);
    EXPECT_EQ (switches[0].Tgt, 1);
    EXPECT_FALSE (switches[0].Ovr);
    EXPECT_EQ (switches[1].Src, 3);
    EXPECT_EQ (switches[1].Tgt, 3);
    EXPECT_TRUE (switches[1].Ovr);
    EXPECT_EQ (switches[1].OutMin, -12.0);
    EXPECT_EQ (switches[1].OutMax, 12.0);

    // The current layout wins over the older keys; no key at all gives no routes.
    EXPECT_EQ (readTriggerRoutes (*parse (R"(<Veltrancio triggerModRouteCount="0" triggerModPitch="1"/>)")).size(), 0u);
    EXPECT_EQ (readTriggerRoutes (*parse ("<Veltrancio/>")).size(), 0u);
}

TEST (StateTriggerRoutes, OutOfRangeFieldsAreClamped)
{
    const auto routes = readTriggerRoutes (*parse (R"(<Veltrancio triggerModRouteCount="1"
        triggerModRoute0Src="9" triggerModRoute0CC="-4" triggerModRoute0Tgt="-1" triggerModRoute0TgtCC="400"
        triggerModRoute0Anchor="nan" triggerModRoute0OutMin="inf" triggerModRoute0OutMax="-inf"
        triggerModRoute0Bind="5" triggerModRoute0BndCue="8">
        <triggerModRoute0Curve><Pt t="-1" p="nan"/><Pt t="4" p="2" hix="inf"/></triggerModRoute0Curve></Veltrancio>)"));
    ASSERT_EQ (routes.size(), 1u);
    const auto& r = routes[0];
    // Controller numbers move to the nearest end of 0 to 127, so -4 gives 0 and 400 gives 127.
    // Choices such as source and binding fall back to 0 instead, because the nearest valid choice
    // would be an arbitrary one.
    EXPECT_EQ (r.Src, 0);
    EXPECT_EQ (r.CC, 0);
    EXPECT_EQ (r.Tgt, 0);
    EXPECT_EQ (r.TgtCC, 127);
    // Values that are not finite are replaced by the field's default, not by a limit: an infinite
    // OutMin becomes -12, not 12.
    EXPECT_EQ (r.Anchor, 0.5);
    EXPECT_EQ (r.OutMin, -12.0);
    EXPECT_EQ (r.OutMax, 12.0);
    EXPECT_EQ (r.Bind, 0);
    // With at most eight cues the last index is 7, so 8 points at no cue and becomes -1.
    EXPECT_EQ (r.BndCue, -1);
    // Points with bad coordinates are repaired, not dropped: t goes from -1 to 0 and from 4 to 1.
    ASSERT_EQ (r.Curve.size(), 2u);
    EXPECT_EQ (r.Curve[0].t, 0.0);
    EXPECT_EQ (r.Curve[0].value, 0.0);
    EXPECT_EQ (r.Curve[1].t, 1.0);
    EXPECT_EQ (r.Curve[1].hix, 0.0);
}

TEST (StateTriggerCues, CuesSurviveWriteAndRead)
{
    std::vector<TriggerCue> cues;
    for (int i = 0; i < TriggerCue::maxCues; ++i)
        cues.push_back (vt::test::richCue (i));
    // The temporary behind get() lives until the end of the full expression, so the pointer stays
    // valid while the reader runs.
    const auto back = readTriggerCues (vt::test::writtenBy ([&] (auto& w) { writeTriggerCues (w, cues); }).get());
    ASSERT_EQ (back.size(), cues.size());
    for (size_t i = 0; i < cues.size(); ++i)
        EXPECT_TRUE (back[i] == cues[i]) << "cue " << i;
}

TEST (StateTriggerCues, LimitNamesAndDefaults)
{
    juce::String text = "<TriggerCues>";
    for (int i = 0; i < 9; ++i)
        text << "<Cue note=\"" << (60 + i) << "\"/>";
    text << "<Other/></TriggerCues>";
    const auto cues = readTriggerCues (parse (text).get());
    // Nine cues are in the text; the ninth is dropped.
    ASSERT_EQ (cues.size(), 8u);
    EXPECT_EQ (cues[0].name, "Trigger 1");
    EXPECT_EQ (cues[1].name, "Trigger 2");
    // A missing colour defaults to the cue's position.
    EXPECT_EQ (cues[7].colorIndex, 7);
    EXPECT_EQ (cues[3].endBeat, -1.0);
    EXPECT_TRUE (cues[3].enabled);

    const auto named = readTriggerCues (parse (R"(<TriggerCues><Cue name="Intro"/><Cue/></TriggerCues>)").get());
    EXPECT_EQ (named[0].name, "Intro");
    // The number in a default name is the position in the list, not a count of unnamed cues, so
    // the second cue is "Trigger 2" even though the first has its own name.
    EXPECT_EQ (named[1].name, "Trigger 2");

    EXPECT_TRUE (readTriggerCues (nullptr).empty());
}

TEST (StateTriggerCues, WindowIsTheSameForMonoAndPoly)
{
    struct Case
    {
        const char* cue;
        // Expected values after reading; -1 means not set.
        double endBeat, loopDur;
    };
    // With beat 4 and duration 2 the end is 4 + 2 = 6. When both are given and differ, the
    // duration is recomputed: 10 - 4 = 6. In the last row 4.1 - 4 is not exactly 0.1 in binary, so
    // agreement has to be judged with a tolerance for both values to stay as written.
    const Case cases[] = {
        { R"(<Cue beat="4" loopDur="2"/>)", 6.0, 2.0 },                   // loop duration gives the end
        { R"(<Cue beat="4" endBeat="10" loopDur="2"/>)", 10.0, 6.0 },     // disagreeing: the end decides
        { R"(<Cue beat="4" endBeat="10"/>)", 10.0, -1.0 },                // end alone: both play to 10
        { R"(<Cue beat="4" endBeat="3" loopDur="2"/>)", 6.0, 2.0 },       // an end before the start is unused
        { R"(<Cue beat="4" endBeat="6" loopDur="2"/>)", 6.0, 2.0 },       // already agreeing: unchanged
        { R"(<Cue beat="4"/>)", -1.0, -1.0 },
        { R"(<Cue beat="4" endBeat="4.1" loopDur="0.1"/>)", 4.1, 0.1 },   // equal but for rounding: kept
    };
    for (const auto& c : cases)
    {
        const auto text = juce::String ("<TriggerCues>") + c.cue + "</TriggerCues>";
        const auto cues = readTriggerCues (parse (text).get());
        ASSERT_EQ (cues.size(), 1u);
        EXPECT_EQ (cues[0].endBeat, c.endBeat) << c.cue;
        EXPECT_EQ (cues[0].loopDur, c.loopDur) << c.cue;
    }
}

TEST (StateTriggerCues, OutOfRangeFieldsAreClamped)
{
    const auto cues = readTriggerCues (parse (R"(<TriggerCues>
        <Cue note="200" beat="-3" endBeat="nan" colorIndex="-1" loopDur="inf" loopBack="nan"/>
        <Cue note="-7" colorIndex="19"/>
      </TriggerCues>)").get());
    ASSERT_EQ (cues.size(), 2u);
    EXPECT_EQ (cues[0].note, 127);
    EXPECT_EQ (cues[0].beat, 0.0);
    EXPECT_EQ (cues[0].endBeat, -1.0);
    // Colours wrap in steps of eight where notes are clamped: -1 + 8 = 7, and 19 - 16 = 3 for the
    // second cue.
    EXPECT_EQ (cues[0].colorIndex, 7);
    EXPECT_EQ (cues[0].loopDur, -1.0);
    EXPECT_EQ (cues[0].loopBack, -1.0);
    EXPECT_EQ (cues[1].note, 0);
    EXPECT_EQ (cues[1].colorIndex, 3);
}
