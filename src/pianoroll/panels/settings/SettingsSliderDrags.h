#pragma once
#include "pianoroll/tools/PointerEvent.h"

class PianoRollEditor;

namespace vt::roll
{
/** Moves the settings panel slider being dragged (trackpad speed, follow smoothness, camera
    shake, an MPE default); true when one is. The shared preferences change in memory only. */
bool dragSettingsSliders (PianoRollEditor&, const PointerEvent&);
/** Every release ends the slider drags and writes the preferences they changed, once. */
void releaseSettingsSliders (PianoRollEditor&);
} // namespace vt::roll
