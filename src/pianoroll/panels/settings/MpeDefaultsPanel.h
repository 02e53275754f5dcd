#pragma once
#include "pianoroll/panels/settings/SettingsPanelStyle.h"
#include "pianoroll/tools/PointerEvent.h"

#include <array>

class PianoRollEditor;

namespace vt::roll
{
/** Where the MPE Expression Defaults panel's parts lie. */
struct MpeDefaultsLayout
{
    settings::Rect card, title, autoButton, manualButton, hint, close;
    std::array<settings::Rect, 3> sliderRows; ///< label, track and value text: 20 high
    std::array<settings::Rect, 3> labels;     ///< the sliders' names, left of their tracks
    std::array<settings::Rect, 3> sliders;    ///< the hit rectangles (the tracks' full height)
    std::array<settings::Rect, 3> values;     ///< the values, right-aligned, clear of a thumb at the track's end
};

/** The panel centred in the roll. The names' column is 90 px wide, or as wide as the widest
    name needs (labelWidth, in the font drawn) and a margin, the track giving up what it takes. */
MpeDefaultsLayout layoutMpeDefaultsPanel (float rollWidth, float rollHeight, float labelWidth = 0.0f);
/** A slider's track and its round thumb at a value (0..1, clamped). */
settings::Rect mpeDefaultsTrack (const MpeDefaultsLayout&, size_t slider);
settings::Rect mpeDefaultsThumb (const MpeDefaultsLayout&, size_t slider, double value);
/** The layout of the open panel in the roll now, its names measured in the interface font. */
MpeDefaultsLayout currentMpeDefaultsLayout (const PianoRollEditor&);
/** Where the open panel stands in the roll's room now; Close is its finishing row. */
CardFit fitMpeDefaultsPanel (const PianoRollEditor&);

/** Every press while the panel is open ends here. */
bool pressMpeDefaultsPanel (PianoRollEditor&, const PointerEvent&);
/** Moves the grabbed Manual slider; true when one is grabbed. */
bool dragMpeDefaultsSlider (PianoRollEditor&, const PointerEvent&);
} // namespace vt::roll
