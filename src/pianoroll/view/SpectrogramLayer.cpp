// The audio scan's spectrogram, drawn under the notes.
#include "pianoroll/view/SpectrogramLayer.h"

#include "analysis/AudioScan.h"
#include "pianoroll/PianoRollEditor.h"

#include <cmath>

namespace vt::roll
{
juce::Rectangle<float> spectrogramScreenBounds (float x0, float x1, float y108, float rowHeight) noexcept
{
    const float width = x1 - x0;
    // Half a bin is an eighth of a row: the top row's centre (107.75) sits 0.75 rows below
    // pitch 108's top, the bottom row's centre (21) 87.5 rows below it.
    const float top = y108 + 0.75f * rowHeight - rowHeight / 8.0f;
    // The 348 quarter-semitone rows make 348 / 4 = 87 pitch rows. With 20-px rows the image starts
    // 12.5 px below y108 and is 1740 px high.
    const float height = 87.0f * rowHeight;
    // The size tests are negated so that NaN, which fails every comparison, also ends in an empty
    // rectangle.
    if (! (width > 1.0f) || ! (height > 1.0f) || ! std::isfinite (x0) || ! std::isfinite (top))
        return {};
    return { x0, top, width, height };
}
} // namespace vt::roll

void PianoRollEditor::paintSpectrogram (juce::Graphics& g)
{
    if (audioScan == nullptr)
        return;
    // Image, beat range and revision are all read from this one snapshot, so they belong together.
    const auto snapshot = audioScan->getImageSnapshot();
    if (! snapshot.valid || ! snapshot.image.isValid())
        return;
    const auto whole = vt::roll::spectrogramScreenBounds (beatToX (snapshot.startBeat), beatToX (snapshot.endBeat), pitchToY (108),
                                                          getRowHeight());
    // Only the part inside the grid is rendered, so the cached picture stays no larger than the
    // grid however far the view is zoomed in.
    const auto visible = whole.getIntersection (getGridBounds());
    if (! (visible.getWidth() > 1.0f) || ! (visible.getHeight() > 1.0f))
        return; // outside the grid: the cache is left as it is

    const int cw = static_cast<int> (std::ceil (visible.getWidth()));
    const int ch = static_cast<int> (std::ceil (visible.getHeight()));
    auto& c = spectrogramCache;
    // The scaled picture is reused until scroll, zoom, visible size or the scan's image revision
    // changes.
    const bool current = c.image.isValid() && c.scrollX == scrollX && c.scrollY == scrollY && c.zoomX == zoomX && c.zoomY == zoomY
                         && c.width == cw && c.height == ch && c.revision == snapshot.imageRevision;
    if (! current)
    {
        // A picture of the right size is kept but must be cleared, since the new drawing is
        // blended over what is there.
        if (c.image.isValid() && c.image.getWidth() == cw && c.image.getHeight() == ch)
            c.image.clear (c.image.getBounds());
        else
            c.image = juce::Image (juce::Image::ARGB, cw, ch, true);
        {
            // The inner block ends this graphics context before the picture is used below.
            juce::Graphics cg (c.image);
            const auto& src = snapshot.image;
            // Scaling comes first, then the shift in screen pixels. If the whole image starts at x
            // = -200 and the visible part at 60, the shift is -260 and the hidden 260 px fall off
            // the left.
            cg.drawImageTransformed (src, juce::AffineTransform::scale (whole.getWidth() / static_cast<float> (src.getWidth()),
                                                                        whole.getHeight() / static_cast<float> (src.getHeight()))
                                              .translated (whole.getX() - visible.getX(), whole.getY() - visible.getY()));
        }
        c.scrollX = scrollX;
        c.scrollY = scrollY;
        c.zoomX = zoomX;
        c.zoomY = zoomY;
        c.width = cw;
        c.height = ch;
        c.revision = snapshot.imageRevision;
        c.topLeft = visible.getTopLeft();
    }
    // Opacity is applied when the cached picture is copied, so changing it needs no new rendering.
    g.setOpacity (juce::jlimit (0.0f, 1.0f, audioScan->getOverlayOpacity()));
    g.drawImageAt (c.image, static_cast<int> (c.topLeft.x), static_cast<int> (c.topLeft.y));
    // Put back to full for whatever is painted next with the same context.
    g.setOpacity (1.0f);
}
