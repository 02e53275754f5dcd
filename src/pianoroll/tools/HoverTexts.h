#pragma once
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
} // namespace vt::roll
