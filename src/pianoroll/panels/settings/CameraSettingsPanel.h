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

/** A value 0..1 as the panel shows it: a whole per cent, truncated ("49%" for 0.499). */
juce::String wholePercentText (float value);

/** Every press while the panel is open ends here. */
bool pressCameraSettingsPanel (PianoRollEditor&, const PointerEvent&);
} // namespace vt::roll
