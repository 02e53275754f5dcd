#pragma once
#include "pianoroll/tools/PointerEvent.h"

class PianoRollEditor;

namespace vt::roll
{
/** While a settings panel is open the pointer's moves belong to it: the roll repaints for
    its hover looks and shows a pointing hand over its controls. True when one is open. */
bool hoverSettingsPanels (PianoRollEditor&, const PointerEvent&);
} // namespace vt::roll
