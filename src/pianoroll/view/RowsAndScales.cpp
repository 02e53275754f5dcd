/*
 * Answers the editor's questions about rows and scales by passing its current division, custom
 * names and scale settings to the free functions in vt::roll.
 */
#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/view/RowNames.h"

namespace
{
vt::roll::ScaleSettings scaleOf (const RollDisplayOptions& d) noexcept
{
    // Filled by position, so the order must follow the members of ScaleSettings.
    return { d.scaleHighlightOn, d.scaleLock, d.scaleRoot, d.scaleIndex };
}
} // namespace

bool PianoRollEditor::isBlackKeyRow (int pitch) const noexcept
{
    return vt::roll::isBlackKeyRow (pitch, pitchDivision);
}

juce::String PianoRollEditor::getNoteName (int pitch) const
{
    return vt::roll::noteName (pitch);
}

juce::String PianoRollEditor::getRowName (int pitch) const
{
    // find leaves the map unchanged on a miss; the empty name then makes rowName fall back to the
    // generated one.
    const auto it = customNoteSettings.find (pitch);
    return vt::roll::rowName (pitch, pitchDivision, it != customNoteSettings.end() ? it->second.name : juce::String());
}

bool PianoRollEditor::isPitchInScale (int pitch) const noexcept
{
    return vt::roll::isPitchInScale (pitch, scaleOf (*this));
}

int PianoRollEditor::snapPitchToScale (int pitch) const noexcept
{
    return vt::roll::snapPitchToScale (pitch, scaleOf (*this));
}
