#pragma once
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/TiledLayerCache.h"

#include <cmath>

namespace vt::roll
{
/** Runs a paint of the grid with the roll's pictures of it left aside: it paints the grid as it
    is. Under a dialog only the dialog's area is wanted, and a tile of the ground's picture it
    lacked (at the session's first dialog, or the first after the view, the active note or the
    scale changed) would be made whole, many times that area, before the dialog could show. The
    view sits where the picture puts it (the scroll on a whole pixel), so the ground lands on
    the pixels the picture would give. */
template <typename Paint>
void asItIs (PianoRollEditor& roll, double pixelsPerBeat, double rowHeight, Paint&& paint)
{
    const auto onWholePixel = [] (float scroll, double unit) {
        return unit > 0.0 && std::isfinite (unit) ? static_cast<float> (static_cast<double> (vt::roll::contentPixelOffset (scroll, unit)) / unit)
                                                  : scroll;
    };
    const juce::ScopedValueSetter<float> sx (roll.scrollX, onWholePixel (roll.scrollX, pixelsPerBeat));
    const juce::ScopedValueSetter<float> sy (roll.scrollY, onWholePixel (roll.scrollY, rowHeight));
    const juce::ScopedValueSetter<bool> direct (roll.layerCachesEnabled, false);
    paint();
}
} // namespace vt::roll
