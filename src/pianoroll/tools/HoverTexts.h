#pragma once
#include "pianoroll/commands/HostTransportRoute.h"

#include <juce_core/juce_core.h>

/** The status line texts of the roll's hover, as pure functions of what is under the pointer. */
namespace vt::roll
{
enum class PencilHoverTarget
{
    nothing,
    endEdge,          ///< an end edge, alone or left of a touching note's start
    endEdgeShared,    ///< an end edge that also lies on a start edge
    startEdge,
    pitchPoint,
    bezierHandle,
    playhead,
    segment,
    note
};

/** What a Pencil click would do there; `key` is the Pencil's key label. */
juce::String pencilHoverText (PencilHoverTarget, const juce::String& key);

/** The side action bar's button texts (0 Ramp .. 6 Arpeggiate); with nothing selected the
    text says that the button needs notes. Empty for other indices. */
juce::String actionButtonHoverText (int index, bool nothingSelected);

/** A tool button's text (0 Pencil .. 6 Perform, the toolbar's order); `key` is the tool's key
    label, empty when it has none; `stampChord` is "family > chord"; `rightClickMode` 1 is
    quick delete. Empty for other indices. */
juce::String toolButtonHoverText (int toolIndex, const juce::String& key, int rightClickMode, const juce::String& stampChord);

/** The toolbar band's controls left of the tool buttons. */
enum class HeaderControl
{
    midiOutput,
    spaceMode,
    autoMode,
    triggerMode,
    playbackSettings,
    grid,
    snapping,
    scale
};

/** What the header texts depend on. */
struct HeaderHoverState
{
    bool spaceBarDAW = false;
    HostTransportRoute spaceRoute = HostTransportRoute::hostWindowKey; ///< how "DAW" reaches the host
    bool triggerMode = false;
    bool tripletGrid = false;
    bool anySnap = false;
    bool scaleHighlightOn = false, scaleLock = false;
};

juce::String headerHoverText (HeaderControl, const HeaderHoverState&);
} // namespace vt::roll
