/*
 * Paints the oscilloscope in one of two layouts: a bare view without controls, or a framed panel
 * with header, view, status line and resize grip. paint() chooses the layout and hands the view
 * area to paintWave() or paintTrails(). The wave is rebuilt from the sample snapshot on each call,
 * while the trails live on in trailImage, which each paintTrails() call fades and draws into
 * again. Drawing order matters throughout, since later parts cover earlier ones and images take
 * their opacity from the last colour set.
 */
#include "analysis/Oscilloscope.h"

#include <cmath>

using namespace vt::scope;

namespace
{
// JUCE's style flags have no semi-bold, so this is the plain bold style.
juce::Font semiBold (float size) { return juce::Font (size, juce::Font::bold); }
juce::Font regular (float size) { return juce::Font (size); }

// One decimal, with the unit attached directly: "Offset", 2.5 and "ms" give "Offset 2.5ms".
juce::String sliderLabel (const char* name, double value, const char* unit)
{
    return juce::String (name) + " " + juce::String (value, 1) + unit;
}

void drawButton (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text, bool on, juce::Colour accent)
{
    g.setColour (on ? accent.withAlpha (0.35f) : juce::Colour (0x14FFFFFF));
    g.fillRoundedRectangle (r.toFloat(), 3.0f);
    if (on)
    {
        g.setColour (accent);
        // Half a pixel inwards, so the one-pixel outline stays inside r and does not spill into
        // the gap to the next button.
        g.drawRoundedRectangle (r.toFloat().reduced (0.5f), 3.0f, 1.0f);
    }
    g.setColour (juce::Colours::white.withAlpha (on ? 0.95f : 0.6f));
    g.setFont (regular (10.5f));
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace

// Lays the sliders in one row with margins of 8 and gaps of 4. Three sliders lose 8 + 8 + 2 x 4 =
// 24 pixels, four lose 28. At a width of 400, four sliders are 93 wide and start at 8, 105, 202
// and 299, so the last ends at 392. Pixels left over by the integer division stay at the right.
juce::Rectangle<int> Oscilloscope::sliderBounds (int index) const
{
    const int n = sliderCount();
    // Without sliders the width below would divide by zero.
    if (n == 0)
        return {};
    const int width = (getWidth() - (n == 3 ? 24 : 28)) / n;
    return { 8 + index * (width + 4), 32, width, 14 };
}

juce::Rectangle<int> Oscilloscope::pickerBounds() const
{
    // The swatch of paintControls() starts at width - 74 and is 16 wide; both places must change
    // together.
    const int swatchCentre = getWidth() - 74 + 8;
    // Centred below the swatch but kept 4 pixels inside the component. At a width of 400 the
    // centred x would be 254 and the limit pulls it to 236. The inner max keeps the upper limit
    // from falling below the lower one in a component narrower than 168.
    const int x = juce::jlimit (4, std::max (4, getWidth() - 164), swatchCentre - 80);
    return { x, 28, 160, 130 };
}

void Oscilloscope::paint (juce::Graphics& g)
{
    const auto area = viewArea();
    // The bare layout fills no background, so whatever lies behind the component stays visible
    // around the traces.
    if (controlsHidden)
    {
        paintTrails (g, area, viewMode == 2);
        if (viewMode == 0)
            paintWave (g, area);
        if (! locked)
        {
            g.setColour (juce::Colour (0x22FFFFFF));
            g.setFont (regular (12.0f));
            // The bytes are UTF-8, which the plain const char* constructor of juce::String does
            // not take.
            g.drawText (juce::String::fromUTF8 ("\xe2\x97\x89"), juce::Rectangle<int> (getWidth() - 28, getHeight() - 24, 20, 18),
                        juce::Justification::centred, false);
        }
        else
        {
            g.setColour (juce::Colour (0xAAF59E0B));
            g.setFont (semiBold (10.0f));
            g.drawText ("LOCKED", juce::Rectangle<int> (getWidth() - 56, 4, 52, 14), juce::Justification::centredRight, false);
        }
        // Leaves out the grip and the picker too, even while pickerOpen is set.
        return;
    }

    g.fillAll (juce::Colour (0xFF0A1520));
    g.setColour (juce::Colour (0x30FFFFFF));
    g.drawRect (getLocalBounds(), 1);
    paintControls (g);

    // The trail image is transparent where nothing was drawn, so the view needs its background
    // first. This colour must also stay opaque: it is the last one set before paintTrails() draws
    // its image.
    g.setColour (juce::Colour (0xFF060E18));
    g.fillRect (area);
    if (viewMode == 0)
        paintWave (g, area);
    else
        paintTrails (g, area, viewMode == 2);

    // Status line under the view.
    const juce::Rectangle<int> status (12, area.getBottom() + 4, getWidth() - 24, 16);
    g.setFont (regular (10.5f));
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    juce::String leftText, rightText;
    if (viewMode == 0)
    {
        // Read by the MIDI case alone. liveFrequency wins while it is above 20 Hz; at or below
        // that it counts as no reading and noteFrequency steps in.
        const double f = syncMode == 1 ? (liveFrequency > 20.0 ? liveFrequency : noteFrequency) : followFrequency;
        switch (syncMode)
        {
            case 0: leftText = followFrequency > 20.0 ? juce::String (followFrequency, 1) + " Hz" + (followTop ? " (top)" : " (root)") : "---"; break;
            case 1:
                // A focused note shows f, so the live reading when there is one. Without focus the
                // text shows noteFrequency even if a live reading exists, and the prompts appear
                // when neither branch has a frequency above 20 Hz.
                if (focusNoteId >= 0 && f > 20.0) leftText = juce::String (f, 1) + " Hz (locked)";
                else if (noteFrequency > 20.0) leftText = juce::String (noteFrequency, 1) + " Hz (MIDI)";
                else leftText = learning ? "Click a note..." : "No note";
                break;
            case 2: leftText = juce::String ("Snap: ") + snapDivisionLabel (snapDivision); break;
            default: leftText = "Free"; break;
        }
        // Measured over the same stretch of the snapshot that paintWave() draws, so the level
        // belongs to the visible trace.
        const double r = windowRms (snapshotLeft.data(), ringSize, displayStart, displayLength);
        // Values up to 1e-4 read as -80 dB, which also keeps a silent window away from the
        // logarithm of zero. An RMS of 0.5 reads -6.0 dB.
        rightText = juce::String (r <= 1.0e-4 ? -80.0 : 20.0 * std::log10 (r), 1) + " dB";
    }
    else
    {
        leftText = viewMode == 1 ? "XY Lissajous" : "XYZ Phase";
        // The sign is turned round: a gain of 4 shows as -12.0 dB.
        rightText = viewMode == 1 ? juce::String (-20.0 * std::log10 (xyGain), 1) + " dB" : juce::String ("Drag to orbit");
    }
    g.drawText (leftText, status, juce::Justification::centredLeft, false);
    g.drawText (rightText, status, juce::Justification::centredRight, false);

    paintGrip (g);
    // Last, because the open panel reaches down over the view and must cover the trace.
    if (pickerOpen)
        paintPicker (g);
}

void Oscilloscope::paintControls (juce::Graphics& g)
{
    const int w = getWidth();
    const auto acc = accent();
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (semiBold (12.0f));
    g.drawText ("Visualizer", juce::Rectangle<int> (12, 6, 90, 20), juce::Justification::centredLeft, false);
    const char* tabs[] = { "Wave", "XY", "XYZ" };
    // The loop index is the viewMode value, so the order of the tab names is fixed by the modes.
    for (int i = 0; i < 3; ++i)
        drawButton (g, { 100 + 45 * i, 6, 42, 20 }, tabs[i], viewMode == i, acc);

    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.setFont (regular (12.0f));
    g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x95"), juce::Rectangle<int> (w - 28, 6, 20, 20), juce::Justification::centred, false);
    g.drawText (juce::String::fromUTF8 ("\xe2\x97\x89"), juce::Rectangle<int> (w - 52, 8, 18, 16), juce::Justification::centred, false);
    const juce::Rectangle<float> swatch ((float) w - 74.0f, 8.0f, 16.0f, 16.0f);
    g.setColour (swatchColour());
    g.fillRoundedRectangle (swatch, 3.0f);
    // The border brightens while the picker is open.
    g.setColour (juce::Colours::white.withAlpha (pickerOpen ? 0.9f : 0.3f));
    g.drawRoundedRectangle (swatch, 3.0f, 1.0f);

    if (viewMode == 0)
    {
        const char* syncs[] = { "Follow", "MIDI", "Snap", "Free" };
        // Right-aligned: the fourth button ends at w - 193 + 141 + 44 = w - 8. The index is the
        // syncMode value, so the names must keep that order.
        for (int j = 0; j < 4; ++j)
            drawButton (g, { w - 193 + 47 * j, 34, 44, 16 }, syncs[j], syncMode == j, acc);
        if (syncMode == 1)
        {
            // Ends at w - 199, six pixels to the left of the first sync button.
            const juce::Rectangle<int> learn (w - 247, 34, 48, 16);
            if (learning)
            {
                const double t = nowMs();
                // Pulses between alpha 0.4 and 0.8 with a period of 2 pi / 0.008, about 785 ms. It
                // moves only as fast as the component is repainted.
                g.setColour (acc.withAlpha ((float) (0.4 + 0.4 * (0.5 + 0.5 * std::sin (0.008 * t)))));
                g.fillRoundedRectangle (learn.toFloat(), 3.0f);
                g.setColour (juce::Colours::white);
                g.setFont (semiBold (10.0f));
                g.drawText ("LEARN", learn, juce::Justification::centred, false);
            }
            else
            {
                // A negative focusNotePitch means no note has been chosen, and the button then
                // shows its prompt unlit.
                drawButton (g, learn, focusNotePitch >= 0 ? noteName (focusNotePitch) : juce::String ("LEARN"), focusNotePitch >= 0, acc);
            }
        }
        else if (syncMode == 2)
        {
            for (int k = 0; k < 5; ++k)
                drawButton (g, { 8 + 34 * k, 34, 32, 16 }, snapDivisionLabel (k), snapDivision == k, acc);
        }
        else if (syncMode == 0)
        {
            drawButton (g, { 8, 33, 44, 18 }, "Low", ! followTop, acc);
            drawButton (g, { 55, 33, 44, 18 }, "High", followTop, acc);
        }
        // The wave view uses this row for its sync buttons, so the sliders below are left to the
        // XY and XYZ views.
        return;
    }

    for (int i = 0; i < sliderCount(); ++i)
    {
        const auto r = sliderBounds (i);
        double fraction = 0.0;
        juce::String label;
        if (viewMode == 1)
        {
            // Each fraction is the value's place in its range, 0 to 10 ms here. The index must
            // keep the order in which sliderBounds() places the sliders.
            if (i == 0) { fraction = xyOffsetMs / 10.0; label = sliderLabel ("Offset", xyOffsetMs, "ms"); }
            // The bar is full at 0.98 while the label is a percentage of 1, so 0.49 fills half the
            // bar and reads 49.0%.
            if (i == 1) { fraction = persist / 0.98; label = sliderLabel ("Persist", persist * 100.0, "%"); }
            if (i == 2) { fraction = glow / 4.0; label = sliderLabel ("Glow", glow, ""); }
        }
        else
        {
            // Depth runs from 0.5 to 4, so 2.25 stands at (2.25 - 0.5) / 3.5 = 0.5.
            if (i == 0) { fraction = (camera.depth - 0.5) / 3.5; label = sliderLabel ("Depth", camera.depth, ""); }
            if (i == 1) { fraction = persist / 0.98; label = sliderLabel ("Persist", persist * 100.0, "%"); }
            if (i == 2) { fraction = glow / 4.0; label = sliderLabel ("Glow", glow, ""); }
            // Scaled by 1000 for the label, as one decimal would hide values this small: 0.05
            // fills the bar and reads 50.0.
            if (i == 3) { fraction = spin / 0.05; label = sliderLabel ("Spin", spin * 1000.0, ""); }
        }
        g.setColour (juce::Colour (0x18FFFFFF));
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
        g.setColour (acc.withAlpha (0.45f));
        // The limit keeps the fill inside its track when a value lies outside the slider's range.
        g.fillRoundedRectangle (r.toFloat().withWidth ((float) (r.getWidth() * juce::jlimit (0.0, 1.0, fraction))), 3.0f);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.setFont (regular (9.5f));
        g.drawText (label, r, juce::Justification::centred, false);
    }
}

// Draws the snapshot window as one path with a step per pixel column. A sample of 1 lies 45% of
// the height above the centre, which leaves a 5% margin at top and bottom.
void Oscilloscope::paintWave (juce::Graphics& g, juce::Rectangle<int> area)
{
    const float top = (float) area.getY(), height = (float) area.getHeight(), centre = top + height * 0.5f;
    const float x0 = (float) area.getX(), width = (float) area.getWidth();
    if (! controlsHidden)
    {
        g.setColour (juce::Colour (0x0CFFFFFF));
        // Grid lines at quarter steps of amplitude, with the same 0.45 scale as the trace so that
        // they can be read against it.
        for (const float k : { 0.25f, 0.5f, 0.75f, 1.0f })
        {
            g.drawHorizontalLine ((int) (centre - k * 0.45f * height), x0, x0 + width);
            g.drawHorizontalLine ((int) (centre + k * 0.45f * height), x0, x0 + width);
        }
        for (int i = 1; i < 8; ++i)
            g.drawVerticalLine ((int) (x0 + width * (float) i / 8.0f), top, top + height);
        g.setColour (juce::Colour (0x1AFFFFFF));
        g.drawHorizontalLine ((int) centre, x0, x0 + width);
    }

    const int w = area.getWidth();
    if (w <= 0)
        return;
    juce::Path trace;
    // Samples per pixel. A window of 2048 samples over 512 pixels gives 4, and column 10 then
    // covers the samples at offsets 40 to 43.
    const double k = (double) displayLength / w;
    const auto sample = [this] (std::int64_t p) { return ringAt (snapshotLeft.data(), ringSize, p); };
    for (int i = 0; i < w; ++i)
    {
        const float x = x0 + (float) i;
        // With more than one sample per pixel, each column spans its lowest to its highest sample,
        // so a peak narrower than a pixel still shows. Picking single samples would make peaks
        // flicker as the window moves.
        if (k > 1.0)
        {
            const auto from = (std::int64_t) std::floor (displayStart + i * k);
            // At least one sample per column, even if rounding brings both ends together.
            const auto to = std::max (from + 1, (std::int64_t) std::floor (displayStart + (i + 1) * k));
            float lo = sample (from), hi = lo;
            for (auto p = from + 1; p < to; ++p)
            {
                lo = std::min (lo, sample (p));
                hi = std::max (hi, sample (p));
            }
            const float yLo = centre - 0.45f * height * lo, yHi = centre - 0.45f * height * hi;
            if (i == 0)
                trace.startNewSubPath (x, yLo);
            else
                trace.lineTo (x, yLo);
            trace.lineTo (x, yHi);
        }
        else
        {
            const double p = displayStart + i * k;
            // floor rather than a cast, so t stays within 0 to 1 for a negative position as well.
            // Position 100.75 gives base 100 and t 0.75, three quarters of the way to sample 101.
            const auto base = (std::int64_t) std::floor (p);
            const float t = (float) (p - (double) base);
            const float v = sample (base) + (sample (base + 1) - sample (base)) * t;
            const float y = centre - 0.45f * height * v;
            if (i == 0)
                trace.startNewSubPath (x, y);
            else
                trace.lineTo (x, y);
        }
    }
    // A wide faint halo below the narrow core. The cast selects the 0 to 255 overload; a bare int
    // would be ambiguous between that and the float one.
    g.setColour (traceColour.withAlpha ((juce::uint8) 0x26));
    g.strokePath (trace, juce::PathStrokeType (4.0f));
    g.setColour (traceColour);
    g.strokePath (trace, juce::PathStrokeType (1.8f));
}

// Fades what earlier calls drew, adds the current figure and shows the result. The fade counts
// repaints, not time: with persist at 0.9 a stroke keeps about 35% of its alpha after ten calls,
// so a different repaint rate changes the length of the trails.
void Oscilloscope::paintTrails (juce::Graphics& g, juce::Rectangle<int> area, bool xyz)
{
    if (area.isEmpty())
        return;
    // A first call or a new size starts from a cleared image, which drops the old trails.
    if (! trailImage.isValid() || trailImage.getWidth() != area.getWidth() || trailImage.getHeight() != area.getHeight())
        trailImage = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    else
        trailImage.multiplyAllAlphas ((float) persist);

    {
        // Drawing here is relative to the image, not the component; the area's position enters
        // only at drawImageAt(). The block ends this context before the image is used.
        juce::Graphics tg (trailImage);
        // One unit is 42% of the shorter side: in an area of 300 x 200 it is 84 pixels, around the
        // centre (150, 100).
        const float scale = 0.42f * (float) std::min (area.getWidth(), area.getHeight());
        const auto toView = juce::AffineTransform::scale (scale).translated ((float) area.getWidth() * 0.5f, (float) area.getHeight() * 0.5f);
        if (! xyz)
        {
            if (glow > 0.3)
            {
                tg.setColour (traceColour.withAlpha (20.0f / 255.0f));
                // The transform applies to the path before it is stroked, so the thickness stays
                // in pixels: 5 at a glow of 2.
                tg.strokePath (xyPath, juce::PathStrokeType ((float) (2.5 * glow)), toView);
            }
            tg.setColour (traceColour.withAlpha (217.0f / 255.0f));
            tg.strokePath (xyPath, juce::PathStrokeType ((float) std::max (0.8, 0.7 * glow)), toView);
        }
        else
        {
            // Drawn one by one because each segment has its own alpha, which a single stroked path
            // could not carry.
            for (const auto& s : segments)
            {
                const juce::Line<float> line (juce::Point<float> (s.x1, s.y1).transformedBy (toView),
                                              juce::Point<float> (s.x2, s.y2).transformedBy (toView));
                if (glow > 0.3)
                {
                    tg.setColour (traceColour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.06f * s.alpha)));
                    tg.drawLine (line, (float) (2.5 * glow));
                }
                tg.setColour (traceColour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.85f * s.alpha)));
                tg.drawLine (line, (float) std::max (0.8, 0.6 * glow));
            }
        }
    }
    // Takes the opacity of the colour last set on g, so a translucent setColour before this call
    // would dim the trails.
    g.drawImageAt (trailImage, area.getX(), area.getY());
    if (controlsHidden)
        return;

    const auto c = area.toFloat().getCentre();
    // The guides go onto g, not into trailImage, where they would pile up from call to call.
    g.setColour (juce::Colour (xyz ? 0x08FFFFFF : 0x10FFFFFF));
    g.drawHorizontalLine ((int) c.y, (float) area.getX(), (float) area.getRight());
    g.drawVerticalLine ((int) c.x, (float) area.getY(), (float) area.getBottom());
    if (! xyz)
    {
        g.setColour (juce::Colour (0x08FFFFFF));
        g.drawLine (juce::Line<float> (area.toFloat().getTopLeft(), area.toFloat().getBottomRight()), 0.5f);
        g.drawLine (juce::Line<float> (area.toFloat().getBottomLeft(), area.toFloat().getTopRight()), 0.5f);
        return;
    }

    // Axis gizmo in the lower left corner.
    const juce::Point<float> origin ((float) area.getX() + 30.0f, (float) area.getBottom() - 30.0f);
    struct Axis { double x, y, z; juce::uint32 colour; const char* label; };
    const Axis axes[] = { { 1, 0, 0, 0xCCEF4444, "R" }, { 0, -1, 0, 0xCC4ADE80, "L" }, { 0, 0, -1, 0xCC60A5FA, "T" } };
    const double yaw = camera.yaw, pitch = camera.pitch;
    for (const auto& a : axes)
    {
        // Turns the axis by yaw, then by pitch, and drops the depth. With both at 0, R points
        // right, L points up (screen y grows downwards, hence its -1) and T falls onto the origin;
        // a pitch of 90 degrees turns T straight down.
        const double px = 22.0 * (std::sin (yaw) * a.z + std::cos (yaw) * a.x);
        const double py = 22.0 * (std::cos (pitch) * a.y - (std::cos (yaw) * a.z - std::sin (yaw) * a.x) * std::sin (pitch));
        const auto end = origin + juce::Point<float> ((float) px, (float) py);
        g.setColour (juce::Colour (a.colour));
        g.drawLine (juce::Line<float> (origin, end), 1.2f);
        g.setFont (regular (9.0f));
        g.drawText (a.label, juce::Rectangle<float> (end.x - 6.0f, end.y - 6.0f, 12.0f, 12.0f), juce::Justification::centred, false);
    }
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.fillEllipse (origin.x - 2.0f, origin.y - 2.0f, 4.0f, 4.0f);
}

void Oscilloscope::paintPicker (juce::Graphics& g)
{
    const auto panel = pickerBounds();
    // Opaque: it opens over the sync buttons and their texts, which must not show through it.
    g.setColour (juce::Colour (0xFF101824));
    g.fillRoundedRectangle (panel.toFloat(), 4.0f);
    g.setColour (juce::Colour (0x44FFFFFF));
    g.drawRoundedRectangle (panel.toFloat(), 4.0f, 1.0f);

    // Field, hue bar and button fill the panel's height exactly: 4 + 92 + 6 + 12 + 2 + 14 = 130,
    // the height in pickerBounds().
    const juce::Rectangle<int> field (panel.getX() + 4, panel.getY() + 4, 152, 92);
    // Not cleared, since the loops set each pixel.
    juce::Image sv (juce::Image::RGB, field.getWidth(), field.getHeight(), false);
    // Saturation grows to the right and brightness upwards. Dividing by 151 and 91, the last
    // indices, lets the edges reach exactly 0 and 1.
    for (int y = 0; y < field.getHeight(); ++y)
        for (int x = 0; x < field.getWidth(); ++x)
            sv.setPixelAt (x, y, juce::Colour::fromHSV (pickerHue, (float) x / 151.0f, 1.0f - (float) y / 91.0f, 1.0f));
    // Drawn whole: an image takes the opacity of the colour set last (the border's).
    g.setOpacity (1.0f);
    g.drawImageAt (sv, field.getX(), field.getY());
    // Saturation 0.5 and brightness 0.75 put the ring 76 pixels right of and 23 below the field's
    // corner.
    const float ringX = (float) field.getX() + pickerSaturation * 152.0f, ringY = (float) field.getY() + (1.0f - pickerBrightness) * 92.0f;
    g.setColour (juce::Colours::white);
    g.drawEllipse (ringX - 4.0f, ringY - 4.0f, 8.0f, 8.0f, 1.5f);

    const juce::Rectangle<int> bar (field.getX(), field.getBottom() + 6, 152, 12);
    for (int x = 0; x < bar.getWidth(); ++x)
    {
        // Hue is circular, so the bar stops just short of 1, which would repeat the red of 0.
        g.setColour (juce::Colour::fromHSV ((float) x / 152.0f, 1.0f, 1.0f, 1.0f));
        g.fillRect (bar.getX() + x, bar.getY(), 1, bar.getHeight());
    }
    g.setColour (juce::Colours::white);
    g.drawRect (juce::Rectangle<float> ((float) bar.getX() + pickerHue * 152.0f - 2.0f, (float) bar.getY() - 1.0f, 4.0f, 14.0f), 1.0f);
    drawButton (g, { bar.getRight() - 40, bar.getBottom() + 2, 40, 14 }, "Reset", false, accent());
}

void Oscilloscope::paintGrip (juce::Graphics& g)
{
    const auto r = gripBounds().toFloat();
    g.setColour (juce::Colour (0x44FFFFFF));
    // Three parallel diagonals that shorten towards the corner, cutting it off at 10, 6 and 2
    // pixels.
    for (int i = 0; i < 3; ++i)
    {
        const float o = 4.0f * (float) i;
        g.drawLine (r.getRight() - 10.0f + o, r.getBottom(), r.getRight(), r.getBottom() - 10.0f + o, 1.0f);
    }
}
