#pragma once
#include "pianoroll/panels/settings/SettingsPanelStyle.h"
#include "pianoroll/tools/PointerEvent.h"

#include <array>

class PianoRollEditor;

namespace vt::roll
{
/** Where the MPE Recording panel's parts lie in a roll of the given size. */
struct MpeRecordingLayout
{
    settings::Rect card, title, close, mpeRow, highSample, done, status;
    std::array<settings::Rect, 4> headers, bend, expression, preset;
};

MpeRecordingLayout layoutMpeRecordingPanel (float rollWidth, float rollHeight, float uiScale);
/** The layout of the open panel in the roll now. */
MpeRecordingLayout currentMpeRecordingLayout (const PianoRollEditor&);
/** Where the open panel stands in the roll's room now; Done and the status line are its
    finishing row. */
CardFit fitMpeRecordingPanel (const PianoRollEditor&);

/** The bend range shown selected: 12, 24 and 96 are theirs, anything else "48st". */
int bendRangeSegment (int bendRange) noexcept;

/** Every press while the panel is open ends here. */
bool pressMpeRecordingPanel (PianoRollEditor&, const PointerEvent&);
} // namespace vt::roll
