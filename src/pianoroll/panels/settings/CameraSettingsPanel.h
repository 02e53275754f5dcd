#pragma once
#include "pianoroll/panels/settings/SettingsPanelStyle.h"
#include "pianoroll/tools/PointerEvent.h"

class PianoRollEditor;

namespace vt::roll
{
/** Where the Camera Settings panel's parts lie. */
struct CameraSettingsLayout
{
    settings::Rect card, title, close, followRow, smoothingSlider, shakeSlider, footer;
};

CameraSettingsLayout layoutCameraSettingsPanel (float rollWidth, float rollHeight);
/** The layout of the open panel in the roll now. */
CameraSettingsLayout currentCameraSettingsLayout (const PianoRollEditor&);
/** Where the open panel stands in the roll's room now. It has no finishing row (it closes at
    its top corner): where it is taller than the room, all of it scrolls. */
CardFit fitCameraSettingsPanel (const PianoRollEditor&);

/** A value 0..1 as the panel shows it: a whole per cent, truncated ("49%" for 0.499). */
juce::String wholePercentText (float value);

/** Every press while the panel is open ends here. */
bool pressCameraSettingsPanel (PianoRollEditor&, const PointerEvent&);
} // namespace vt::roll
