/*
 * Builds the hint strings for the Pencil, the side action buttons, the tool buttons and the header
 * controls. Each function picks its text with a switch or a table from an index or enum value,
 * adding key label, chord or state where the wording depends on them. Nothing is kept between
 * calls, so a caller asks again when the pointer target or the state changes. Indices outside a
 * function's range give an empty string rather than an error.
 */
#include "pianoroll/tools/HoverTexts.h"

#include <array>

namespace vt::roll
{
juce::String pencilHoverText (PencilHoverTarget target, const juce::String& key)
{
    // Shared by the targets whose hint names the tool and its key; the edge and handle hints below
    // leave it out.
    const juce::String pencil = "(" + key + ") Pencil  |  ";
    switch (target)
    {
        case PencilHoverTarget::endEdge: return "Drag: Extend/shorten end  |  Alt+Drag: Unsnapped";
        case PencilHoverTarget::endEdgeShared: return "Drag: Extend/shorten  |  Alt+Drag: Unsnapped";
        case PencilHoverTarget::startEdge: return "Drag: Trim start  |  Alt+Drag: Unsnapped";
        case PencilHoverTarget::pitchPoint:
            return pencil + "Pitch Point: Drag to bend  |  Alt/MidBtn+Drag: Bezier  |  Alt/MidBtn Click: Remove bezier  |  Ctrl+Drag: Free (unsnapped)";
        case PencilHoverTarget::bezierHandle: return "Drag to adjust bezier handle  |  Alt+Click point: reset handles";
        // Over the playhead the hint is empty, unlike `nothing`, which leaves the switch and gets
        // the general placing text at the end.
        case PencilHoverTarget::playhead: return {};
        case PencilHoverTarget::segment: return pencil + "Segment: Hold+Drag to move note  |  Alt/MidBtn+Drag: Bend curve";
        case PencilHoverTarget::note: return pencil + "Note: Drag to move  |  Shift+Drag: Duplicate  |  DblClick: Add pitch point";
        case PencilHoverTarget::nothing: break;
    }
    return pencil + "Click: Place note  |  DblClick note: Add pitch point";
}

juce::String actionButtonHoverText (int index, bool nothingSelected)
{
    // The position in this table is the button index, so a reordered or added button needs the
    // same change here, with the array size kept in step.
    static const std::array<const char*, 7> texts {
        "Ramp  |  Apply a pitch ramp to selected notes",
        "LFO  |  Add an LFO pitch curve to selected notes",
        "Strum  |  Stagger note start times for a strummed feel",
        "Join  |  Merge/join settings for selected notes",
        "Chop  |  Slice selected notes into rhythmic fragments",
        "Detuned Unison  |  Clone selected note into detuned voice stack",
        "Arpeggiate  |  Generate arpeggiation from selected notes",
    };
    // Checked before the cast to size_t, where a negative index would turn into a huge one.
    if (index < 0 || index >= static_cast<int> (texts.size()))
        return {};
    juce::String text (texts[static_cast<size_t> (index)]);
    if (nothingSelected)
        text << "  |  (Select notes first)";
    return text;
}
} // namespace vt::roll

namespace vt::roll
{
juce::String toolButtonHoverText (int toolIndex, const juce::String& key, int rightClickMode, const juce::String& stampChord)
{
    const juce::String prefix = "(" + key + ") ";
    switch (toolIndex)
    {
        case 0:
            // Mode 1 erases on a plain right click and opens the menu on a held one; other modes
            // delete on a right drag and open the menu on a click.
            return prefix + "Pencil  |  LClick: Draw  |  DblClick: Pitch pt  |  "
                   + (rightClickMode == 1 ? "RClick: Erase  |  Hold RClick: Menu" : "RDrag: Delete  |  RClick: Menu") + "  |  Esc: Stop all notes";
        case 1: return prefix + "Point  |  DblClick: Add pt  |  Shift: XY snap  |  Drag: Highlight  |  RClick: Menu";
        case 2: return prefix + "Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete";
        case 3: return prefix + "Cut  |  Drag: Slice  |  Shift: Snap  |  Alt: Free";
        case 4: return prefix + "Brush  |  Click+Drag: Paint  |  +RClick: Note lock  |  Ctrl+Q: Reduce pts";
        case 5:
            return prefix + "Stamp [" + stampChord
                   + "]  |  Shift+Space/Hold Space: Preview active chord  |  Scroll: Chord  |  Ctrl+Scroll: Family  |  Shift+Scroll: Inversion";
        // An empty key drops the whole prefix, so the hint then starts at "Perform" with no empty
        // brackets before it.
        case 6: return (key.isEmpty() ? juce::String() : prefix) + "Perform  |  Play then click+drag to record sliding pitch";
        default: return {};
    }
}

namespace
{
// Puts the route that Space currently takes first: with spaceBarDAW set, the DAW half leads and
// the plugin half follows; otherwise the order is reversed.
juce::String spaceModeText (const HeaderHoverState& s)
{
    const juce::String plugin ("PLUGIN: Space plays in-plugin preview");
    juce::String daw;
    switch (s.spaceRoute)
    {
        // With no host there is no choice to show, so this returns at once and spaceBarDAW has no
        // effect on the text.
        case HostTransportRoute::none: return "PLUGIN: Space plays here  |  DAW: off, no DAW in the standalone app";
        case HostTransportRoute::pluginInterface: daw = "DAW: Space asks the DAW to play/stop"; break;
        case HostTransportRoute::hostWindowKey: daw = "DAW: Space is sent to the DAW's window *MAY NOT WORK FOR ALL DAWS"; break;
    }
    return s.spaceBarDAW ? daw + "  |  " + plugin : plugin + "  |  " + daw;
}
} // namespace

juce::String headerHoverText (HeaderControl control, const HeaderHoverState& s)
{
    switch (control)
    {
        case HeaderControl::midiOutput: return "Toggle MIDI output ON/OFF  |  Mutes all note playback when OFF";
        case HeaderControl::spaceMode: return spaceModeText (s);
        case HeaderControl::autoMode: return "Auto Mode  |  Playback follows DAW transport automatically";
        case HeaderControl::triggerMode: return "Trigger Mode  |  Play MIDI notes on your keyboard to start/stop playback from cue points";
        case HeaderControl::playbackSettings:
            return s.triggerMode ? "Configure Triggers  |  Set up MIDI note cues for trigger mode" : "Playback Settings  |  Configure start bar and loop count";
        // The first literal is wrapped in a juce::String because two plain char pointers can't be
        // joined with +.
        case HeaderControl::grid: return juce::String ("Grid settings  |  Current: ") + (s.tripletGrid ? "Triplet (1/3)" : "Quad (1/4)");
        case HeaderControl::snapping: return s.anySnap ? "Snapping  (On)  |  Click to configure" : "Snapping  (Off)  |  Click to configure";
        case HeaderControl::scale:
            // The lock is reported only while the highlight is on as well. With scaleLock set but
            // scaleHighlightOn off, the text reads "Scale Highlight (Off)".
            if (s.scaleHighlightOn && s.scaleLock)
                return "Scale Lock  (On)  |  Click to configure";
            return s.scaleHighlightOn ? "Scale Highlight  (On)  |  Click to configure" : "Scale Highlight  (Off)  |  Click to configure";
    }
    // Reached only by a value outside the enum, since each named control returns from the switch.
    // A new control without a case would show an empty hint.
    return {};
}
} // namespace vt::roll
