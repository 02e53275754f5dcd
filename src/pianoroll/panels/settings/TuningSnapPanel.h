#pragma once
#include "generators/Tuning.h"
#include "pianoroll/panels/settings/SettingsPanelStyle.h"
#include "pianoroll/tools/PointerEvent.h"

#include <limits>
#include <vector>

class PianoRollEditor;

namespace vt::roll
{
/** Where the Tuning Snap panel's parts lie. Rows and headers are placed for the whole list
    (scrolled); only those inside `list` are drawn or take presses. */
struct TuningSnapLayout
{
    struct Header
    {
        settings::Rect bounds;
        juce::String text;
    };
    settings::Rect card, title, enable, list, reference, close;
    std::vector<settings::Rect> rows; ///< one per tuning, in list order
    std::vector<Header> headers;
    float contentHeight = 0.0f;
    float scroll = 0.0f;    ///< clamped to 0..maxScroll
    float maxScroll = 0.0f;
    bool topFade = false;    ///< the list is scrolled down: rows hide above it
    bool bottomFade = false; ///< rows hide below the list
};

/** The layout for a list whose first `builtInCount` entries are built in; `scroll` is clamped.
    The card is at most `maxHeight` tall where that leaves the list any room: the list is what
    gives way. */
TuningSnapLayout layoutTuningSnapPanel (float rollWidth, float rollHeight, const std::vector<Tuning>& list,
                                        int builtInCount, float scroll,
                                        float maxHeight = std::numeric_limits<float>::max());
/** The layout of the open panel in the roll now: no taller than the roll's room. */
TuningSnapLayout currentTuningSnapLayout (const PianoRollEditor&);
/** Where the open panel stands in the roll's room now; the reference line and Close are its
    finishing row. */
CardFit fitTuningSnapPanel (const PianoRollEditor&);

/** Every press while the panel is open ends here. */
bool pressTuningSnapPanel (PianoRollEditor&, const PointerEvent&);
} // namespace vt::roll
