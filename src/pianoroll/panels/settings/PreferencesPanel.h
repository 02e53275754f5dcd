#pragma once
#include "pianoroll/panels/settings/SettingsPanelStyle.h"
#include "pianoroll/tools/PointerEvent.h"

#include <array>

class PianoRollEditor;

namespace vt::roll
{
/** Where the User Preferences panel's parts lie at a UI scale factor (1.0 to 1.5). */
struct PreferencesLayout
{
    settings::Rect card, title, close;
    std::array<settings::Rect, 2> options;       ///< "Context Menu", "Quick Delete" (press areas)
    std::array<float, 2> optionCentres {};       ///< their centre lines
    std::array<settings::Rect, 3> scaleButtons;  ///< 100, 125, 150 % (press areas, 28 high)
    settings::Rect rightClickHeader, scaleHeader, trackpadHeader, trackpadSlider, assignHeader, divider, version;
    std::array<settings::Rect, 4> checkRows;     ///< auto-expand, hide ghosts, high sample, software renderer
    std::array<float, 4> hintOffsets {};         ///< each hint's distance below its row
    std::array<settings::Rect, 4> assignWidth;   ///< "Off", "Pressure", "Slide", "Pan"
};

PreferencesLayout layoutPreferencesPanel (float rollWidth, float rollHeight, float uiScale);
/** The layout of the open panel in the roll now. */
PreferencesLayout currentPreferencesLayout (const PianoRollEditor&);
/** Where the open panel stands in the roll's room now. It has no finishing row: where it is
    taller than the room, all of it scrolls. */
CardFit fitPreferencesPanel (const PianoRollEditor&);

/** Every press while the panel is open ends here. */
bool pressPreferencesPanel (PianoRollEditor&, const PointerEvent&);
} // namespace vt::roll
