#include "pianoroll/tools/HoverTexts.h"

#include <array>

namespace vt::roll
{
juce::String pencilHoverText (PencilHoverTarget target, const juce::String& key)
{
    const juce::String pencil = "(" + key + ") Pencil  |  ";
    switch (target)
    {
        case PencilHoverTarget::endEdge: return "Drag: Extend/shorten end  |  Alt+Drag: Unsnapped";
        case PencilHoverTarget::endEdgeShared: return "Drag: Extend/shorten  |  Alt+Drag: Unsnapped";
        case PencilHoverTarget::startEdge: return "Drag: Trim start  |  Alt+Drag: Unsnapped";
        case PencilHoverTarget::pitchPoint:
            return pencil + "Pitch Point: Drag to bend  |  Alt/MidBtn+Drag: Bezier  |  Alt/MidBtn Click: Remove bezier  |  Ctrl+Drag: Free (unsnapped)";
        case PencilHoverTarget::bezierHandle: return "Drag to adjust bezier handle  |  Alt+Click point: reset handles";
        case PencilHoverTarget::playhead: return {};
        case PencilHoverTarget::segment: return pencil + "Segment: Hold+Drag to move note  |  Alt/MidBtn+Drag: Bend curve";
        case PencilHoverTarget::note: return pencil + "Note: Drag to move  |  Shift+Drag: Duplicate  |  DblClick: Add pitch point";
        case PencilHoverTarget::nothing: break;
    }
    return pencil + "Click: Place note  |  DblClick note: Add pitch point";
}

juce::String actionButtonHoverText (int index, bool nothingSelected)
{
    static const std::array<const char*, 7> texts {
        "Ramp  |  Apply a pitch ramp to selected notes",
        "LFO  |  Add an LFO pitch curve to selected notes",
        "Strum  |  Stagger note start times for a strummed feel",
        "Join  |  Merge/join settings for selected notes",
        "Chop  |  Slice selected notes into rhythmic fragments",
        "Detuned Unison  |  Clone selected note into detuned voice stack",
        "Arpeggiate  |  Generate arpeggiation from selected notes",
    };
    if (index < 0 || index >= static_cast<int> (texts.size()))
        return {};
    juce::String text (texts[static_cast<size_t> (index)]);
    if (nothingSelected)
        text << "  |  (Select notes first)";
    return text;
}
} // namespace vt::roll
