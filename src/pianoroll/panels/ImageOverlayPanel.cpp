/*
 * Lays out and paints the panel that adjusts the reference picture, and handles its presses.
 * imagePanelLayout chooses the full or the folded panel and returns rectangles at the size shown;
 * painter and press code both call it, so they agree. The painter maps them back to 100 % and lets
 * a transform enlarge the drawing, whereas presses use them as they are. Values, knob positions
 * and texts go through small functions that share one slider numbering, 0 to 4. imagePanelBounds,
 * set by the painter, decides whether a press belongs to the panel.
 */
#include "pianoroll/panels/ImageOverlayPanel.h"

#include "services/Fonts.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/CardRoom.h"
#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/view/PanelsApart.h"

#include <algorithm>
#include <cmath>

// The IMAGE panel: opacity, position and scale of the reference picture, the Locked/Free
// link of its two scales, and Clear Image.

namespace vt::roll
{
namespace
{
// Indexed by slider number, like the colours below, the row tops and the switches on slider; a new
// order has to be applied to all of them.
constexpr std::array<const char*, 5> labels { "Opacity", "Position X", "Position Y", "Scale W", "Scale H" };
constexpr std::array<juce::uint32, 5> fills { 0xffa78bfa, 0xff38bdf8, 0xff38bdf8, 0xff22c55e, 0xff22c55e };

// Reads the field that setImageSlider writes under the same number; the default branch serves
// slider 4.
float valueOf (const ImageOverlayState& s, int slider) noexcept
{
    switch (slider)
    {
        case 0: return s.imageOverlayOpacity;
        case 1: return s.imageOverlayBeat;
        case 2: return s.imageOverlayPitch;
        case 3: return s.imageOverlayScaleX;
        default: return s.imageOverlayScaleY;
    }
}

// An empty rectangle does not match, so emptying one is enough to switch off its press target.
bool hits (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.contains (p);
}

/** Slider row `slider` of the panel: its label and value text over a track filled to `position` (0..1). */
void paintImagePanelSlider (juce::Graphics& g, const ImagePanelLayout& l, int slider, float position, const juce::String& text,
                            bool light)
{
    const float top = l.rowTops[static_cast<size_t> (slider)];
    const juce::Rectangle<float> row (l.trackX, top, l.trackWidth, 12.0f);
    g.setFont (vt::fonts::makeScaled (vt::fonts::Weight::regular, 8.0f, 100));
    g.setColour (juce::Colour (light ? 0xff555555 : 0xffb0bec5));
    g.drawText (labels[static_cast<size_t> (slider)], row, juce::Justification::centredLeft, false);
    g.drawText (text, row, juce::Justification::centredRight, false);
    g.setColour (juce::Colour (0x33ffffff));
    // The track lies 13 to 19 px below the row's top, and the 8 px knob, starting at 12, shares
    // its centre line at 16.
    g.fillRoundedRectangle (l.trackX, top + 13.0f, l.trackWidth, 6.0f, 3.0f);
    g.setColour (juce::Colour (fills[static_cast<size_t> (slider)]));
    g.fillRoundedRectangle (l.trackX, top + 13.0f, position * l.trackWidth, 6.0f, 3.0f);
    g.setColour (juce::Colour (light ? 0xff111111 : 0xfff1f5f9));
    g.fillEllipse (l.trackX + position * l.trackWidth - 4.0f, top + 12.0f, 8.0f, 8.0f);
}

void paintClearImageButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text)
{
    g.setColour (juce::Colour (0x33ff6666));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (juce::Colour (0xffff6666));
    g.drawRoundedRectangle (r, 3.0f, 0.5f);
    g.setFont (vt::fonts::makeScaled (vt::fonts::Weight::semiBold, 8.0f, 100));
    g.setColour (juce::Colour (0xffff9999));
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace

namespace
{
/** Every part of the layout through a map of rectangles (a point's y or x rides on a rectangle). */
template <typename Fn>
ImagePanelLayout mapped (ImagePanelLayout l, Fn&& fn)
{
    // l is a copy, so the caller's zoom, which fn may hold by reference, stays unchanged while the
    // parts are mapped.
    for (auto* r : { &l.panel, &l.title, &l.lockButton, &l.clearButton })
        *r = fn (*r);
    for (auto& r : l.sliderHits)
        r = fn (r);
    // A row top is a bare y, so it travels on a 1 px square at the zoom's corner and just the
    // mapped y is kept.
    for (auto& top : l.rowTops)
        top = fn (juce::Rectangle<float> (l.zoom.origin.x, top, 1.0f, 1.0f)).getY();
    const auto track = fn (juce::Rectangle<float> (l.trackX, l.zoom.origin.y, l.trackWidth, 1.0f));
    l.trackX = track.getX();
    l.trackWidth = track.getWidth();
    return l;
}
} // namespace

// Starts at the right, halfway down the grid, then moves around the scan panel, into the grid's
// height and clear of the buttons and open panels. At scale 1.5 the panel claims 225 by 315 px,
// and the lock button, laid out 55 and 120 px from the corner, ends up 82.5 and 180 px from it.
ImagePanelLayout layoutImagePanel (float rollWidth, juce::Rectangle<float> grid, juce::Rectangle<float> scanPanel,
                                   const std::vector<juce::Rectangle<float>>& keepClear, float scale,
                                   const std::vector<juce::Rectangle<float>>& openPanels)
{
    // Placed at its grown size, laid out at 100 % from its corner, then grown about it.
    const float s = std::max (scale, 1.0f), W = 150.0f * s, H = 210.0f * s;
    ImagePanelLayout l;
    // 8 px left of the side action bar's column, whose buttons take presses first.
    float x = rollWidth - sideBarColumnWidth - W - 8.0f;
    float y = grid.getY() + grid.getHeight() / 2.0f - H / 2.0f;
    // With the grid ending at 500 and the scan panel at 250, 250 + 8 + 210 = 468 fits, so y
    // becomes 258. A scan panel ending at 300 would need 518, so the place above it is tried next.
    if (scanPanel.getWidth() > 0.0f && scanPanel.getHeight() > 0.0f)
    {
        // Under the scan panel; when the grid ends first, above it; when neither fits, beside
        // it on its left.
        if (scanPanel.getBottom() + 8.0f + H <= grid.getBottom())
            y = scanPanel.getBottom() + 8.0f;
        else if (scanPanel.getY() - 8.0f - H >= grid.getY())
            y = scanPanel.getY() - 8.0f - H;
        else if (scanPanel.getX() < x + W && scanPanel.getRight() > x)
            x = scanPanel.getX() - 8.0f - W;
    }
    // The panel never leaves the grid, which lies in the roll's room (its left and top edges
    // win on a grid smaller than the panel), so it never stands over the toolbar or the ruler.
    y = std::max (grid.getY(), std::min (y, grid.getBottom() - H));
    // Left of the corner buttons where it would lie over them; the scan panel is kept clear of
    // the same way, so that the step past a button never puts it over that panel.
    auto keep = keepClear;
    if (scanPanel.getWidth() > 0.0f && scanPanel.getHeight() > 0.0f)
        keep.push_back (scanPanel);
    x += stepLeftClearOf ({ x, y, W, H }, keep, 8.0f);
    // The grid's left edge limits the step, so on a narrow grid the panel may still overlap
    // something; placeClearOf starts its search from here.
    x = std::max (grid.getX(), x);
    // Clear of the other open panels too, as near to that place as the grid allows.
    keep.insert (keep.end(), openPanels.begin(), openPanels.end());
    const auto placed = placeClearOf ({ x, y, W, H }, keep, grid, 8.0f);
    x = placed.getX();
    y = placed.getY();
    l.panel = { x, y, 150.0f, 210.0f };
    l.trackX = x + 6.0f;
    l.title = { l.trackX, y + 4.0f, 138.0f, 12.0f };
    // Rows are 26 px apart down to Scale W; the 48 px before Scale H make room for the lock button
    // at 120.
    l.rowTops = { y + 20.0f, y + 46.0f, y + 72.0f, y + 98.0f, y + 146.0f };
    // The press area is 14 px high against the track's 6, reaching 4 px beyond it above and below.
    for (size_t i = 0; i < 5; ++i)
        l.sliderHits[i] = { l.trackX, l.rowTops[i] + 9.0f, 138.0f, 14.0f };
    l.lockButton = { l.trackX + 69.0f - 20.0f, y + 120.0f, 40.0f, 14.0f };
    l.clearButton = { l.trackX, y + 188.0f, 138.0f, 16.0f };
    l.zoom = { s, { x, y } };
    return mapped (l, [&z = l.zoom] (juce::Rectangle<float> r) { return z.grown (r); });
}

// Lays out the bar used when sharePanelRoom reports the panel folded: 20 px high at 100 %, with
// the title and a Clear button. Slider rows and the lock button are left at their defaults.
ImagePanelLayout foldedImagePanel (float rollWidth, juce::Rectangle<float> strip, const std::vector<juce::Rectangle<float>>& keepClear,
                                   float scale)
{
    const float s = std::max (scale, 1.0f), W = 150.0f * s, H = foldedImagePanelHeight (s);
    const juce::Rectangle<float> wanted (rollWidth - sideBarColumnWidth - W - 8.0f, strip.getY(), W, H);
    const auto at = placeClearOf (wanted, keepClear, strip, 8.0f).getPosition();
    ImagePanelLayout l;
    l.folded = true;
    l.panel = { at.x, at.y, 150.0f, 20.0f };
    l.trackX = at.x + 6.0f;
    l.title = { l.trackX, at.y + 4.0f, 80.0f, 12.0f };
    l.clearButton = { at.x + 150.0f - 6.0f - 48.0f, at.y + 3.0f, 48.0f, 14.0f };
    l.zoom = { s, at };
    return mapped (l, [&z = l.zoom] (juce::Rectangle<float> r) { return z.grown (r); });
}

// Undoes the enlargement but keeps the zoom in the result, because the painter takes its transform
// from there.
ImagePanelLayout unscaledImagePanel (const ImagePanelLayout& grown)
{
    return mapped (grown, [&z = grown.zoom] (juce::Rectangle<float> r) { return z.unscaled (r); });
}

// Maps a fraction of the track to a value, holding presses beyond the ends at the ends. Halfway,
// Position Y gives 167 * 0.5 - 20 = 63.5 on its range of -20 to 147, and a scale gives 9.9 * 0.5 +
// 0.1 = 5.05 on 0.1 to 10.
float imageSliderValue (int slider, float p, float timelineBeats) noexcept
{
    p = std::clamp (p, 0.0f, 1.0f);
    switch (slider)
    {
        case 0: return p;
        case 1: return timelineBeats * p;
        case 2: return 167.0f * p - 20.0f;
        default: return 9.9f * p + 0.1f;
    }
}

// Finds where the knob stands for a stored value: a Position Y of 63.5 gives 83.5 / 167 = 0.5.
// Values outside the slider's range stand at its nearer end.
float imageSliderPosition (int slider, float v, float timelineBeats) noexcept
{
    float p = 0.0f;
    switch (slider)
    {
        case 0: p = v; break;
        case 1: p = v / (timelineBeats < 2.0f ? 1.0f : timelineBeats); break;
        case 2: p = (v + 20.0f) / 167.0f; break;
        default: p = (v - 0.1f) / 9.9f; break;
    }
    // std::clamp alone would let a NaN through to the drawing, so a value that is not finite is
    // shown at the left end.
    return std::isfinite (p) ? std::clamp (p, 0.0f, 1.0f) : 0.0f;
}

// The casts cut towards zero instead of rounding: an opacity of 0.999 reads 99% and a Position Y
// of 63.5 reads 63. The stored value keeps its fraction.
juce::String imageSliderText (int slider, float v)
{
    switch (slider)
    {
        case 0: return juce::String (static_cast<int> (v * 100.0f)) + "%";
        case 1: return juce::String (v, 1) + "b";
        case 2: return juce::String (static_cast<int> (v));
        default: return juce::String (v, 2) + "x";
    }
}

// While the scales are linked, either slider writes the same number into both, so a ratio between
// them is not kept.
void setImageSlider (ImageOverlayState& s, int slider, float v)
{
    switch (slider)
    {
        case 0: s.imageOverlayOpacity = v; break;
        case 1: s.imageOverlayBeat = v; break;
        case 2: s.imageOverlayPitch = v; break;
        case 3:
            s.imageOverlayScaleX = v;
            if (s.imageOverlayScalesLinked)
                s.imageOverlayScaleY = v;
            break;
        default:
            s.imageOverlayScaleY = v;
            if (s.imageOverlayScalesLinked)
                s.imageOverlayScaleX = v;
            break;
    }
}

// Folding is decided first. The folded bar is placed within its strip, clear of the two corner
// buttons; the full panel also takes the scan, stamp and keyboard panels into account.
ImagePanelLayout imagePanelLayout (const PianoRollEditor& roll)
{
    const auto corners = roll.currentSideBarLayout();
    if (const auto shares = sharePanelRoom (roll); shares.imageFolded)
        return foldedImagePanel (static_cast<float> (roll.getWidth()), shares.imageStrip, { corners.help, corners.link },
                                 roll.globalOptions().uiScaleFactor());
    return layoutImagePanel (static_cast<float> (roll.getWidth()), roll.getGridBounds(), roll.scanPanelBounds, { corners.help, corners.link },
                             roll.globalOptions().uiScaleFactor(), { openStampPanelArea (roll), openKeyboardPanelArea (roll) });
}

bool pressImagePanel (PianoRollEditor& roll, const PointerEvent& e)
{
    // Tests the panel as last painted, which is empty while no picture is shown. Beyond this point
    // each press is claimed, even one between the controls.
    if (! hits (roll.imagePanelBounds, e.position))
        return false;
    const auto l = imagePanelLayout (roll);
    const auto p = e.position;
    for (int i = 0; i < 5; ++i)
        if (hits (l.sliderHits[static_cast<size_t> (i)], p))
        {
            // Records the slider taken and sets its value at once, so the knob jumps to the press.
            // Press and track are both at the enlarged size, so the fraction holds at any scale:
            // 69 px along a 138 px track is 0.5.
            roll.imageSliderGrabbed = i;
            setImageSlider (roll, i, imageSliderValue (i, (p.x - l.trackX) / l.trackWidth, static_cast<float> (roll.timelineBeats)));
            roll.repaint();
            return true;
        }
    if (hits (l.lockButton, p))
    {
        roll.imageOverlayScalesLinked = ! roll.imageOverlayScalesLinked;
        // Linking makes Scale H adopt Scale W; unlinking leaves both as they are.
        if (roll.imageOverlayScalesLinked)
            roll.imageOverlayScaleY = roll.imageOverlayScaleX;
        roll.repaint();
    }
    else if (hits (l.clearButton, p))
    {
        roll.imageOverlayShown = false;
        roll.imageOverlay = {};
        roll.imageOverlayFrames.clear();
        roll.imageOverlayFrameDelaysMs.clear();
        roll.imageOverlayFrameIndex = 0;
        // Emptied at once, not at the next paint, so a further press before then is not claimed by
        // a panel that has been closed.
        roll.imagePanelBounds = {};
        roll.repaint();
    }
    return true;
}
} // namespace vt::roll

void PianoRollEditor::paintImageOverlayPanel (juce::Graphics& g)
{
    using namespace vt::roll;
    // Emptied before the test, so the early return leaves no panel to press.
    imagePanelBounds = {};
    if (! imageOverlayShown || ! imageOverlay.isValid())
        return;
    const auto grown = imagePanelLayout (*this);
    // Drawn at 100 % (the interface font at 100 %) and grown by the interface scale.
    const auto l = unscaledImagePanel (grown);
    // Restores the context on both ways out, the folded return included, so the enlargement does
    // not carry over to later painting.
    const juce::Graphics::ScopedSaveState zoomed (g);
    g.addTransform (l.zoom.transform());
    const bool light = chrome::isLightSkin();
    g.setColour (juce::Colour (0xdd0a1520));
    g.fillRoundedRectangle (l.panel, 6.0f);
    g.setColour (juce::Colour (0x44ffffff));
    g.drawRoundedRectangle (l.panel, 6.0f, 1.0f);
    g.setColour (juce::Colour (0xffa78bfa));
    g.setFont (vt::fonts::makeScaled (vt::fonts::Weight::semiBold, 9.0f, 100));
    g.drawText ("IMAGE", l.title, juce::Justification::centredLeft, false);
    if (l.folded)
    {
        paintClearImageButton (g, l.clearButton, "Clear");
        // Stores the enlarged rectangle, not the 100 % one drawn here, because presses are tested
        // at the size shown.
        imagePanelBounds = grown.panel;
        return;
    }

    const auto beats = static_cast<float> (timelineBeats);
    for (int i = 0; i < 5; ++i)
    {
        const float v = valueOf (*this, i);
        paintImagePanelSlider (g, l, i, imageSliderPosition (i, v, beats), imageSliderText (i, v), light);
    }

    const bool linked = imageOverlayScalesLinked;
    g.setColour (juce::Colour (linked ? 0x66a78bfa : 0x33ffffff));
    g.fillRoundedRectangle (l.lockButton, 3.0f);
    g.setColour (juce::Colour (linked ? 0xffa78bfa : 0xff64748b));
    g.drawRoundedRectangle (l.lockButton, 3.0f, 0.5f);
    g.setFont (vt::fonts::makeScaled (vt::fonts::Weight::semiBold, 7.5f, 100));
    g.setColour (juce::Colour (light ? 0xe6111111 : 0xe6f1f5f9));
    g.drawText (linked ? "Locked" : "Free", l.lockButton, juce::Justification::centred, false);

    paintClearImageButton (g, l.clearButton, "Clear Image");
    imagePanelBounds = grown.panel;
}
