#pragma once
#include <cstdint>

/** How the piano roll draws the sketch: scale highlight, pitch division, tuning snap, grid,
    note and playhead appearance, and the small options saved beside them. Kept by the
    processor and saved with the state (the keys are named at each member); the roll
    inherits it. */
struct RollDisplayOptions
{
    // Scale highlight and lock.
    bool scaleHighlightOn = false;    ///< "scaleHighlight"
    std::int32_t scaleRoot = 0;       ///< "scaleRoot", pitch class 0..11
    std::int32_t scaleIndex = 0;      ///< "scaleMode", row of the scale table
    bool scaleLock = false;           ///< "scaleLock"
    bool scalePredictor = false;      ///< "scalePredictor"
    std::int32_t pitchDivision = 12;  ///< "uiEDO", divisions of the octave 1..128

    // Tuning snap.
    bool tuningSnapOn = false;        ///< "tuneSnapOn"
    std::int32_t tuningIndex = 0;     ///< "tuneSnapIdx"
    double tuningReferenceHz = 440.0; ///< "tuneSnapHz"

    // Grid, notes and playhead.
    bool gridVisible = true;                 ///< "uiGridVis"
    float gridOpacity = 0.5f;                ///< "uiGridOp"
    bool tripletGrid = false;                ///< "uiTriplet"
    float noteWidthFactor = 0.35f;           ///< "noteWidthFactor"
    float pitchPointSize = 12.0f;            ///< "pitchPointSize"
    std::uint32_t playheadColour = 0xfffbbf24; ///< "playheadColor"
    float playheadOpacity = 1.0f;            ///< "playheadOpacity"
    float playheadThickness = 2.0f;          ///< "playheadThickness"
    bool revealOn = false;                   ///< "uiReveal"
    bool cleanView = false;                  ///< "uiClean"
    bool autoColour = true;                  ///< "autoColor"
    bool gradientMappingGlobal = false;      ///< "exprPitchGlobal"
    bool flatBackground = false;             ///< rows without the black-key shading (not saved)

    // Small options saved with the view.
    bool linkPanelOpen = false;    ///< "uiLinkPanel"
    double playStartBeat = 0.0;       ///< "uiMarker"
    bool spaceBarDAW = false;      ///< "spaceBarDAW"
    double lastNoteLength = 1.0;   ///< "uiNoteLen"
    std::int32_t keyboardOctave = 3; ///< "uiKbOctave"

    bool operator== (const RollDisplayOptions&) const = default;
};

namespace vt::rollview
{
/** Whether two sets of options agree on everything the saved state keeps of them. */
inline bool sameSavedOptions (RollDisplayOptions a, const RollDisplayOptions& b) noexcept
{
    a.flatBackground = b.flatBackground; // not saved
    return a == b;
}
} // namespace vt::rollview
