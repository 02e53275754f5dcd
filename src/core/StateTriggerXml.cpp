/*
 * Saves and restores trigger routes and trigger cues. Routes are spread over numbered attributes
 * of the root, with each curve in a numbered child element, while cues form a nested list of their
 * own. The route reader accepts three layouts and picks one by which attribute is present, and the
 * writer produces only the first of them. Values are brought into range as they are read, and a
 * cue's end and loop length are then reconciled before the cue is stored.
 */
#include "core/StateTriggerXml.h"

#include "core/StateXmlValues.h"

#include <algorithm>
#include <cmath>

namespace vt::state
{
namespace
{
// Route curves are evaluated on the audio thread by a linear scan; keep them short.
constexpr int maxRouteCurvePoints = 1024;

// Builds both attribute and element names, so index 2 with "Tgt" gives "triggerModRoute2Tgt".
// Writer and reader share it, which keeps their names identical.
juce::String routeKey (int index, const char* suffix)
{
    return "triggerModRoute" + juce::String (index) + suffix;
}

void writeRouteCurve (xml::Writer& w, int index, const std::vector<PitchPoint>& curve)
{
    w.startElement (routeKey (index, "Curve"));
    for (const auto& pt : curve)
    {
        w.startElement ("Pt");
        setDouble (w, "t", pt.t);
        setDouble (w, "p", pt.value);
        setDouble (w, "hix", pt.hix);
        setDouble (w, "hiy", pt.hiy);
        setDouble (w, "hox", pt.hox);
        setDouble (w, "hoy", pt.hoy);
        setBool (w, "hb", pt.broken);
        w.endElement();
    }
    w.endElement();
}

/** Points of route i's curve child, when the root has one. */
std::vector<PitchPoint> readRouteCurve (const xml::Element& root, int index)
{
    std::vector<PitchPoint> curve;
    const auto* e = findChild (root, routeKey (index, "Curve"));
    if (e == nullptr)
        return curve;

    for (const auto* child : e->getChildIterator())
    {
        // Once the limit is reached the remaining points are skipped, so the first 1024 are kept.
        // They stay in document order; nothing here sorts them by t.
        if (! isTag (*child, "Pt") || static_cast<int> (curve.size()) >= maxRouteCurvePoints)
            continue;
        PitchPoint pt;
        // Only t has a range; the value and the handle offsets just have to be finite.
        pt.t = clampFinite (getDouble (*child, "t", 0.0), 0.0, 1.0, 0.0);
        pt.value = finiteOr (getDouble (*child, "p", 0.0), 0.0);
        pt.hix = finiteOr (getDouble (*child, "hix", 0.0), 0.0);
        pt.hiy = finiteOr (getDouble (*child, "hiy", 0.0), 0.0);
        pt.hox = finiteOr (getDouble (*child, "hox", 0.0), 0.0);
        pt.hoy = finiteOr (getDouble (*child, "hoy", 0.0), 0.0);
        pt.broken = getBool (*child, "hb", false);
        curve.push_back (pt);
    }
    return curve;
}

/** The fields every layout shares, clamped into their ranges. */
void readRouteTargetFields (const xml::Element& root, int i, TriggerModRoute& r)
{
    r.Tgt = indexOr (getInt (root, routeKey (i, "Tgt"), 0), 0, TriggerModRoute::numTargets - 1, 0);
    // A controller number out of range is pulled to the nearest end, so 200 becomes 127, whereas
    // the target index above is given 0 as its fallback.
    r.TgtCC = std::clamp (getInt (root, routeKey (i, "TgtCC"), 1), 0, 127);
    r.Ovr = getBool (root, routeKey (i, "Ovr"), false);
    r.Anchor = clampFinite (getDouble (root, routeKey (i, "Anchor"), 0.5), 0.0, 1.0, 0.5);
    r.OutMin = finiteOr (getDouble (root, routeKey (i, "OutMin"), -12.0), -12.0);
    r.OutMax = finiteOr (getDouble (root, routeKey (i, "OutMax"), 12.0), 12.0);
    r.Curve = readRouteCurve (root, i);
    // A curve of a single point is never used; the default line replaces it.
    if (r.Curve.size() < 2)
        r.Curve.clear();
    // Has to come after the clearing above, so that a missing, empty or single-point curve ends up
    // with the default line.
    r.ensureDefaultCurve();
}

// Builds a route for the on/off layout, where one number serves as both source and target. Fields
// not set here keep the defaults of TriggerModRoute.
TriggerModRoute switchRoute (int sourceAndTarget, bool override)
{
    TriggerModRoute r;
    r.Src = sourceAndTarget;
    r.Tgt = sourceAndTarget;
    r.Ovr = override;
    r.ensureDefaultCurve();
    return r;
}
} // namespace

// Attributes go to root and curve elements to rootChildren. The reader looks for both on the same
// element, so the content of rootChildren must end up directly inside the root.
void writeTriggerRoutes (xml::Writer& root, xml::Writer& rootChildren, const std::vector<TriggerModRoute>& routes)
{
    // Written even for an empty list, because the reader picks the layout by the presence of this
    // attribute. A count of 0 therefore reads back as no routes instead of falling through to the
    // other layouts.
    setInt (root, "triggerModRouteCount", static_cast<int> (routes.size()));
    for (int i = 0; i < static_cast<int> (routes.size()); ++i)
    {
        const auto& r = routes[static_cast<size_t> (i)];
        setInt (root, routeKey (i, "Src"), r.Src);
        setInt (root, routeKey (i, "CC"), r.CC);
        setBool (root, routeKey (i, "En"), r.En);
        setInt (root, routeKey (i, "Tgt"), r.Tgt);
        setInt (root, routeKey (i, "TgtCC"), r.TgtCC);
        setBool (root, routeKey (i, "Ovr"), r.Ovr);
        setDouble (root, routeKey (i, "Anchor"), r.Anchor);
        setDouble (root, routeKey (i, "OutMin"), r.OutMin);
        setDouble (root, routeKey (i, "OutMax"), r.OutMax);
        setInt (root, routeKey (i, "Bind"), r.Bind);
        setInt (root, routeKey (i, "BndCue"), r.BndCue);
        // A shorter curve is left out, and the reader then supplies the default line for that
        // route.
        if (r.Curve.size() >= 2)
            writeRouteCurve (rootChildren, i, r.Curve);
    }
}

std::vector<TriggerModRoute> readTriggerRoutes (const xml::Element& root)
{
    std::vector<TriggerModRoute> routes;

    if (root.hasAttribute ("triggerModRouteCount"))
    {
        // Bounds the loop whatever the document claims: a negative count reads no routes, and one
        // above maxRoutes reads the first maxRoutes.
        const auto count = std::clamp (getInt (root, "triggerModRouteCount", 0), 0, TriggerModRoute::maxRoutes);
        for (int i = 0; i < count; ++i)
        {
            TriggerModRoute r;
            r.Src = indexOr (getInt (root, routeKey (i, "Src"), 0), 0, TriggerModRoute::numSources - 1, 0);
            r.CC = std::clamp (getInt (root, routeKey (i, "CC"), 1), 0, 127);
            r.En = getBool (root, routeKey (i, "En"), true);
            r.Bind = indexOr (getInt (root, routeKey (i, "Bind"), 0), 0, TriggerModRoute::numBindings - 1, 0);
            // -1 lies within the accepted range and is also the fallback. The index is checked
            // against the maximum number of cues, not against the cues the document really holds.
            r.BndCue = indexOr (getInt (root, routeKey (i, "BndCue"), -1), -1, TriggerCue::maxCues - 1, -1);
            readRouteTargetFields (root, i, r);
            routes.push_back (std::move (r));
        }
    }
    else if (root.hasAttribute ("triggerModRoute0En"))
    {
        // Four fixed rows: note bend, pressure, slide and pitch wheel; only enabled rows survive.
        for (int i = 0; i < 4; ++i)
        {
            TriggerModRoute r;
            r.Src = i + 1;
            // A missing flag means off here, while the counted layout above takes it as on.
            // Dropping disabled rows closes the gaps: with rows 0 and 2 enabled, the result is two
            // routes with sources 1 and 3.
            r.En = getBool (root, routeKey (i, "En"), false);
            readRouteTargetFields (root, i, r);
            if (r.En)
                routes.push_back (std::move (r));
        }
    }
    else if (root.hasAttribute ("triggerModPitch"))
    {
        // The presence of this attribute selects the layout, its value only the first route, so
        // pressure and slide are still read when it is false. Pitch has no override attribute,
        // hence the fixed false.
        if (getBool (root, "triggerModPitch", false))
            routes.push_back (switchRoute (1, false));
        if (getBool (root, "triggerModPressure", false))
            routes.push_back (switchRoute (2, getBool (root, "triggerModPressureOvr", false)));
        if (getBool (root, "triggerModSlide", false))
            routes.push_back (switchRoute (3, getBool (root, "triggerModSlideOvr", false)));
    }
    return routes;
}

void writeTriggerCues (xml::Writer& w, const std::vector<TriggerCue>& cues)
{
    w.startElement ("TriggerCues");
    for (const auto& cue : cues)
    {
        w.startElement ("Cue");
        setInt (w, "note", cue.note);
        setDouble (w, "beat", cue.beat);
        setDouble (w, "endBeat", cue.endBeat);
        setBool (w, "allOctaves", cue.allOctaves);
        setBool (w, "anyKey", cue.anyKey);
        setBool (w, "enabled", cue.enabled);
        setInt (w, "colorIndex", cue.colorIndex);
        // Unset lengths are left out and read back as -1. The tests differ because 0 is a value
        // worth keeping for loopBack but not for loopDur.
        if (cue.loopDur > 0.0)
            setDouble (w, "loopDur", cue.loopDur);
        if (cue.loopBack >= 0.0)
            setDouble (w, "loopBack", cue.loopBack);
        if (cue.name.isNotEmpty())
            w.attribute ("name", cue.name);
        w.endElement();
    }
    w.endElement();
}

// Makes both ways of stating the cue's end agree. Beat 4, end 8 and loop length 2 gives a loop
// length of 4; beat 4, end -1 and loop length 2 gives an end of 6. With no valid end and no
// positive loop length, the cue is left as it is.
void normaliseCueWindow (TriggerCue& cue)
{
    // Mono playback takes beat + loopDur before endBeat, poly playback endBeat before loopDur.
    // The end beat is what the trigger dialog shows, so a valid one decides.
    if (cue.endBeat > cue.beat)
    {
        // Rounding apart (beat + loopDur need not give back loopDur exactly), they agree.
        const auto span = cue.endBeat - cue.beat;
        // The tolerance grows with the end beat once that exceeds 1: at beat 1000 it is 1.0e-6. A
        // loop length that is not positive stays unset even when the end is valid.
        constexpr double sameWindow = 1.0e-9;
        if (cue.loopDur > 0.0 && std::abs (cue.loopDur - span) > sameWindow * std::max (1.0, std::abs (cue.endBeat)))
            cue.loopDur = span;
    }
    else if (cue.loopDur > 0.0)
    {
        cue.endBeat = cue.beat + cue.loopDur;
    }
}

std::vector<TriggerCue> readTriggerCues (const xml::Element* cuesElement)
{
    std::vector<TriggerCue> cues;
    if (cuesElement == nullptr)
        return cues;

    for (const auto* child : cuesElement->getChildIterator())
    {
        if (! isTag (*child, "Cue"))
            continue;
        if (static_cast<int> (cues.size()) >= TriggerCue::maxCues)
            break;

        // Taken before the cue is added, so it counts accepted cues from 0 and ignores other tags.
        // It supplies the default colour and name: an unnamed third cue becomes "Trigger 3".
        const auto position = static_cast<int> (cues.size());
        TriggerCue cue;
        cue.note = std::clamp (getInt (*child, "note", 60), 0, 127);
        cue.beat = std::max (0.0, finiteOr (getDouble (*child, "beat", 0.0), 0.0));
        cue.endBeat = finiteOr (getDouble (*child, "endBeat", -1.0), -1.0);
        cue.allOctaves = getBool (*child, "allOctaves", false);
        cue.anyKey = getBool (*child, "anyKey", false);
        cue.enabled = getBool (*child, "enabled", true);
        cue.colorIndex = wrapIndex (getInt (*child, "colorIndex", position % TriggerCue::numColours), TriggerCue::numColours);
        cue.loopDur = finiteOr (getDouble (*child, "loopDur", -1.0), -1.0);
        cue.loopBack = finiteOr (getDouble (*child, "loopBack", -1.0), -1.0);
        cue.name = child->getStringAttribute ("name");
        if (cue.name.isEmpty())
            cue.name = "Trigger " + juce::String (position + 1);

        // Needs beat, endBeat and loopDur already read and made finite, and must run before the
        // cue is moved into the list.
        normaliseCueWindow (cue);
        cues.push_back (std::move (cue));
    }
    return cues;
}
} // namespace vt::state
