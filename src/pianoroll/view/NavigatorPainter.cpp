/*
 * Draws the navigator in two forms, a strip docked below the toolbar and a floating window. Both
 * bring the pitch range up to date, build a MapSpan from it, draw the notes from a cached image
 * and lay the trigger cues, the view box and the playhead over that image, so these can move
 * without the notes being drawn again. Painting also stores the rectangles of the buttons, the map
 * and the view box in members, which thus hold the layout of the last paint.
 */
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/NavigatorMap.h"
#include "pianoroll/view/TriggerPosition.h"

namespace nav = vt::roll::navigator;

namespace
{
juce::Font semiBold (float h) { return vt::fonts::make (vt::fonts::Weight::semiBold, h); }

/** The map of notes, redrawn only when the sketch, the map's size or its range changed. */
void paintNavigatorNotes (juce::Graphics& g, NavigatorState::MapCache& cache, const nav::MapSpan& span, const std::vector<NoteData>& notes,
                      std::int64_t key, juce::Colour accent)
{
    // Rounded up so that a map of fractional size still fits into the image: a width of 300.4 gets
    // 301 pixels.
    const int w = static_cast<int> (std::ceil (span.map.getWidth())), h = static_cast<int> (std::ceil (span.map.getHeight()));
    if (w <= 0 || h <= 0 || notes.empty())
        return;
    const int beats = static_cast<int> (span.endBeat);
    // An image that is not valid forces a drawing even when the other values happen to match, as
    // they might before the first one.
    if (cache.key != key || cache.width != w || cache.height != h || cache.low != span.low || cache.high != span.high
        || cache.beats != beats || cache.accent != accent.getARGB() || ! cache.image.isValid())
    {
        // Starts out transparent, so the background painted by the strip or the window shows
        // between the notes.
        cache.image = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics ig (cache.image);
        auto local = span;
        // The image has its own origin, so the map is moved to 0, 0 for drawing and its real
        // position is applied only when the image is placed. Moving the floating window therefore
        // does not redraw the notes.
        local.map = span.map.withPosition (0.0f, 0.0f);
        nav::paintNotes (ig, local, notes, accent);
        cache.key = key;
        cache.width = w;
        cache.height = h;
        cache.low = span.low;
        cache.high = span.high;
        cache.beats = beats;
        cache.accent = accent.getARGB();
    }
    // At full opacity, whatever colour an earlier painter left behind.
    const juce::Graphics::ScopedSaveState save (g);
    g.setOpacity (1.0f);
    g.drawImageTransformed (cache.image, juce::AffineTransform::translation (span.map.getX(), span.map.getY()));
}
} // namespace

// Both forms share this range and its key, so the first one painted after a change does the work.
// It must run before a span is built from the two pitch members.
void PianoRollEditor::updateNavigatorPitchRange()
{
    if (lastSeenChangeCount == navigatorRangeKey)
        return;
    navigatorRangeKey = lastSeenChangeCount;
    std::tie (navigatorPitchLow, navigatorPitchHigh) = nav::pitchRange (notes, zoomY, scrollY);
}

// A box 5 pixels wide around a beat on the docked map, empty when the strip is not showing. The 36
// and 18 stand for the arrow buttons and must match the map in paintNavigatorStrip. With a width
// of 1000, a keyboard of 100 and 64 beats, beat 16 falls at 216 + 118 = 334 and the box starts at
// 332.
juce::Rectangle<int> PianoRollEditor::getNavigatorMarkerBounds (double beat) const
{
    if (! navigatorShown || navigatorFloating)
        return {};
    const double t = timelineBeats;
    // Keeps the division below away from a timeline of no length.
    if (t < 0.01 || beat < 0.0 || beat > t)
        return {};
    const int x = static_cast<int> (beat / t * (getWidth() - keyboardWidth - 36) + keyboardWidth + 18) - 2;
    return { x, toolbarHeight, 5, navigatorStripHeight };
}

// startBeat, endBeat, low and high must be those the notes were drawn with, or the box would not
// line up with them. navigatorViewBox is stored before the early return, so it is empty whenever
// no box is drawn.
void PianoRollEditor::paintNavigatorViewBox (juce::Graphics& g, const juce::Rectangle<float> map, double startBeat, double endBeat, int low,
                                             int high, bool floating)
{
    const nav::MapSpan span { map, startBeat, endBeat, low, high };
    navigatorViewBox = nav::viewBox (span, { scrollX, scrollY, zoomX, zoomY, timelineBeats, floating });
    if (navigatorViewBox.isEmpty())
        return;
    const auto accent = vt::roll::chrome::accent();
    const auto box = navigatorViewBox;
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (map.toNearestInt());
    g.setColour (juce::Colour (0x40000000));
    // Dims the map around the box in four pieces. Those above and below take the full width and
    // those at the sides only the box's height, so no corner is darkened twice.
    for (const auto& r : { map.withBottom (box.getY()), map.withTop (box.getBottom()),
                           box.withX (map.getX()).withRight (box.getX()), box.withX (box.getRight()).withRight (map.getRight()) })
        if (! r.isEmpty())
            g.fillRect (r);
    g.setColour (accent.withAlpha ((juce::uint8) 0x14));
    g.fillRect (box);
    g.setColour (accent.withAlpha ((juce::uint8) 0xb2));
    g.drawRect (box, 1.0f);

    const float ppb = span.pixelsPerBeat(), rh = span.rowHeight();
    if (floating)
    {
        const float vb = static_cast<float> (timelineBeats) / zoomX, vr = 128.0f / zoomY;
        // The cross marks the middle of the view. It is held inside the map, so it stays on the
        // border when that middle lies beyond the range shown.
        const float cx = juce::jlimit (map.getX(), map.getRight(), (vb * 0.5f + scrollX - static_cast<float> (startBeat)) * ppb + map.getX());
        // The middle row is 127 - scrollY - vr / 2: with zoomY 4 and scrollY 40, vr is 32 and the
        // row is 71. It is then measured upwards from low at the map's bottom, with 0.5 added for
        // the middle of the row.
        const float cy = juce::jlimit (map.getY(), map.getBottom(),
                                       map.getBottom() - (127.0f - scrollY - vr * 0.5f - static_cast<float> (low) + 0.5f) * rh);
        // The arms are 5 pixels long and shrink once the map is less than about 17 pixels high.
        const float q = std::min (map.getHeight() * 0.3f, 5.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 0x80));
        g.drawLine (cx - 1.5f - q, cy, cx - 1.5f, cy, 1.0f);
        g.drawLine (cx + 1.5f, cy, cx + 1.5f + q, cy, 1.0f);
        g.drawLine (cx, cy - 1.5f - q, cx, cy - 1.5f, 1.0f);
        g.drawLine (cx, cy + 1.5f, cx, cy + 1.5f + q, 1.0f);
    }
    // Read once, so that the range test and the drawn position use the same value even if playback
    // moves it meanwhile.
    const double ph = playheadBeat.load();
    if (ph >= startBeat && ph <= endBeat)
    {
        g.setColour (juce::Colour (playheadColour).withAlpha ((juce::uint8) 0xcc));
        g.fillRect (static_cast<float> (static_cast<int> (static_cast<float> (ph - startBeat) * ppb + map.getX())), map.getY(), 1.0f, map.getHeight());
    }
}

void PianoRollEditor::paintNavigatorStrip (juce::Graphics& g)
{
    const float tb = static_cast<float> (toolbarHeight), kb = static_cast<float> (keyboardWidth);
    const float W = static_cast<float> (getWidth()), sh = static_cast<float> (navigatorStripHeight);
    // These two are stored before the clip test, so they follow the layout even when a paint
    // leaves the strip out.
    navigatorStripMapBounds = { kb, tb, W - kb, sh };
    navigatorPopOutBounds = { 0.0f, tb, kb, sh };
    if (! g.clipRegionIntersects (juce::Rectangle<float> (kb - 2.0f, tb - 2.0f, W - kb + 4.0f, sh + 4.0f).toNearestInt()))
        return;
    const auto accent = vt::roll::chrome::accent();

    g.setColour (juce::Colour (0xff080d18));
    g.fillRect (0.0f, tb, W, sh);
    if (W > 0.0f)
    {
        g.setColour (juce::Colour (0xff1e293b));
        g.fillRect (0.0f, static_cast<float> (static_cast<int> (tb + sh - 1.0f)), W, 1.0f);
    }

    // Pop-out icon: four arrows to the corners around a small square; it spins while playing.
    {
        const auto c = navigatorPopOutBounds.getCentre();
        juce::Path icon;
        for (const float dx : { -1.0f, 1.0f })
            for (const float dy : { -1.0f, 1.0f })
            {
                icon.startNewSubPath (c.x + 1.5f * dx, c.y + 1.5f * dy);
                icon.lineTo (c.x + 5.5f * dx, c.y + 5.5f * dy);
            }
        juce::Path square;
        square.addRectangle (juce::Rectangle<float> (5.0f, 5.0f).withCentre (c));
        // A quarter turn per beat about the icon's centre. The icon looks the same after each
        // quarter turn, so it appears upright on every whole beat.
        const auto spin = isPlaying.load() ? juce::AffineTransform::rotation (static_cast<float> (playheadBeat.load()) * juce::MathConstants<float>::halfPi, c.x, c.y)
                                           : juce::AffineTransform();
        g.setColour (accent.withAlpha ((juce::uint8) 0xb2));
        g.strokePath (icon, juce::PathStrokeType (1.2f), spin);
        g.strokePath (square, juce::PathStrokeType (0.8f), spin);
    }

    navigatorStripBackBounds = { kb, tb, 18.0f, sh };
    navigatorStripForwardBounds = { W - 18.0f, tb, 18.0f, sh };
    // dir is both the way the arrow points and the value navigatorButtonHover has for that button:
    // -1 for back, 1 for forward.
    for (const int dir : { -1, 1 })
    {
        const auto r = dir < 0 ? navigatorStripBackBounds : navigatorStripForwardBounds;
        const bool hovered = navigatorButtonHover == dir;
        g.setColour (hovered ? accent.withAlpha ((juce::uint8) 0x40) : juce::Colour (0x18ffffff));
        g.fillRect (r);
        // Drawn as a path: the interface face has no arrow glyphs.
        const auto c = r.toNearestInt().toFloat().getCentre();
        juce::Path arrow;
        const float d = static_cast<float> (dir);
        arrow.addTriangle (c.x + 3.5f * d, c.y, c.x - 3.0f * d, c.y - 4.0f, c.x - 3.0f * d, c.y + 4.0f);
        g.setColour (hovered ? accent : juce::Colour (0xff94a3b8));
        g.fillPath (arrow);
    }

    updateNavigatorPitchRange();
    // Leaves 18 pixels on each side for the arrow buttons and one pixel above and below.
    const juce::Rectangle<float> map (kb + 18.0f, tb + 1.0f, W - kb - 36.0f, sh - 2.0f);
    const double end = computeTimelineLength();
    const nav::MapSpan span { map, 0.0, end, navigatorPitchLow, navigatorPitchHigh };
    if (span.valid())
        paintNavigatorNotes (g, dockedMapCache, span, notes, lastSeenChangeCount, accent);

    // Cues are drawn on each paint and not into the cached image, because nothing in its key
    // follows them.
    if (playbackMode == 1 && processor != nullptr && map.getHeight() > 0.0f && end > 0.0)
        for (const auto& cue : processor->triggerCues)
        {
            if (! cue.enabled)
                continue;
            // Uses the same scale as the span, which starts at beat 0, so the lines agree with the
            // notes beneath.
            const float x = static_cast<float> (cue.beat) * (map.getWidth() / static_cast<float> (end)) + map.getX();
            if (x < map.getX() || x > map.getRight())
                continue;
            g.setColour (juce::Colour (vt::roll::triggerCueColour (cue.colorIndex)).withAlpha ((juce::uint8) 0x99));
            g.fillRect (static_cast<float> (static_cast<int> (x)), map.getY(), 1.0f, map.getHeight());
        }
    paintNavigatorViewBox (g, map, 0.0, end, navigatorPitchLow, navigatorPitchHigh, false);
}

void PianoRollEditor::paintFloatingNavigator (juce::Graphics& g)
{
    // The window stands in the roll's room; after the roll shrank it stays where it was put back.
    const auto kept = floatingNavigatorBounds();
    navigatorFloatX = kept.getX();
    navigatorFloatY = kept.getY();
    const float x = kept.getX(), y = kept.getY(), w = kept.getWidth(), h = kept.getHeight();
    const auto accent = vt::roll::chrome::accent();
    const juce::Rectangle<float> window (x, y, w, h);

    g.setColour (juce::Colour (0xf0080d18));
    g.fillRoundedRectangle (window, 8.0f);
    g.setColour (juce::Colour (0xff1e293b));
    g.drawRoundedRectangle (window, 8.0f, 1.0f);
    if (w > 16.0f)
    {
        // Inset by the corner radius of 8 at both ends, which keeps the line off the rounded
        // corners and is why the window must be wider than 16.
        g.setColour (accent.withAlpha ((juce::uint8) 0x4c));
        g.fillRect (x + 8.0f, static_cast<float> (static_cast<int> (y + 1.0f)), w - 16.0f, 1.0f);
    }
    g.setColour (juce::Colours::white);
    g.setFont (semiBold (11.0f));
    g.drawText ("Navigation", juce::Rectangle<int> ((int) (x + 10.0f), (int) (y + 2.0f), 100, 22), juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0x40ffffff));
    // Six dots in three columns and two rows, centred in the title bar: two steps of 6 plus a dot
    // of 2.5 make 14.5 pixels, and half of that is the 7.25.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r)
            g.fillRect (x + w / 2.0f - 7.25f + 6.0f * static_cast<float> (c), y + 7.0f + 5.0f * static_cast<float> (r), 2.5f, 2.5f);

    navigatorDockBounds = { x + w - 56.0f, y + 5.0f, 50.0f, 16.0f };
    g.setColour (accent.withAlpha ((juce::uint8) 0x33));
    g.fillRoundedRectangle (navigatorDockBounds, 3.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (navigatorDockBounds, 3.0f, 0.8f);
    g.setFont (semiBold (9.0f));
    g.drawText ("DOCK", navigatorDockBounds.toNearestInt(), juce::Justification::centred, false);
    // This window draws no back and forward buttons, so their stored areas are emptied.
    navigatorFloatBackBounds = {};
    navigatorFloatForwardBounds = {};

    // The title bar takes the top 24 pixels, and 2 remain below the map.
    navigatorMapBounds = { x + 6.0f, y + 24.0f, w - 12.0f, h - 26.0f };
    const auto map = navigatorMapBounds;
    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRoundedRectangle (map, 4.0f);
    g.setColour (juce::Colour (0xff1a2438));
    g.drawRoundedRectangle (map, 4.0f, 0.6f);

    updateNavigatorPitchRange();
    // Two more rows each way than the docked strip: plain notes from 60 to 72 give 57 to 75 there
    // and 55 to 77 here. With its own range and size, this map keeps a separate image cache, or
    // the two forms would overwrite each other's image.
    const int low = std::max (0, navigatorPitchLow - 2), high = std::min (127, navigatorPitchHigh + 2);
    const double end = computeTimelineLength();
    const nav::MapSpan span { map, 0.0, end, low, high };
    if (span.valid())
        paintNavigatorNotes (g, floatingMapCache, span, notes, lastSeenChangeCount, accent);

    if (playbackMode == 1 && processor != nullptr && map.getHeight() > 0.0f && end > 0.0)
    {
        static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        g.setFont (semiBold (8.0f));
        for (const auto& cue : processor->triggerCues)
        {
            if (! cue.enabled)
                continue;
            const float cx = static_cast<float> (cue.beat) * (map.getWidth() / static_cast<float> (end)) + map.getX();
            if (cx < map.getX() || cx > map.getRight())
                continue;
            const juce::Colour colour (vt::roll::triggerCueColour (cue.colorIndex));
            g.setColour (colour.withAlpha ((juce::uint8) 0x80));
            g.fillRect (static_cast<float> (static_cast<int> (cx)), map.getY(), 1.0f, map.getHeight());
            // Clamped so that the remainder below stays a valid index into the names. Octaves
            // count from 0, so note 60 reads C5.
            const int note = juce::jlimit (0, 127, cue.note);
            // A cue that answers to any key shows a star in place of a note name.
            const auto text = cue.anyKey ? juce::String::charToString (0x2605) : juce::String (names[note % 12]) + juce::String (note / 12);
            // The pill is as wide as its text plus 3 pixels on each side, measured with the font
            // set before the loop.
            const float lw = g.getCurrentFont().getStringWidthFloat (text) + 6.0f;
            const juce::Rectangle<float> pill (cx - lw / 2.0f, map.getY() + 1.0f, lw, 11.0f);
            g.setColour (colour.withAlpha ((juce::uint8) 0xb2));
            g.fillRoundedRectangle (pill, 2.5f);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
            g.drawText (text, pill.toNearestInt(), juce::Justification::centred, false);
        }
    }
    // Passes the widened low and high, so the box uses the same rows as the notes under it.
    paintNavigatorViewBox (g, map, 0.0, end, low, high, true);

    const float gx = x + w - 12.0f, gy = y + h - 12.0f;
    g.setColour (juce::Colour (0x40ffffff));
    // Three parallel strokes across the lower right corner, each shorter than the last: the first
    // runs from (0, 10) to (10, 0) relative to gx and gy, the third from (6, 10) to (10, 6).
    for (int i = 0; i < 3; ++i)
        g.drawLine (gx + 3.0f * static_cast<float> (i), gy + 10.0f, gx + 10.0f, gy + 3.0f * static_cast<float> (i), 0.8f);
}
