/*
 * Makes small pictures and mouse cursors, some from embedded resources and some drawn in code. A
 * resource goes from loadDrawable through render to cursor, and a failure on the way travels on as
 * a null result until cursor falls back to the normal pointer.
 */
#include "pianoroll/view/ToolArtwork.h"

#include "EmbeddedResources.h"

namespace vt::roll::artwork
{
std::unique_ptr<juce::Drawable> loadDrawable (const char* name)
{
    const auto* r = vt::resources::find (name);
    if (r == nullptr || r->size == 0)
        return {};
    return juce::Drawable::createFromImageData (r->data, r->size);
}

juce::Image render (const char* name, int w, int h)
{
    const auto d = loadDrawable (name);
    if (d == nullptr || w <= 0 || h <= 0)
        return {};
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    // Centred placement keeps the drawing's proportions: one of 48 by 24 fills 24 by 12 of a 24 by
    // 24 picture, with 6 clear rows above and below.
    d->drawWithin (g, { 0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h) }, juce::RectanglePlacement::centred, 1.0f);
    return image;
}

juce::MouseCursor cursor (const char* name, int hotX, int hotY)
{
    const auto image = render (name, 24, 24);
    if (! image.isValid())
        return juce::MouseCursor::NormalCursor;
    return juce::MouseCursor (image, hotX, hotY);
}

juce::MouseCursor moveCursor()
{
    juce::Image image (juce::Image::ARGB, 24, 24, true);
    {
        // The graphics context ends with this block, so drawing is finished before the cursor
        // takes the image.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        juce::Path p;
        p.startNewSubPath (12, 4);
        p.lineTo (12, 20);
        p.startNewSubPath (4, 12);
        p.lineTo (20, 12);
        // Two short strokes leave the tip (x, y): the top one at (12, 4) ends at (9, 7) and (15,
        // 7).
        const auto head = [&p] (float x, float y, float dx1, float dy1, float dx2, float dy2) {
            p.startNewSubPath (x, y);
            p.lineTo (x + dx1, y + dy1);
            p.startNewSubPath (x, y);
            p.lineTo (x + dx2, y + dy2);
        };
        head (12, 4, -3, 3, 3, 3);
        head (12, 20, -3, -3, 3, -3);
        head (4, 12, 3, -3, 3, 3);
        head (20, 12, -3, -3, -3, 3);
        g.strokePath (p, juce::PathStrokeType (1.5f));
    }
    return juce::MouseCursor (image, 12, 12);
}

juce::Image cameraIcon (juce::Colour lens)
{
    juce::Image image (juce::Image::ARGB, 32, 32, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (3.0f, 9.0f, 22.0f, 15.0f, 3.0f);
    g.fillRoundedRectangle (11.0f, 6.0f, 8.0f, 5.0f, 2.0f);
    g.setColour (lens);
    g.fillEllipse (9.0f, 11.5f, 11.0f, 11.0f);
    // Drawn after the lens with the same bounds, so the ring lies over its edge.
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawEllipse (9.0f, 11.5f, 11.0f, 11.0f, 1.5f);
    return image;
}
} // namespace vt::roll::artwork
