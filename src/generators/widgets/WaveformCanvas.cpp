/*
 * Edits a curve of points with the mouse and paints it. Time 0 to 1 spans the width, and the value
 * range fills the middle 90 % of the height. A press chooses one action and records the selected
 * point and what is being dragged; drags then move that point or one of its handles, and the
 * release clears the drag state. The list is expected in time order, which inserting and dragging
 * preserve. The clickable area of the tie icon is set during painting, so it does not respond
 * before the first paint.
 */
#include "generators/widgets/WaveformCanvas.h"

#include "model/CurveEvaluation.h"
#include "generators/lfo/WaveformShapes.h"
#include "generators/widgets/GeneratorLook.h"

#include <algorithm>
#include <cmath>

namespace
{
// A twentieth of the height stays free at the top and at the bottom (0.05 + 0.9 + 0.05 = 1), so
// points at the ends of the value range are not cut off.
constexpr float margin = 0.05f;
constexpr float usable = 0.9f;

float distance (juce::Point<float> a, juce::Point<float> b) { return a.getDistanceFrom (b); }

juce::Colour whiteAlpha (float fraction)
{
    return juce::Colour::fromRGBA (255, 255, 255, static_cast<juce::uint8> (std::lround (fraction * 255.0f)));
}

juce::Path linkGlyph()
{
    // Two interlocking rounded links on a 24-unit grid.
    const auto chain = [] (juce::Path& p, std::initializer_list<juce::Point<float>> pts) {
        // Reads a start point followed by pairs of control and end point; a point left over at the
        // end becomes a straight line. The seven points of each link make three curves.
        auto it = pts.begin();
        p.startNewSubPath (*it++);
        while (it != pts.end())
        {
            const auto ctrl = *it++;
            if (it == pts.end())
            {
                p.lineTo (ctrl);
                break;
            }
            p.quadraticTo (ctrl, *it++);
        }
    };
    juce::Path p;
    chain (p, { { 10, 13 }, { 17.5f, 13.5f }, { 20.5f, 8.5f }, { 17.5f, 6.5f }, { 14.5f, 3.5f }, { 10.5f, 6.5f }, { 8.75f, 8.2f } });
    chain (p, { { 14, 11 }, { 6.5f, 10.5f }, { 3.5f, 15.5f }, { 6.5f, 17.5f }, { 9.5f, 20.5f }, { 13.5f, 17.5f }, { 15.25f, 15.8f } });
    return p;
}
} // namespace

WaveformCanvas::WaveformCanvas() : WaveformCanvas (currentGeneratorLook().accent) {}

WaveformCanvas::WaveformCanvas (juce::uint32 accentColour) : curveColour (accentColour)
{
    // The owner cannot have set onChange yet, so filling in the default shape notifies nobody.
    setPoints (defaultWaveformPoints());
}

WaveformCanvas::~WaveformCanvas() = default;

float WaveformCanvas::xOf (double t) const { return static_cast<float> (getWidth()) * static_cast<float> (t); }

float WaveformCanvas::yOf (double v) const
{
    const auto h = static_cast<float> (getHeight());
    // Screen y grows downwards, so the value is subtracted from the height. With h = 200 and a
    // range of 0 to 1, a value of 0.5 gives 200 - 90 - 10 = 100.
    return h - usable * h * static_cast<float> ((v - minValue) / (maxValue - minValue)) - margin * h;
}

// The inverse of yOf, without clamping: a y inside the top or bottom margin gives a value outside
// the range, so the callers clamp the result.
double WaveformCanvas::valueAtY (float y) const
{
    const auto h = static_cast<float> (getHeight());
    return static_cast<double> ((h - margin * h - y) / (usable * h)) * (maxValue - minValue) + minValue;
}

// For differences in value, such as the height of a handle, where the margin that yOf adds must
// not be counted.
float WaveformCanvas::pixelsPerValue() const
{
    return usable * static_cast<float> (getHeight()) / static_cast<float> (maxValue - minValue);
}

void WaveformCanvas::changed()
{
    repaint();
    if (onChange)
        onChange();
}

void WaveformCanvas::setPoints (std::vector<PitchPoint> pts)
{
    points = std::move (pts);
    // A straight-only canvas drops handles on the way in; mouseDown and mouseDoubleClick refuse to
    // create them in this mode.
    if (straightOnly)
        for (auto& p : points)
        {
            p.hix = p.hiy = p.hox = p.hoy = 0.0;
            p.broken = false;
        }
    // The old index may not exist in the new list, so the selection and any drag in progress end
    // here.
    selectedIndex = -1;
    dragging = false;
    changed();
}

void WaveformCanvas::flipHorizontal()
{
    for (auto& p : points)
    {
        // Mirroring in time swaps the two handles: an outgoing (0.1, 0.2) becomes an incoming
        // (-0.1, 0.2). The incoming one is saved first because it is overwritten before it is
        // needed.
        const double hix = p.hix, hiy = p.hiy;
        p.t = 1.0 - p.t;
        p.hix = -p.hox;
        p.hiy = p.hoy;
        p.hox = -hix;
        p.hoy = hiy;
    }
    // The mirrored times run backwards through the list, while inserting and dragging need them
    // ascending. Indices change with the order, so the selection is dropped.
    std::stable_sort (points.begin(), points.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    selectedIndex = -1;
    changed();
}

// Returns the first point found inside the radius, not the nearest. Searching from the last one
// picks, among overlapping points, the one painted on top.
int WaveformCanvas::pointNear (juce::Point<float> at, float radius, bool fromLast) const
{
    const int n = static_cast<int> (points.size());
    for (int k = 0; k < n; ++k)
    {
        const int i = fromLast ? n - 1 - k : k;
        const auto& p = points[static_cast<size_t> (i)];
        if (distance (at, { xOf (p.t), yOf (p.value) }) < radius)
            return i;
    }
    return -1;
}

bool WaveformCanvas::pressBezier (juce::Point<float> at)
{
    const int i = pointNear (at, 10.0f, false);
    if (i < 0)
        return true;
    selectedIndex = i;
    // While handleMoved stays false, mouseUp takes this press for a plain click and makes the
    // point straight.
    bezierPress = true;
    handleMoved = false;
    axisLockDecided = false;
    dragging = true;
    // A target of 1 is the outgoing handle, -1 the incoming one and 0 the point itself.
    dragTarget = 1;
    pressPosition = at;
    auto& p = points[static_cast<size_t> (i)];
    // A straight point gets level handles of 0.001, so there is something for the drag to pull
    // out.
    if (! p.hasHandles())
    {
        p.hix = -0.001;
        p.hox = 0.001;
        p.hiy = p.hoy = 0.0;
    }
    repaint();
    return true;
}

bool WaveformCanvas::pressDelete (juce::Point<float> at)
{
    // Covers only the inner points, so the first and the last cannot be deleted and the curve
    // keeps both ends.
    for (int i = static_cast<int> (points.size()) - 2; i >= 1; --i)
    {
        const auto& p = points[static_cast<size_t> (i)];
        if (distance (at, { xOf (p.t), yOf (p.value) }) < 12.0f)
        {
            points.erase (points.begin() + i);
            selectedIndex = -1;
            changed();
            return true;
        }
    }
    return true;
}

bool WaveformCanvas::pressHandle (juce::Point<float> at)
{
    if (selectedIndex < 0 || selectedIndex >= static_cast<int> (points.size()))
        return false;
    const auto& p = points[static_cast<size_t> (selectedIndex)];
    if (! p.hasHandles())
        return false;
    const auto w = static_cast<float> (getWidth());
    const auto k = pixelsPerValue();
    const juce::Point<float> centre { xOf (p.t), yOf (p.value) };
    // Handles are stored as offsets from their point. The time part scales with the width; the
    // value part is subtracted because y grows downwards. paintPoints uses the same formulas, and
    // the two must agree for a handle to be caught where it is drawn.
    const juce::Point<float> out { centre.x + w * static_cast<float> (p.hox), centre.y - static_cast<float> (p.hoy) * k };
    const juce::Point<float> in { centre.x + w * static_cast<float> (p.hix), centre.y - static_cast<float> (p.hiy) * k };
    // The outgoing end is tested first and wins where both ends are within reach, as with very
    // short handles.
    for (const auto& [end, target] : { std::pair { out, 1 }, std::pair { in, -1 } })
        if (distance (at, end) < 8.0f)
        {
            dragTarget = target;
            dragging = true;
            axisLockDecided = false;
            pressPosition = at;
            return true;
        }
    return false;
}

bool WaveformCanvas::pressTieToggle (juce::Point<float> at)
{
    if (linkIconBounds.getWidth() <= 0.0f || linkIconBounds.getHeight() <= 0.0f || ! linkIconBounds.contains (at))
        return false;
    tiedEndpoints = ! tiedEndpoints;
    // Tying copies the first value to the last point at once; untying leaves both values as they
    // are.
    if (tiedEndpoints && points.size() >= 2)
        points.back().value = points.front().value;
    changed();
    return true;
}

void WaveformCanvas::pressAdd (juce::Point<float> at)
{
    PitchPoint p;
    // The limits keep a new point off the two ends of the time range.
    p.t = std::clamp (static_cast<double> (at.x / static_cast<float> (getWidth())), 0.01, 0.99);
    p.value = std::clamp (valueAtY (at.y), minValue, maxValue);
    // Finds the first point with a later time, so the list stays sorted and a new point goes after
    // existing ones at the same time.
    const auto pos = std::upper_bound (points.begin(), points.end(), p.t,
                                       [] (double t, const PitchPoint& q) { return t < q.t; });
    // Taken before the insertion, which may move the storage and make the iterator invalid.
    const auto index = pos - points.begin();
    points.insert (pos, p);
    selectedIndex = static_cast<int> (index);
    dragging = true;
    changed();
}

void WaveformCanvas::mouseDown (const juce::MouseEvent& e)
{
    // Positions are divided by the width and height further on, so a canvas this small takes no
    // presses.
    if (getWidth() < 2 || getHeight() < 2)
        return;
    const auto at = e.getPosition().toFloat();
    const auto& m = e.mods;
    // The order of these tests decides what a press means. Alt with the left button has to come
    // before the plain left-button actions, and adding a point comes last, once no handle, icon or
    // point was hit.
    if (m.isMiddleButtonDown() || (m.isLeftButtonDown() && m.isAltDown()))
    {
        if (! straightOnly)
            pressBezier (at);
        return;
    }
    // With only two points nothing can be deleted, and the press goes on to the picks below, where
    // it can still drag a handle or a point.
    if (m.isRightButtonDown() && points.size() > 2)
    {
        pressDelete (at);
        return;
    }
    if (pressHandle (at))
        return;
    if (m.isLeftButtonDown() && pressTieToggle (at))
        return;
    // Zero makes the drag that follows move a point and not a handle.
    dragTarget = 0;
    if (const int i = pointNear (at, 10.0f, true); i >= 0)
    {
        selectedIndex = i;
        dragging = true;
        repaint();
        return;
    }
    if (! m.isLeftButtonDown())
        return;
    pressAdd (at);
}

void WaveformCanvas::dragHandle (const juce::MouseEvent& e)
{
    auto& p = points[static_cast<size_t> (selectedIndex)];
    const auto at = e.getPosition().toFloat();
    const float px = xOf (p.t), py = yOf (p.value);
    // The pointer's offset from the point, with upwards positive, in value units; dt is the same
    // across, as a fraction of the width.
    double dv = static_cast<double> ((py - at.y) / pixelsPerValue());
    const double dt = static_cast<double> ((at.x - px) / static_cast<float> (getWidth()));
    double dtOut = dt, dtIn = dt;

    // A horizontal lock holds the handle level. A vertical lock keeps a time offset of 0.001 on
    // the handle's own side, so it does not shrink to zero.
    const auto applyLock = [&] {
        if (axisLockHorizontal)
            dv = 0.0;
        else
        {
            dtOut = 0.001;
            dtIn = -0.001;
        }
    };
    // Letting go of Shift forgets the axis, so pressing it again during the same drag chooses
    // anew.
    if (! e.mods.isShiftDown())
        axisLockDecided = false;
    else if (axisLockDecided)
        applyLock();
    else
    {
        const float dx = std::abs (at.x - pressPosition.x), dy = std::abs (at.y - pressPosition.y);
        // The axis is chosen once the pointer is more than 4 px from where it was pressed; until
        // then the handle moves freely. A move of 6 across and 3 up locks to horizontal, and so
        // does a tie.
        if (dx > 4.0f || dy > 4.0f)
        {
            axisLockDecided = true;
            axisLockHorizontal = dx >= dy;
            applyLock();
        }
    }

    // Alt separates the two handles, and they stay separate after the key is released. A drag that
    // began as a bezier press is left out, because Alt may be what started it.
    if (e.mods.isAltDown() && ! bezierPress)
        p.broken = true;
    if (dragTarget > 0)
    {
        // The clamp keeps the outgoing handle on the later side of its point and at most 0.25 long
        // in time. Unless broken, the other handle mirrors it: pulling to (0.1, 0.3) sets the
        // incoming one to (-0.1, -0.3).
        p.hox = std::clamp (dtOut, 0.0, 0.25);
        p.hoy = dv;
        if (! p.broken)
        {
            p.hix = -p.hox;
            p.hiy = -dv;
        }
    }
    else
    {
        p.hix = std::clamp (dtIn, -0.25, 0.0);
        p.hiy = dv;
        if (! p.broken)
        {
            p.hox = -p.hix;
            p.hoy = -dv;
        }
    }
    handleMoved = true;
}

void WaveformCanvas::dragPoint (const juce::MouseEvent& e)
{
    const auto at = e.getPosition().toFloat();
    double t = static_cast<double> (at.x / static_cast<float> (getWidth()));
    double value = std::clamp (valueAtY (at.y), minValue, maxValue);
    if (e.mods.isShiftDown())
    {
        // Shift snaps to the grid, and fewer than two rows count as a single step over the whole
        // range. With a range of 0 to 1 and 4 rows the step is 0.25, so 0.6 snaps to 0.5.
        const double step = (maxValue - minValue) / (gridRows < 2 ? 1 : gridRows);
        value = std::clamp (minValue + std::round ((value - minValue) / step) * step, minValue, maxValue);
        const int cols = gridColumns < 2 ? 1 : gridColumns;
        t = std::clamp (std::round (t * cols) / cols, 0.0, 1.0);
    }

    const auto last = static_cast<int> (points.size()) - 1;
    auto& p = points[static_cast<size_t> (selectedIndex)];
    // The end points keep their time and move only in value. When tied, the opposite end takes the
    // same value, so the two stay level during the drag.
    if (selectedIndex == 0 || selectedIndex == last)
    {
        p.value = value;
        if (tiedEndpoints && last > 0)
            points[selectedIndex == 0 ? static_cast<size_t> (last) : 0].value = value;
        return;
    }
    // Both neighbours exist, since the end points have returned above. With neighbours at 0.2 and
    // 0.4 the point is held between 0.205 and 0.395, even if snapping asked for a time beyond
    // that.
    const double prev = points[static_cast<size_t> (selectedIndex - 1)].t;
    const double next = points[static_cast<size_t> (selectedIndex + 1)].t;
    // Neighbours closer than the two keep-out bands: sit between them so the
    // order of the points never changes.
    if (next - prev < 0.01)
        t = 0.5 * (prev + next);
    else if (t < prev + 0.005)
        t = prev + 0.005;
    else
        t = std::min (t, next - 0.005);
    p.t = t;
    p.value = value;
}

void WaveformCanvas::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || selectedIndex < 0 || selectedIndex >= static_cast<int> (points.size()) || getWidth() < 2
        || getHeight() < 2)
        return;
    if (dragTarget != 0)
        dragHandle (e);
    else
        dragPoint (e);
    changed();
    // Checked again because onChange has just run and may have replaced the points, which clears
    // the selection.
    if (selectedIndex >= 0 && selectedIndex < static_cast<int> (points.size()) && onPointDragged)
    {
        const auto& p = points[static_cast<size_t> (selectedIndex)];
        onPointDragged (selectedIndex, p.t, p.value);
    }
}

void WaveformCanvas::mouseUp (const juce::MouseEvent&)
{
    // Worked out before the flags it depends on are reset.
    const bool straighten = bezierPress && ! handleMoved && selectedIndex >= 0
                            && selectedIndex < static_cast<int> (points.size());
    dragging = bezierPress = handleMoved = axisLockDecided = false;
    dragTarget = 0;
    if (straighten)
    {
        auto& p = points[static_cast<size_t> (selectedIndex)];
        p.hix = p.hiy = p.hox = p.hoy = 0.0;
        changed();
    }
}

// Acts on the selected point, not on the pointer's position, and toggles it: existing handles are
// removed, otherwise level ones reaching 0.08 to each side are added.
void WaveformCanvas::mouseDoubleClick (const juce::MouseEvent&)
{
    if (straightOnly || selectedIndex < 0 || selectedIndex >= static_cast<int> (points.size()))
        return;
    auto& p = points[static_cast<size_t> (selectedIndex)];
    if (p.hasHandles())
        p.hix = p.hiy = p.hox = p.hoy = 0.0;
    else
    {
        p.hix = -0.08;
        p.hox = 0.08;
        p.hiy = p.hoy = 0.0;
    }
    changed();
}

void WaveformCanvas::paintGrid (juce::Graphics& g, float w, float h) const
{
    const int cols = gridColumns;
    for (int i = 1; i < cols; ++i)
    {
        const int half = cols / 2, quarter = cols / 4;
        const float a = (half > 0 && i == half) ? 0.14f
                        : (quarter >= 1 && i % quarter == 0) ? 0.1f
                        : (i % 2 == 1)                       ? 0.035f
                                                             : 0.06f;
        g.setColour (whiteAlpha (a));
        g.fillRect (static_cast<float> (static_cast<int> (static_cast<float> (i) * w / static_cast<float> (cols))), 0.0f, 1.0f, h);
    }
    const int rows = std::max (1, gridRows);
    for (int i = 1; i < rows; ++i)
    {
        // Quarter lines need at least 8 rows here; with a quarter of 1 every line would count as
        // one.
        const int half = rows / 2, quarter = rows / 4;
        const float a = (i == half) ? 0.14f : (quarter >= 2 && i % quarter == 0) ? 0.1f : (i % 2 == 1) ? 0.04f : 0.06f;
        g.setColour (whiteAlpha (a));
        // Uses the same margins as yOf, so the lines lie at the values that a drag with Shift
        // snaps to.
        const float y = h - (static_cast<float> (i) / static_cast<float> (rows)) * usable * h - margin * h;
        g.fillRect (0.0f, static_cast<float> (static_cast<int> (y)), w, 1.0f);
    }
}

void WaveformCanvas::paintCurve (juce::Graphics& g, float w) const
{
    const int n = static_cast<int> (w);
    juce::Path path;
    for (int i = 0; i < n; ++i)
    {
        // One sample per pixel column, with n - 1 as divisor so that the last column reaches t =
        // 1: for n = 101, column 50 is t = 0.5. It needs at least two columns, which paint makes
        // sure of.
        const double t = static_cast<double> (i) / (n - 1);
        const juce::Point<float> v { static_cast<float> (i), yOf (evaluateCurve (points, t)) };
        if (i == 0)
            path.startNewSubPath (v);
        else
            path.lineTo (v);
    }
    g.setColour (juce::Colour (curveColour));
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void WaveformCanvas::paintPoints (juce::Graphics& g) const
{
    const auto w = static_cast<float> (getWidth());
    const auto k = pixelsPerValue();
    // Only the selected point shows its handles, which matches pressHandle, where only those can
    // be caught. They are drawn before the points and so lie beneath them.
    if (selectedIndex >= 0 && selectedIndex < static_cast<int> (points.size()))
    {
        const auto& p = points[static_cast<size_t> (selectedIndex)];
        if (p.hasHandles())
        {
            const juce::Point<float> c { xOf (p.t), yOf (p.value) };
            g.setColour (juce::Colour (0x80ffffffu));
            for (const auto& end : { juce::Point<float> { c.x + w * static_cast<float> (p.hox), c.y - static_cast<float> (p.hoy) * k },
                                     juce::Point<float> { c.x + w * static_cast<float> (p.hix), c.y - static_cast<float> (p.hiy) * k } })
            {
                g.drawLine ({ c, end }, 1.0f);
                g.fillEllipse (end.x - 3.0f, end.y - 3.0f, 6.0f, 6.0f);
            }
        }
    }
    for (size_t i = 0; i < points.size(); ++i)
    {
        const bool selected = static_cast<int> (i) == selectedIndex;
        const float d = selected ? 8.0f : 6.0f;
        g.setColour (selected ? juce::Colours::white : juce::Colour (curveColour));
        g.fillEllipse (xOf (points[i].t) - d / 2, yOf (points[i].value) - d / 2, d, d);
    }
}

void WaveformCanvas::paintLinkIcon (juce::Graphics& g)
{
    if (points.empty())
        return;
    const auto& first = points.front();
    // Stored for pressTieToggle as well as for drawing, so the clickable area follows the first
    // point whenever the canvas is painted.
    linkIconBounds = { xOf (first.t) + 5.0f, yOf (first.value) - 19.0f, 14.0f, 14.0f };
    static const juce::Path glyph = linkGlyph();
    auto path = glyph;
    // Shrinks a copy of the shared glyph from its 24-unit grid to 14 px, then moves it into place;
    // the static original stays unscaled for the next paint.
    path.applyTransform (juce::AffineTransform::scale (14.0f / 24.0f).translated (linkIconBounds.getPosition()));
    g.setColour (juce::Colour (tiedEndpoints ? 0xff22c55eu : 0x8094a3b8u));
    g.strokePath (path, juce::PathStrokeType (0.875f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void WaveformCanvas::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // Too small to draw a curve (and the per-column sampling would divide by zero).
    if (w < 2.0f || h < 2.0f)
        return;
    g.fillAll (juce::Colour (0xff050508u));
    // Painted from back to front, so the curve covers the grid, the points cover the curve, and
    // the frame and the icon end up on top.
    paintGrid (g, w, h);
    paintCurve (g, w);
    paintPoints (g);
    g.setColour (juce::Colour (0xff252530u));
    g.drawRect (getLocalBounds(), 1);
    paintLinkIcon (g);
}
