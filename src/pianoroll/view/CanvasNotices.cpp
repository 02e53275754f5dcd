/*
 * Paints the small buttons, notices and drag previews that lie over the roll's grid. Several
 * painters also store the rectangle they used in a member, and the keyboard warning reads some of
 * these to find a free place, so the order of painting matters. The others only read gesture
 * state, such as the held segment or the dragged file, and return at once when it is not active.
 * Positions over notes come from getGeometry, fixed ones from getGridBounds.
 */
#include "pianoroll/PianoRollEditor.h"

#include "analysis/AudioScan.h"
#include "services/Fonts.h"
#include "pianoroll/tools/SegmentHold.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/panels/ImageOverlayPanel.h"
#include "pianoroll/view/PanelsApart.h"

#include <cmath>

namespace chrome = vt::roll::chrome;

namespace
{
juce::Font semiBold (float h) { return vt::fonts::make (vt::fonts::Weight::semiBold, h); }
juce::Font regular (float h) { return vt::fonts::make (vt::fonts::Weight::regular, h); }

/** Two half-links and a bar, on a 24-unit grid scaled to 14 px. */
juce::Path linkIcon()
{
    // The handle length that makes a cubic curve a quarter circle, about 0.552 of the radius, here
    // 5 units.
    constexpr float k = 2.76f;
    juce::Path p;
    p.startNewSubPath (8, 12);
    p.lineTo (16, 12);
    p.startNewSubPath (9, 17);
    p.lineTo (7, 17);
    p.cubicTo (7 - k, 17, 2, 12 + k, 2, 12);
    p.cubicTo (2, 12 - k, 7 - k, 7, 7, 7);
    p.lineTo (9, 7);
    p.startNewSubPath (15, 7);
    p.lineTo (17, 7);
    p.cubicTo (17 + k, 7, 22, 12 - k, 22, 12);
    p.cubicTo (22, 12 + k, 17 + k, 17, 17, 17);
    p.lineTo (15, 17);
    return p;
}

/** One end point of the held segment: a cyan dot in a soft halo. */
void paintHeldSegmentPoint (juce::Graphics& g, juce::Point<float> p)
{
    g.setColour (juce::Colour (0x4422d3ee));
    g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (p));
    g.setColour (juce::Colour (0xff22d3ee));
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (p));
}
} // namespace

// Empties what a paint may leave out. If paintKeyboardWarning does not run afterwards, its
// rectangle stays empty instead of keeping the place from an earlier paint.
void PianoRollEditor::clearSkippableChromeRects()
{
    keyboardWarningBounds = {};
    playbackPanelDrawn = false;
}

void PianoRollEditor::paintCornerButtons (juce::Graphics& g)
{
    const auto layout = currentSideBarLayout();
    // Stored before the help overlay's early return, so both rectangles follow the layout even
    // while the buttons are not drawn.
    helpButtonBounds = layout.help;
    linkButtonBounds = layout.link;
    if (helpOverlayOpen)
        return;

    const auto accent = chrome::accent();
    // Without a processor the count is taken as 0, so the button lights up only while its panel is
    // open.
    const int n = processor != nullptr ? otherInstanceCount : 0;
    const bool active = linkPanelOpen || n > 0;
    const auto base = active ? accent : juce::Colour (0xff475569);
    if (! linkButtonBounds.isEmpty()) // either is left out when the grid has no room for it
    {
        g.setColour (base.withAlpha (active ? 0.2f : 0.12f));
        g.fillRoundedRectangle (linkButtonBounds, 6.0f);
        g.setColour (base.withAlpha (active ? 0.6f : 0.35f));
        g.drawRoundedRectangle (linkButtonBounds, 6.0f, 1.0f);
        const auto iconBox = juce::Rectangle<float> (14.0f, 14.0f).withCentre (linkButtonBounds.getCentre());
        auto icon = linkIcon();
        // Scales first and moves second; the other way round the offset would shrink too. 24 units
        // times 7/12 give the 14 px of iconBox.
        icon.applyTransform (juce::AffineTransform::scale (7.0f / 12.0f).translated (iconBox.getX(), iconBox.getY()));
        g.setColour (active ? accent : (chrome::isLightSkin() ? juce::Colour (0xff1e293b) : juce::Colour (0xffb0bec5)));
        // The path is already scaled, so the width is given in pixels: 2 units of the icon's grid
        // times 7/12.
        g.strokePath (icon, juce::PathStrokeType (7.0f / 6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        if (n > 0)
        {
            // Hangs over the button's corner, 6 px past its right edge and 1 px above its top.
            const juce::Rectangle<float> badge (linkButtonBounds.getRight() - 8.0f, linkButtonBounds.getY() - 1.0f, 14.0f, 14.0f);
            g.setColour (accent);
            g.fillEllipse (badge);
            g.setColour (juce::Colours::white);
            g.setFont (semiBold (8.0f));
            g.drawText (juce::String (n), badge, juce::Justification::centred, false);
        }
    }

    if (helpButtonBounds.isEmpty())
        return;
    g.setColour (accent.withAlpha (0.15f));
    g.fillRoundedRectangle (helpButtonBounds, 6.0f);
    g.setColour (accent.withAlpha (0.5f));
    g.drawRoundedRectangle (helpButtonBounds, 6.0f, 1.0f);
    g.setColour (accent);
    g.setFont (juce::Font (14.0f));
    g.drawText ("?", helpButtonBounds, juce::Justification::centred, false);
}

// Draws the "?" at the grid's lower left, 6 px in and 5 px above the bottom. keyboardWarningArea
// keeps clear of the rectangle stored here, so it knows the button's place as of the last time
// this ran.
void PianoRollEditor::paintShortcutButton (juce::Graphics& g)
{
    const auto grid = getGridBounds();
    shortcutButtonBounds = { grid.getX() + 6.0f, grid.getBottom() - 25.0f, 18.0f, 20.0f };
    g.setColour (shortcutOverlayOpen ? chrome::accent() : juce::Colour (0xff475569));
    g.fillRoundedRectangle (shortcutButtonBounds, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (semiBold (9.5f));
    g.drawText ("?", shortcutButtonBounds, juce::Justification::centred, false);
}

void PianoRollEditor::paintDisabledVeil (juce::Graphics& g)
{
    // The flag is shared through a pointer that may be null; without one the roll counts as
    // enabled.
    if (outputDisabledFlag == nullptr || ! outputDisabledFlag->load())
        return;
    const auto grid = getGridBounds();
    const auto c = grid.getCentre();
    g.setColour (juce::Colour (0xcc0a0a14));
    // Covers the grid alone at 80 % opacity, so the notes still show faintly behind the card.
    g.fillRect (grid);
    const juce::Rectangle<float> card (c.x - 140.0f, c.y - 40.0f, 280.0f, 80.0f);
    g.setColour (juce::Colour (0xee1a1a2e));
    g.fillRoundedRectangle (card, 12.0f);
    g.setColour (juce::Colour (0x66ff4444));
    g.drawRoundedRectangle (card, 12.0f, 1.5f);
    g.setColour (juce::Colour (0xffff6666));
    g.setFont (semiBold (22.0f));
    g.drawText ("VELTRANCIO DISABLED", juce::Rectangle<float> (c.x - 140.0f, c.y - 28.0f, 280.0f, 28.0f), juce::Justification::centred, false);
    g.setColour (juce::Colour (0xbb94a3b8));
    g.setFont (regular (11.0f));
    g.drawText ("Re-enable the plugin in your DAW to resume", juce::Rectangle<float> (c.x - 140.0f, c.y + 4.0f, 280.0f, 20.0f), juce::Justification::centred, false);
}

// Shows how far a press on a segment has come towards a hold, as a ring that fills beside the
// pointer. It reads the clock anew at each paint, so it moves on only when the roll is repainted.
void PianoRollEditor::paintSegmentHoldRing (juce::Graphics& g)
{
    if (! segmentHoldPending || holdNoteId < 0)
        return;
    const float p = vt::roll::segmentHoldProgress (environment->nowMs() - holdPressTime);
    // Nothing shows in the first half of the wait, so a short click does not flash a ring.
    if (p < 0.5f)
        return;
    // Fades the ring in over the second half. At p = 0.75 it is half visible while the arc covers
    // 270 degrees; the arc follows p, not z, and so is already half full when it appears.
    const float z = (p - 0.5f) * 2.0f;
    // Up and to the right of the press, where the pointer does not cover the ring.
    const juce::Point<float> c (holdPressX + 16.0f, holdPressY - 16.0f);
    // Multiplied, not set, so the track never gets stronger than its own 0x55; the arc below goes
    // up to full opacity.
    g.setColour (juce::Colour (0x55ffffff).withMultipliedAlpha (z));
    g.drawEllipse (juce::Rectangle<float> (20.0f, 20.0f).withCentre (c), 2.0f);
    juce::Path arc;
    // Clockwise from nine o'clock (angles here run clockwise from twelve).
    const float start = -juce::MathConstants<float>::halfPi;
    arc.addCentredArc (c.x, c.y, 10.0f, 10.0f, 0.0f, start, start + p * juce::MathConstants<float>::twoPi, true);
    g.setColour (juce::Colour (0xff22d3ee).withAlpha (z));
    g.strokePath (arc, juce::PathStrokeType (2.5f));
}

// Marks the two end points of the held segment on their note. The note is looked up by id at each
// paint, so nothing is drawn once it is gone from the list.
void PianoRollEditor::paintHeldSegmentEnds (juce::Graphics& g)
{
    if (! segmentHighlightOn || holdNoteId < 0)
        return;
    const auto geo = getGeometry();
    for (const auto& n : notes)
    {
        if (n.id != holdNoteId)
            continue;
        const float x0 = geo.beatToX (n.start), w = geo.pixelsPerBeat() * static_cast<float> (n.len);
        const float yc = geo.pitchToY (n.nn) + geo.rowHeight() / 2.0f;
        for (const int i : { holdPointA, holdPointB })
        {
            // The indices were stored earlier and may be -1 or past the end of the note's present
            // points; such an end is left out.
            if (i < 0 || i >= static_cast<int> (n.PP.size()))
                continue;
            const auto& pt = n.PP[static_cast<size_t> (i)];
            // t is a share of the note's length and value counts rows upwards: on a note from beat
            // 4 lasting 2 beats, t = 0.5 and value 1 give beat 5, one row above the note's middle.
            paintHeldSegmentPoint (g, { x0 + w * static_cast<float> (pt.t), yc - geo.rowHeight() * static_cast<float> (pt.value) });
        }
        return;
    }
}

// Works out where the warning goes without storing it, and returns an empty rectangle when it
// should not show: keyboard input is off, or an overlay or panel that takes its place is open.
juce::Rectangle<float> PianoRollEditor::keyboardWarningArea() const
{
    if (! keyboardMidiActive || shortcutOverlayOpen || designPanelOpen || helpOverlayOpen || preferencesPanelOpen)
        return {};
    const auto grid = getGridBounds();
    // The place it takes when nothing is in the way: centred across the grid, its lower edge 32 px
    // above the bottom.
    const juce::Rectangle<float> wanted (grid.getX() + (grid.getWidth() - 320.0f) / 2.0f, grid.getBottom() - 58.0f, 320.0f, 26.0f);
    // It makes way for the open panels (the computer-keyboard panel among them) and the buttons
    // in the grid's corners.
    std::vector<juce::Rectangle<float>> taken { vt::roll::openStampPanelArea (*this), vt::roll::openKeyboardPanelArea (*this),
                                                shortcutButtonBounds };
    if (imageOverlayShown && imageOverlay.isValid())
        taken.push_back (vt::roll::imagePanelLayout (*this).panel);
    if (audioScan != nullptr && audioScan->hasImage())
        taken.push_back (scanPanelBounds);
    if (playbackPanelExpanded)
        taken.push_back (shownPlaybackPanelBounds().toFloat());
    // Asked for anew, so the corner buttons' places do not depend on paintCornerButtons having
    // run, unlike shortcutButtonBounds above.
    const auto corners = currentSideBarLayout();
    taken.insert (taken.end(), { corners.help, corners.link });
    // A passing hint: where the grid has no place clear of them all, it is not shown.
    return vt::roll::clearPlaceFor (wanted, taken, grid, 8.0f).value_or (juce::Rectangle<float>());
}

void PianoRollEditor::paintKeyboardWarning (juce::Graphics& g)
{
    // Stored even when empty, so a warning that has gone leaves no rectangle behind.
    keyboardWarningBounds = keyboardWarningArea();
    if (keyboardWarningBounds.isEmpty())
        return;
    g.setColour (juce::Colour (0xe00f172a));
    g.fillRoundedRectangle (keyboardWarningBounds, 6.0f);
    g.setColour (juce::Colour (0xfffbbf24).withAlpha (0.3f));
    g.drawRoundedRectangle (keyboardWarningBounds, 6.0f, 1.0f);
    g.setColour (juce::Colour (0xfffbbf24));
    g.setFont (juce::Font (11.0f, juce::Font::bold)); // the interface face has no warning sign
    g.drawText (juce::String::fromUTF8 ("\xe2\x9a\xa0  Some Shortcuts disabled \xe2\x80\x94 Computer Keyboard active  \xe2\x9a\xa0"), keyboardWarningBounds,
                juce::Justification::centred, false);
}

void PianoRollEditor::paintCrosshair (juce::Graphics& g)
{
    if (! crosshairShown)
        return;
    const auto grid = getGridBounds();
    g.setColour (juce::Colour (0xff00e5ff).withAlpha (0.7f));
    // Each line has its own test: left of the grid, over the keys, only the horizontal line
    // remains. The floor puts the 1 px line on a whole pixel, which keeps it sharp.
    if (crosshairX >= static_cast<float> (keyboardWidth) && crosshairX <= static_cast<float> (getWidth()))
        g.fillRect (std::floor (crosshairX), grid.getY(), 1.0f, grid.getHeight());
    if (crosshairY >= static_cast<float> (gridTop) && crosshairY <= static_cast<float> (getHeight()))
        g.fillRect (grid.getX(), std::floor (crosshairY), grid.getWidth(), 1.0f);
}

// Shows what a drop would do while a file is dragged over the roll. With notes known, they are
// previewed at the beat and pitch of the drag; otherwise the grid is tinted and framed with a
// plain invitation.
void PianoRollEditor::paintFileDropOverlay (juce::Graphics& g)
{
    if (! fileDragOver)
        return;
    const auto grid = getGridBounds();
    const juce::Colour cyan (0xff00e5ff);
    if (! fileDragHasNotes || fileDragNotes.empty())
    {
        g.setColour (cyan.withAlpha (0.15f));
        g.fillRect (grid);
        g.setColour (cyan.withAlpha (0.8f));
        g.drawRect (grid, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.setFont (regular (16.0f));
        g.drawText ("Drop File Here", grid, juce::Justification::centred, false);
        return;
    }
    const auto geo = getGeometry();
    g.setColour (cyan.withAlpha (0.06f));
    g.fillRect (grid);
    {
        // Notes may reach past the grid's edges, so they are clipped to it. The scope ends before
        // the label, which may then stand partly outside the grid.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (grid.toNearestInt());
        for (const auto& n : fileDragNotes)
        {
            // Limited note by note, so notes moved past the top gather on the last row: 120 with
            // an offset of 12 is drawn at 127.
            const int pitch = juce::jlimit (0, 127, n.nn + fileDragPitchOffset);
            // The notes' starts count from the drop: a start of 1.5 dragged to beat 8 shows at
            // 9.5. The box is drawn 2 px inside its cell on all sides.
            const juce::Rectangle<float> r (geo.beatToX (n.start + fileDragBeat) + 2.0f, geo.pitchToY (pitch) + 2.0f,
                                            geo.pixelsPerBeat() * static_cast<float> (n.len) - 4.0f, geo.rowHeight() - 4.0f);
            g.setColour (cyan.withAlpha (0.2f));
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (cyan.withAlpha (0.5f));
            g.drawRoundedRectangle (r, 3.0f, 1.0f);
        }
        // The dashed line marks beat 0 of the dragged notes, which need not be where the first of
        // them starts.
        const float x = geo.beatToX (fileDragBeat);
        const float dashes[] = { 6.0f, 4.0f };
        g.setColour (cyan.withAlpha (0.65f));
        g.drawDashedLine ({ x, grid.getY(), x, grid.getBottom() }, dashes, 2, 1.5f);
    }
    // Beside the pointer, its lower edge 6 px above it.
    const juce::Rectangle<float> label (fileDragX + 14.0f, fileDragY - 28.0f, 80.0f, 22.0f);
    g.setColour (juce::Colour (0xdd0f172a));
    g.fillRoundedRectangle (label, 4.0f);
    g.setColour (cyan.withAlpha (0.7f));
    g.drawRoundedRectangle (label, 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (semiBold (11.0f));
    g.drawText (juce::String (static_cast<int> (fileDragNotes.size())) + " notes", label, juce::Justification::centred, false);
}
