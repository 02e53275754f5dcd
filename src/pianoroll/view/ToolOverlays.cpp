/*
 * Draws what the Perform and Brush tools lay over the grid: the curve recorded or painted so far,
 * a status pill, the highlighted row and a pitch label. Points are held as beat and fractional
 * pitch and converted to pixels at each paint through the current geometry and continuousPitchY,
 * so the curves follow scrolling and zoom. Nothing here changes the recorded points.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/PitchLabel.h"

#include <cmath>

namespace
{
/** A small rounded pill holding a pitch label, left edge at (x, y - 10). */
void labelPill (juce::Graphics& g, float x, float y, const juce::String& text, juce::Colour fill, juce::Colour outline)
{
    const auto font = vt::fonts::make (vt::fonts::Weight::semiBold, 13.0f);
    const float w = font.getStringWidthFloat (text);
    // The pill is 14 wider than the text and the text box 12 wider, inset by 1 on each side: a
    // text 40 wide gets a 54 pill and a 52 box.
    const juce::Rectangle<float> pill (x, y - 10.0f, w + 14.0f, 20.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (pill, 5.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (pill, 5.0f, 1.0f);
    g.setFont (font);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xf2));
    g.drawText (text, juce::Rectangle<int> ((int) (x + 1.0f), (int) (y - 10.0f), (int) (w + 12.0f), 20), juce::Justification::centred, false);
}
} // namespace

// Gives the y of a fractional pitch, with whole pitches in the middle of their row; scrollY counts
// rows. With scrollY 0, pitch 127 lies half a row below gridTop and pitch 60 lies 67.5 rows below
// it.
float PianoRollEditor::continuousPitchY (double pitch) const noexcept
{
    const auto geo = getGeometry();
    return static_cast<float> (gridTop) + geo.rowHeight() * static_cast<float> (127.5 - pitch - static_cast<double> (scrollY));
}

juce::String PianoRollEditor::getPerformPillText() const
{
    if (performRecording)
        return "REC - Painting pitch at playhead";
    return isPlaying.load() ? "Click+drag to paint pitch at the playhead" : "Press Space, then click+drag to paint pitch live";
}

void PianoRollEditor::paintPerformOverlay (juce::Graphics& g)
{
    if (currentTool != Tool::perform)
        return;
    const auto geo = getGeometry();
    const float rh = geo.rowHeight(), kb = static_cast<float> (keyboardWidth), W = static_cast<float> (getWidth());
    const float gt = static_cast<float> (gridTop);
    const auto accent = vt::roll::chrome::accent();
    // The curve is extended to the pointer only while recording and playback both run, since the
    // playhead supplies the beat of that end.
    const bool reaching = performRecording && isPlaying.load();
    const auto mouse = environment->mousePosition (*this);

    if (performPoints.size() >= 2)
    {
        // (A path holding only its start counts as empty: the first point is told by its place.)
        juce::Path take;
        for (const auto& p : performPoints)
        {
            const juce::Point<float> q (geo.beatToX (p.beat), continuousPitchY (p.pitch));
            if (&p == &performPoints.front())
                take.startNewSubPath (q);
            else
                take.lineTo (q);
        }
        // pitchToY gives the top of a row, so half a row is added to match the row centres used by
        // continuousPitchY.
        if (reaching)
            take.lineTo (geo.beatToX (playheadBeat.load()), geo.pitchToY (geo.yToPitch (mouse.y)) + rh * 0.5f);
        g.setColour (juce::Colour (0xccef4444));
        g.strokePath (take, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

        const double first = performPoints.front().beat;
        // While recording, the band grows with the playhead; afterwards it ends at the last
        // recorded point.
        const double last = performRecording ? playheadBeat.load() : performPoints.back().beat;
        const float width = static_cast<float> (last - first) * geo.pixelsPerBeat();
        // Starting from the opposite ends of the pitch range lets the first point set both limits.
        // Pitches 60.2 and 64.0 give a middle of 62.1, so the band lies on row 62.
        double hi = 0.0, lo = 127.0;
        for (const auto& p : performPoints)
        {
            hi = std::max (hi, p.pitch);
            lo = std::min (lo, p.pitch);
        }
        const int mid = static_cast<int> (std::round ((hi + lo) * 0.5));
        // This also drops a negative width, which arises when the playhead is before the first
        // point.
        if (width > 1.0f)
        {
            g.setColour (juce::Colour (0x1fef4444));
            g.fillRoundedRectangle (geo.beatToX (first), geo.pitchToY (mid), width, rh, 2.0f);
        }
    }

    const auto text = getPerformPillText();
    const juce::Font font (11.0f);
    const float pw = font.getStringWidthFloat (text) + 20.0f;
    // Centred over the grid, not the whole component: with kb 80, W 880 and pw 200, x is 80 + 400
    // - 100 = 380.
    const float x = kb + (W - kb) * 0.5f - pw * 0.5f, y = gt + 6.0f;
    const juce::Rectangle<float> pill (x, y, pw, 22.0f);
    g.setColour (juce::Colour (performRecording ? 0xdd7f1d1d : 0xdd0f172a));
    g.fillRoundedRectangle (pill, 5.0f);
    g.setColour (juce::Colour (performRecording ? 0xb2ef4444 : 0xff334155));
    g.drawRoundedRectangle (pill, 5.0f, 1.0f);
    if (performRecording)
    {
        g.setColour (juce::Colour (0xffef4444));
        g.fillEllipse (x + 6.0f, y + 7.0f, 8.0f, 8.0f);
    }
    g.setFont (font);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
    // The recording text starts at 18 to clear the dot, which ends at 14. Both boxes stop 4 short
    // of the pill's right edge.
    const auto textBox = performRecording ? juce::Rectangle<int> ((int) (x + 18.0f), (int) y, (int) (pw - 22.0f), 22)
                                          : juce::Rectangle<int> ((int) (x + 4.0f), (int) y, (int) (pw - 8.0f), 22);
    g.drawText (text, textBox, juce::Justification::centred, true);

    // Above the grid or over the keyboard there is no row to point at, so the highlight and label
    // are left out.
    if (mouse.y < gt || mouse.x < kb)
        return;
    const int n = geo.yToPitch (mouse.y);
    const float top = geo.pitchToY (n);
    g.setColour (performRecording ? juce::Colour (0x26ef4444) : accent.withAlpha ((juce::uint8) 0x1a));
    g.fillRect (kb, top, W - kb, rh);
    // Distance from the row's centre, positive upward: in a row 20 high, a pointer 5 above the
    // centre reads +25 cents.
    const double cents = (top + rh * 0.5f - mouse.y) / rh * 100.0f;
    labelPill (g, mouse.x + 18.0f, mouse.y, vt::roll::pitchLabel (n, cents), juce::Colour (performRecording ? 0xdd3b0a0a : 0xdd0a0f1a),
               performRecording ? juce::Colour (0x80ef4444) : accent.withAlpha ((juce::uint8) 0x80));
}

// The brush stroke goes first, so whatever the trace candidates draw lands on top of it.
void PianoRollEditor::paintStrokePreview (juce::Graphics& g)
{
    paintBrushStrokePreview (g);
    paintAudioTraceCandidates (g);
}

void PianoRollEditor::paintBrushStrokePreview (juce::Graphics& g)
{
    if (! brushStrokeActive || brushStroke.size() < 2)
        return;
    const auto geo = getGeometry();
    const auto accent = vt::roll::chrome::accent();
    // Restores the clip region on return, so the limit to the grid doesn't affect later painting.
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (getGridBounds().toNearestInt());
    juce::Path path;
    for (const auto& p : brushStroke)
    {
        const juce::Point<float> q (geo.beatToX (p.beat), continuousPitchY (p.pitch));
        if (&p == &brushStroke.front())
            path.startNewSubPath (q);
        else
            path.lineTo (q);
    }
    const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
    // The same path is stroked twice, wide and faint and then narrow and strong, which gives the
    // line a soft halo.
    g.setColour (accent.withAlpha ((juce::uint8) 0x40));
    g.strokePath (path, juce::PathStrokeType (6.0f, curved, juce::PathStrokeType::rounded));
    g.setColour (accent.withAlpha ((juce::uint8) 0xd9));
    g.strokePath (path, juce::PathStrokeType (2.5f, curved, juce::PathStrokeType::rounded));
    const auto& last = brushStroke.back();
    const juce::Point<float> end (geo.beatToX (last.beat), continuousPitchY (last.pitch));
    g.setColour (accent);
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (end));
    // Cents are measured from the nearest whole pitch: 59.7 gives note 60 and -30 cents. Only the
    // note number is limited to 0..127.
    const double m = std::round (last.pitch);
    labelPill (g, end.x + 14.0f, end.y, vt::roll::pitchLabel (juce::jlimit (0, 127, static_cast<int> (m)), (last.pitch - m) * 100.0),
               juce::Colour (0xdd0a0f1a), accent.withAlpha ((juce::uint8) 0x80));
}
