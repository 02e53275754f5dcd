#include "pianoroll/PianoRollEditor.h"

void PianoRollEditor::paintImageOverlay (juce::Graphics& g)
{
    if (! imageOverlay.isValid())
        return;
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (getGridBounds().toNearestInt());

    const float x = beatToX (imageOverlayBeat);
    const float y = pitchToY (static_cast<int> (imageOverlayPitch));
    const float ppbPlaced = static_cast<float> (getWidth() - keyboardWidth)
                            / (static_cast<float> (timelineBeats) / imageOverlayZoomX);
    const float rowPlaced = static_cast<float> (getHeight() - gridTop) / (128.0f / imageOverlayZoomY);
    if (! (ppbPlaced > 0.0f) || ! (rowPlaced > 0.0f))
        return;
    const float w = static_cast<float> (imageOverlay.getWidth()) * imageOverlayScaleX * getPixelsPerBeat() / ppbPlaced;
    const float h = static_cast<float> (imageOverlay.getHeight()) * imageOverlayScaleY * getRowHeight() / rowPlaced;
    const auto toInt = [] (float v) { return static_cast<int> (juce::jlimit (-1.0e7f, 1.0e7f, v)); };

    g.setOpacity (juce::jlimit (0.0f, 1.0f, imageOverlayOpacity));
    g.drawImage (imageOverlay, toInt (x), toInt (y), toInt (w), toInt (h), 0, 0, imageOverlay.getWidth(),
                 imageOverlay.getHeight());
    g.setOpacity (1.0f);
}

void PianoRollEditor::stepImageOverlayAnimation()
{
    if (! imageOverlayShown || imageOverlayFrames.empty())
        return;
    const double now = static_cast<double> (environment->nowMs());
    imageOverlayElapsedMs += now - imageOverlayLastTickMs;
    imageOverlayLastTickMs = now;
    const auto index = static_cast<size_t> (imageOverlayFrameIndex) % imageOverlayFrames.size();
    const int delay = index < imageOverlayFrameDelaysMs.size() && imageOverlayFrameDelaysMs[index] > 0
                          ? imageOverlayFrameDelaysMs[index]
                          : 100;
    if (imageOverlayElapsedMs < delay)
        return;
    imageOverlayElapsedMs -= delay;
    imageOverlayFrameIndex = static_cast<int> ((index + 1) % imageOverlayFrames.size());
    imageOverlay = imageOverlayFrames[static_cast<size_t> (imageOverlayFrameIndex)];
}
