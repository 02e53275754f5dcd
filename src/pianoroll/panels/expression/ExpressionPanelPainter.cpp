/*
 * Draws the panel from the back to the front: header row, ruler strip with its marks, then the
 * lane that exprLaneMode selects. Positions come from the PanelLayout that presses and hover also
 * use, so what is drawn is what can be hit. Times become x positions through beatToX, except that
 * marks inside a note are placed as fractions of its width. Painting is not free of side effects:
 * paintHeader also refills the roll's ccTabBounds and ccAddTabBounds.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "pianoroll/commands/RollNoteActions.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"
#include "pianoroll/panels/expression/PanelColours.h"

#include <cmath>
#include <algorithm>

// The panel's frame: the header row (title, arrow, lane tabs, CC tabs, "+", buttons), the
// bar ruler with the note span and the cursor and range marks, then the shown lane.

namespace vt::roll::expr
{
namespace
{
using Roll = PianoRollEditor;

// The tint carries the on state in both fill and border, the fill at a quarter of its opacity so
// that the label stays readable; an off tab ignores the tint.
void drawTab (juce::Graphics& g, const PanelColours& c, juce::Rectangle<float> r, bool on, juce::Colour tint,
              const juce::String& label, const juce::Font& font)
{
    drawButton (g, r, on ? tint.withAlpha (0.25f) : c.surface, on ? tint : c.border, 1.0f, label, on ? c.text : c.text2, font);
}

// The button gets an empty label because the dot and the word are placed by hand. In the 44 by 20
// px rectangle the 6 px dot leaves 7 px above and below, and the text box runs from 14 to 42,
// clear of both the dot and the right border.
void drawRec (juce::Graphics& g, const PanelColours& c, juce::Rectangle<float> r, bool on)
{
    const juce::Colour red (0xffef4444);
    drawButton (g, r, on ? red.withAlpha (0.25f) : c.surface, on ? red : c.border, 1.0f, {}, c.text, getSemiBoldFont (9.0f));
    g.setColour (on ? red : c.text2.withAlpha (0.5f));
    g.fillEllipse (r.getX() + 5.0f, r.getY() + 7.0f, 6.0f, 6.0f);
    g.setColour (on ? c.text : c.text2);
    g.setFont (getSemiBoldFont (9.0f));
    g.drawText ("Rec", juce::Rectangle<float> (std::floor (r.getX() + 14.0f), r.getY(), 28.0f, 20.0f), juce::Justification::centred, false);
}

// The reading counterpart of recFlagOfShownLane, which the Rec press flips. A change to the mode
// mapping has to be made in both, and in headerText, or the button would light up for a different
// lane than the one it arms.
bool shownLaneArmed (const Roll& r)
{
    switch (r.exprLaneMode)
    {
        case 0: return r.recordPitch;
        case 1: return r.recordPressure;
        case 2: return r.recordSlide;
        case 3: return r.recordPan;
        default: return r.isLaneArmed (r.activeCcLaneId);
    }
}

void paintHeader (Roll& r, juce::Graphics& g, const PanelLayout& l, const PanelColours& c)
{
    const float top = l.header.getY(), W = l.header.getWidth();
    g.setColour (c.shadow);
    g.fillRect (juce::Rectangle<float> (0.0f, top - 1.0f, W, l.header.getHeight() + 1.0f));
    g.setColour (c.surface);
    g.fillRect (juce::Rectangle<float> (0.0f, std::floor (top), W, 1.0f));
    g.setColour (c.text2);
    g.setFont (getSemiBoldFont (14.0f));
    g.drawText ("Expression", l.title, juce::Justification::centredLeft, false);
    // "▼" expanded, "▲" collapsed, drawn as a shape: the interface face may lack the glyphs.
    const float s = r.globalOptions().uiScaleFactor();
    const float aw = 8.0f * s, ah = 6.0f * s, ax = l.arrow.getX() + 1.0f, ay = l.arrow.getCentreY() - ah * 0.5f;
    juce::Path arrow;
    // Screen y grows downwards, so the expanded arrow has its base at ay and its tip below it. At
    // scale 1 the shape is 8 by 6 px, centred on the height of the arrow's rectangle.
    if (l.expanded)
        arrow.addTriangle (ax, ay, ax + aw, ay, ax + aw * 0.5f, ay + ah);
    else
        arrow.addTriangle (ax, ay + ah, ax + aw, ay + ah, ax + aw * 0.5f, ay);
    g.setColour (c.accent);
    g.fillPath (arrow);
    // Emptied before the early return, so a collapsed panel leaves no tab bounds behind from its
    // expanded state.
    r.ccTabBounds.clear();
    r.ccAddTabBounds = {};
    if (! l.expanded)
        return;

    static const std::array<const char*, 4> names { "Velocity", "Pan (X)", "Slide (Y)", "Pressure (Z)" };
    for (size_t i = 0; i < l.laneTabs.size(); ++i)
        drawTab (g, c, l.laneTabs[i], PanelLayout::laneTabModes[i] == r.exprLaneMode, c.accent, names[i], getSemiBoldFont (12.0f));
    // Tab j belongs to lane j. There can be fewer tabs than lanes, as the layout shows at most
    // eight and drops the last ones first when the row is narrow; lanes without a tab are not
    // drawn here.
    for (size_t j = 0; j < l.ccTabs.size() && j < r.ccLanes.size(); ++j)
    {
        const auto& lane = r.ccLanes[j];
        const auto rect = l.ccTabs[j];
        // Learning takes precedence over the shown state: a lane that is both gets the red look,
        // not its own colour.
        if (lane.id == r.ccLearnLaneId)
            drawButton (g, rect, juce::Colour (0x30ef4444), juce::Colour (0xffef4444), 1.5f, lane.getDisplayName(), juce::Colour (0xffef4444),
                        getSemiBoldFont (9.0f));
        else
            drawTab (g, c, rect, r.exprLaneMode == 4 && lane.id == r.activeCcLaneId, juce::Colour (lane.color), lane.getDisplayName(),
                     getSemiBoldFont (9.0f));
        r.ccTabBounds.push_back (rect);
    }
    drawButton (g, l.addTab, c.surface, c.accent.withAlpha (0.5f), 1.0f, "+", c.accent, getSemiBoldFont (14.0f));
    r.ccAddTabBounds = l.addTab;

    // The branches match those of panelLayout, which fills strike and release only for the
    // velocity lane, snap and simp only for the others, and lock only for mode 4.
    if (r.exprLaneMode == 0)
    {
        drawTab (g, c, l.strike, r.velocityLaneMode == 0, c.accent2, "Strike", getSemiBoldFont (11.0f));
        drawTab (g, c, l.release, r.velocityLaneMode == 1, c.accent2, "Release", getSemiBoldFont (11.0f));
    }
    else
    {
        drawTab (g, c, l.snap, r.exprSnapOn, c.accent, "Snap", getSemiBoldFont (9.0f));
        if (r.exprLaneMode == 4)
            drawTab (g, c, l.lock, r.ccLaneLock, juce::Colour (0xfff59e0b), "Lock", getSemiBoldFont (9.0f));
        // Simplify opens a dialog of the transforms; without them the button is shown dimmed.
        const bool simp = vt::roll::canLaunchTransform (r, r.exprLaneMode == 4 ? "showSimplifyLaneDialog" : "showSimplifyForExpressionLane");
        drawButton (g, l.simp, c.surface, c.border, 1.0f, "Simp", simp ? c.text2 : c.text2.withAlpha (0.35f), getSemiBoldFont (8.5f));
    }
    drawRec (g, c, l.rec, shownLaneArmed (r));
}

// A cursor outside the visible time range is held at the nearest ruler end instead of vanishing:
// with a ruler from 60 to 800, x = 20 is drawn at 60. There the caller's clip cuts off the left
// half of the marker triangle. The line is dimmer below the ruler, where it crosses the value
// area.
void drawCursor (Roll& r, juce::Graphics& g, const PanelColours& c, const PanelLayout& l, float x)
{
    x = std::clamp (x, l.ruler.getX(), l.ruler.getRight());
    g.setColour (c.accent.withAlpha (0.9f));
    g.fillRect (juce::Rectangle<float> (x, l.ruler.getY(), 1.0f, l.ruler.getHeight()));
    g.setColour (c.accent.withAlpha (0.45f));
    g.fillRect (juce::Rectangle<float> (x, l.ruler.getBottom(), 1.0f, static_cast<float> (r.getHeight()) - l.ruler.getBottom()));
    juce::Path tri;
    tri.addTriangle (x - 4.0f, l.ruler.getY(), x + 4.0f, l.ruler.getY(), x, l.ruler.getY() + 6.0f);
    g.setColour (c.accent);
    g.fillPath (tri);
}

void drawSpan (juce::Graphics& g, const PanelLayout& l, float xa, float xb, juce::Colour fill, juce::Colour ends)
{
    // A range may arrive with its end before its start. Without the swap the fill would have a
    // negative width: 300 and 120 become a 180 px fill from 120, with end lines at 120 and 300.
    if (xb < xa)
        std::swap (xa, xb);
    g.setColour (fill);
    g.fillRect (juce::Rectangle<float> (xa, l.ruler.getY(), xb - xa, l.ruler.getHeight()));
    g.setColour (ends);
    g.fillRect (juce::Rectangle<float> (xa, l.ruler.getY(), 1.0f, l.ruler.getHeight()));
    g.fillRect (juce::Rectangle<float> (xb, l.ruler.getY(), 1.0f, l.ruler.getHeight()));
}

// Paints the strip and its beat ticks first, then clips and lays the active note's span, the range
// and the cursor over them, so later marks cover earlier ones.
void paintRuler (Roll& r, juce::Graphics& g, const PanelLayout& l, const PanelColours& c)
{
    const auto s = l.ruler;
    const float k = 0.86956525f;
    // Darkens the shadow colour by scaling red, green and blue alike; the alpha is kept.
    g.setColour (juce::Colour::fromFloatRGBA (c.shadow.getFloatRed() * k, c.shadow.getFloatGreen() * k, c.shadow.getFloatBlue() * k,
                                              c.shadow.getFloatAlpha()));
    g.fillRect (juce::Rectangle<float> (0.0f, s.getY(), s.getRight(), s.getHeight()));
    g.setColour (c.raised.withAlpha (0.6f));
    g.fillRect (juce::Rectangle<float> (0.0f, s.getY(), s.getRight(), 1.0f));
    g.setColour (c.raised.withAlpha (0.8f));
    g.fillRect (juce::Rectangle<float> (0.0f, s.getBottom() - 1.0f, s.getRight(), 1.0f));

    const int last = r.timelineBeats;
    // Only the beats in view are walked, rounded outwards and limited to the timeline. With edges
    // at beats 5.3 and 20.2 the loop runs from 5 to 21, and the x test inside skips those two. A
    // view wholly past the last beat gives first > end and draws none.
    const int first = std::max (0, static_cast<int> (std::floor (r.xToBeat (s.getX()))));
    const int end = std::min (last, static_cast<int> (std::ceil (r.xToBeat (s.getRight()))));
    g.setFont (getRegularFont (9.0f));
    for (int i = first; i <= end; ++i)
    {
        const float x = r.beatToX (i);
        if (x < s.getX() || x > s.getRight())
            continue;
        // Bars are taken as four beats and numbered from 1, so beat 8 is labelled 8 / 4 + 1 = 3.
        // Other beats get a short, fainter tick without a number.
        if (i % 4 != 0)
        {
            g.setColour (c.raised.withAlpha (0.3f));
            g.fillRect (juce::Rectangle<float> (x, s.getY() + 6.0f, 1.0f, s.getHeight() - 9.0f));
            continue;
        }
        g.setColour (c.raised.withAlpha (0.7f));
        g.fillRect (juce::Rectangle<float> (x, s.getY() + 1.0f, 1.0f, s.getHeight() - 1.0f));
        g.setColour (c.onSkin (0xff555555, 0xffb0bec5).withAlpha (0.6f));
        g.drawText (juce::String (i / 4 + 1), juce::Rectangle<float> (x + 3.0f, s.getY() + 1.0f, 30.0f, 16.0f),
                    juce::Justification::centredLeft, false);
    }

    // The saved state restores the clip on each way out, including the early returns below. The
    // region reaches to the roll's bottom rather than the ruler's, because drawCursor continues
    // its line through the value area.
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (juce::Rectangle<float> (s.getX(), s.getY(), s.getWidth(), static_cast<float> (r.getHeight()) - s.getY()).toNearestInt());
    const auto* active = r.findRollNote (r.activeNoteId);
    if (active != nullptr)
    {
        // The span turns from blue to amber when CC points are locked to move with notes.
        const bool amber = r.exprLaneMode == 4 && r.ccLaneLock;
        drawSpan (g, l, r.beatToX (active->start), r.beatToX (active->start + active->len),
                  juce::Colour (amber ? 0x20f59e0bu : 0x1852a0ffu), juce::Colour (amber ? 0x88f59e0bu : 0x6652a0ffu));
    }
    // CC marks are stored in beats and need no active note, so this branch comes before the check
    // that requires one.
    if (r.exprLaneMode == 4)
    {
        if (r.ccRangeShown)
            drawSpan (g, l, r.beatToX (r.ccRangeStart), r.beatToX (r.ccRangeEnd), juce::Colour (0x55ff3333), juce::Colour (0xccff3333));
        if (r.ccCursorShown)
            drawCursor (r, g, c, l, r.beatToX (r.ccCursorBeat));
        return;
    }
    if (active == nullptr || r.exprLaneMode == 0)
        return;
    const float x0 = r.beatToX (active->start), w = r.beatToX (active->start + active->len) - x0;
    // Range and cursor are fractions of the note's length and belong to the note whose id they
    // carry; on another note they are not shown. With x0 = 200 and w = 120, a start of 0.25 lands
    // at 230.
    if (r.exprRangeShown && r.exprRangeNoteId == active->id)
        drawSpan (g, l, x0 + w * static_cast<float> (r.exprRangeStart), x0 + w * static_cast<float> (r.exprRangeEnd),
                  juce::Colour (0x55ff3333), juce::Colour (0xccff3333));
    if (r.exprCursorShown && r.exprCursorNoteId == active->id)
        drawCursor (r, g, c, l, x0 + w * static_cast<float> (r.exprCursorTime));
}
} // namespace
} // namespace vt::roll::expr

// The lane comes last, so whatever it draws lies over the cursor line that paintRuler has run down
// into the value area. Modes outside 1 to 4 fall to the velocity lane.
void PianoRollEditor::paintExpressionPanel (juce::Graphics& g)
{
    using namespace vt::roll::expr;
    const auto l = vt::roll::expr::layoutOf (*this);
    const auto c = PanelColours::current();
    vt::roll::expr::paintHeader (*this, g, l, c);
    if (! l.expanded)
        return;
    vt::roll::expr::paintRuler (*this, g, l, c);
    if (exprLaneMode == 4)
        vt::roll::expr::paintCcLane (*this, g, l);
    else if (exprLaneMode >= 1 && exprLaneMode <= 3)
        vt::roll::expr::paintNoteExpressionLane (*this, g, l);
    else
        vt::roll::expr::paintVelocityLane (*this, g, l);
}
