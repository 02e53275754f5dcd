#include "pianoroll/PianoRollEditor.h"
#include "platform/RepaintPump.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Where the overlay image lies in the roll, unclipped: placed at a view (its zoom when placed)
    and drawn at the view the roll has now. Empty when the view cannot place it. */
juce::Rectangle<float> overlayPlacement (const PianoRollEditor& roll)
{
    const float ppbPlaced = static_cast<float> (roll.getWidth() - roll.keyboardWidth)
                            / (static_cast<float> (roll.timelineBeats) / roll.imageOverlayZoomX);
    const float rowPlaced = static_cast<float> (roll.getHeight() - roll.gridTop) / (128.0f / roll.imageOverlayZoomY);
    if (! (ppbPlaced > 0.0f) || ! (rowPlaced > 0.0f))
        return {};
    const float w = static_cast<float> (roll.imageOverlay.getWidth()) * roll.imageOverlayScaleX * roll.getPixelsPerBeat() / ppbPlaced;
    const float h = static_cast<float> (roll.imageOverlay.getHeight()) * roll.imageOverlayScaleY * roll.getRowHeight() / rowPlaced;
    const auto clampPx = [] (float v) { return std::isfinite (v) ? juce::jlimit (-1.0e7f, 1.0e7f, v) : 0.0f; };
    return { clampPx (roll.beatToX (roll.imageOverlayBeat)), clampPx (roll.pitchToY (static_cast<int> (roll.imageOverlayPitch))),
             clampPx (w), clampPx (h) };
}

juce::Rectangle<int> toWholePixels (juce::Rectangle<float> r)
{
    return { static_cast<int> (r.getX()), static_cast<int> (r.getY()), static_cast<int> (r.getWidth()), static_cast<int> (r.getHeight()) };
}

/** The top component a component sits in, when it and every component between are visible
    (and the top one too, when it is a window on the desktop); else null. */
const juce::Component* topIfAllVisible (const juce::Component& c)
{
    const juce::Component* top = &c;
    for (; top->getParentComponent() != nullptr; top = top->getParentComponent())
        if (! top->isVisible())
            return nullptr;
    return top->getPeer() == nullptr || top->isVisible() ? top : nullptr;
}

/** Whether the window a top component is in, if it is on the desktop, is shown, not minimised,
    and on the screen with every window it sits in (a host's window around a plug-in's may be
    hidden). Asks the window system: a round trip to the X server. (A component on no window at
    all, as a test paints it, counts as seen.) */
bool windowOnScreen (const juce::Component& top)
{
    if (auto* peer = top.getPeer())
        return vt::platform::RepaintPump::isViewable (*peer) && ! peer->isMinimised();
    return true;
}

/** Whether a component would be seen in its window (see windowOnScreen). */
bool visibleInItsWindow (const juce::Component& c)
{
    const auto* top = topIfAllVisible (c);
    return top != nullptr && windowOnScreen (*top);
}
} // namespace

void PianoRollEditor::paintImageOverlay (juce::Graphics& g)
{
    if (! imageOverlay.isValid())
        return;
    const auto placed = overlayPlacement (*this);
    if (placed.isEmpty())
        return;
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (getGridBounds().toNearestInt());
    const auto r = toWholePixels (placed);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, imageOverlayOpacity));
    g.drawImage (imageOverlay, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, imageOverlay.getWidth(),
                 imageOverlay.getHeight());
    g.setOpacity (1.0f);
}

juce::Rectangle<int> PianoRollEditor::imageOverlayArea() const
{
    if (! imageOverlay.isValid())
        return {};
    // A pixel more on each side: the scaled image's edges are filtered into their neighbours.
    return toWholePixels (overlayPlacement (*this)).expanded (1).getIntersection (getGridBounds().toNearestInt());
}

bool PianoRollEditor::isAnimatingOverlay() const
{
    return imageOverlayShown && imageOverlayFrames.size() > 1 && visibleInItsWindow (*this);
}

namespace
{
/** A step this close before a frame is due takes the frame: a timer set for the due time may
    fire a little early, and waiting a whole tick more for those last milliseconds would show the
    frame late. */
constexpr double overlayFrameSlackMs = 3.0;

int overlayFrameDelayMs (const std::vector<int>& delays, size_t index)
{
    return index < delays.size() && delays[index] > 0 ? delays[index] : 100;
}
} // namespace

bool PianoRollEditor::overlayAnimationInSight()
{
    if (! imageOverlayShown || imageOverlayFrames.size() < 2)
        return false;
    const auto* top = topIfAllVisible (*this);
    if (top == nullptr)
        return false;
    // A window found off the screen is not asked again on every step: it tells of its return
    // (overlayWindowMayShow), and is looked at now and then besides.
    const double now = static_cast<double> (environment->nowMs());
    if (imageOverlayWindowHiddenAtMs && now - *imageOverlayWindowHiddenAtMs < overlayRestRecheckMs)
        return false;
    if (windowOnScreen (*top))
    {
        imageOverlayWindowHiddenAtMs.reset();
        return true;
    }
    imageOverlayWindowHiddenAtMs = now;
    return false;
}

int PianoRollEditor::overlayFrameDueInMs()
{
    if (! overlayAnimationInSight())
        return -1;
    const auto index = static_cast<size_t> (imageOverlayFrameIndex) % imageOverlayFrames.size();
    const double left = overlayFrameDelayMs (imageOverlayFrameDelaysMs, index) - imageOverlayElapsedMs;
    return std::max (0, static_cast<int> (std::ceil (left)));
}

bool PianoRollEditor::stepImageOverlayAnimation()
{
    if (! imageOverlayShown || imageOverlayFrames.empty())
        return false;
    const double now = static_cast<double> (environment->nowMs());
    const double since = now - imageOverlayLastTickMs;
    imageOverlayLastTickMs = now;
    // Out of sight the animation waits where it is, and goes on from there when it shows again.
    if (! overlayAnimationInSight())
        return false;
    imageOverlayElapsedMs += std::max (0.0, since);
    const auto index = static_cast<size_t> (imageOverlayFrameIndex) % imageOverlayFrames.size();
    const int delay = overlayFrameDelayMs (imageOverlayFrameDelaysMs, index);
    if (imageOverlayElapsedMs + overlayFrameSlackMs < delay)
        return false;
    // At most one frame a step; a step that came late leaves the next frame at most one delay
    // behind rather than a run of frames to catch up, and one that came a little early shows
    // the next frame that much later.
    imageOverlayElapsedMs = std::clamp (imageOverlayElapsedMs - delay, -overlayFrameSlackMs, static_cast<double> (delay));
    imageOverlayFrameIndex = static_cast<int> ((index + 1) % imageOverlayFrames.size());
    imageOverlay = imageOverlayFrames[static_cast<size_t> (imageOverlayFrameIndex)];
    // The roll repaints only what asks, so the new frame asks for its own area.
    if (const auto area = imageOverlayArea(); ! area.isEmpty())
        repaint (area);
    return true;
}
