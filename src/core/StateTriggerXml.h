#pragma once
#include "playback/TriggerCue.h"

#include "core/StateXmlReader.h"
#include "core/StateXmlWriter.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** Trigger modulation routes and trigger cues in the state document. Routes are numbered
    root attributes ("triggerModRouteCount", "triggerModRoute<i><suffix>") with one optional
    curve child each; cues are the "TriggerCues" child. The readers clamp every value and
    apply the list limits, and also read the two older route layouts. */
namespace vt::state
{
/** Writes "triggerModRouteCount" and each route's attributes onto the root (root), and each
    route's curve child (only for curves of two or more points) among the root's children
    (rootChildren). */
void writeTriggerRoutes (xml::Writer& root, xml::Writer& rootChildren, const std::vector<TriggerModRoute>&);

/** Reads the routes from the root's attributes and curve children: the current layout, the
    older four-row layout or the oldest three-switch layout, whichever the root holds; an
    empty list when it holds none. At most TriggerModRoute::maxRoutes; every route's curve
    has at least two points. */
std::vector<TriggerModRoute> readTriggerRoutes (const xml::Element& root);

/** The "TriggerCues" element with one "Cue" per cue. */
void writeTriggerCues (xml::Writer&, const std::vector<TriggerCue>&);

/** The "Cue" children of a "TriggerCues" element (null reads as none), at most
    TriggerCue::maxCues. Nameless cues are named "Trigger n"; an end beat and a loop duration
    that disagree are made to agree (a valid end beat wins), so that mono and poly trigger
    playback use the same window. */
std::vector<TriggerCue> readTriggerCues (const xml::Element* cuesElement);

/** The cue's window made consistent, as on read. */
void normaliseCueWindow (TriggerCue&);
} // namespace vt::state
