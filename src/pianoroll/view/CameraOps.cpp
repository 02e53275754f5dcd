#include "pianoroll/PianoRollEditor.h"

#include <algorithm>

bool PianoRollEditor::isCameraLocked() const noexcept
{
    return followMode != 0 && isPlaying.load();
}

float PianoRollEditor::getContentEndBeat()
{
    return static_cast<float> (computeTimelineLength());
}

namespace
{
/** Lower bound first, as the view's own clamps do: a negative upper bound never wins. */
float clampLowFirst (float v, float upper) noexcept
{
    if (! (v >= 0.0f))
        return 0.0f;
    return std::min (v, std::max (0.0f, upper));
}
} // namespace

void PianoRollEditor::centreOnBeat (double beat)
{
    if (isCameraLocked())
        return;
    const float vb = getVisibleBeatCount();
    scrollX = static_cast<float> (beat - vb * 0.5);
    scrollX = clampLowFirst (scrollX, getContentEndBeat() - vb);
    repaint();
}

void PianoRollEditor::centreOn (double beat, double pitch)
{
    if (isCameraLocked())
        return;
    const float vr = getVisibleRowCount();
    scrollY = clampLowFirst (static_cast<float> ((127.0 - pitch) - vr * 0.5), 128.0f - vr);
    centreOnBeat (beat);
}

void PianoRollEditor::scrollByBeats (float delta)
{
    if (isCameraLocked())
        return;
    // The limit depends on the view's position, so the move is stored before it is computed.
    scrollX += delta;
    scrollX = clampLowFirst (scrollX, getContentEndBeat() - getVisibleBeatCount());
    repaint();
}

void PianoRollEditor::scrollByRows (float delta)
{
    if (isCameraLocked())
        return;
    const float vr = getVisibleRowCount();
    scrollY = clampLowFirst (scrollY + 0.1f * vr * delta, 128.0f - vr);
    repaint();
}
