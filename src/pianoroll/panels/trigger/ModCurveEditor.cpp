/*
 * Runs the popup that edits a modulation route's curve: a point canvas, two fields for the output
 * range, four presets and Apply and Cancel buttons. setRoute loads a route, and later edits on the
 * canvas or in the fields are reported through onCurveChanged while the popup is open. Applying
 * and cancelling are left to the owner's callbacks. Layout is worked out at 100 % and stored
 * mostly in grown pixels, so mouse positions can be tested directly while painting divides by zoom
 * again. A timer keeps the live input marker moving over the graph.
 */
#include "pianoroll/panels/trigger/ModCurveEditor.h"

#include "generators/widgets/DialogPlacing.h"
#include "model/CurveEvaluation.h"
#include "services/Fonts.h"
#include "pianoroll/panels/trigger/TriggerDialogLogic.h"

#include <algorithm>
#include <utility>

namespace td = vt::trigger::dialog;

namespace
{
juce::Font regular (float h) { return vt::fonts::make (vt::fonts::Weight::regular, h); }
juce::Font semiBold (float h) { return vt::fonts::make (vt::fonts::Weight::semiBold, h); }
// The order must match td::CurvePreset and presetBounds, because one index picks the name, the
// button and the preset that pressAt casts it to.
const char* const presetNames[] = { "Linear", "Invert", "S-Curve", "Steps" };

void setUpField (juce::Label& field, float scale)
{
    field.setFont (regular (13.0f * scale));
    field.setColour (juce::Label::textColourId, juce::Colour (0xffa0aec0));
    field.setJustificationType (juce::Justification::centred);
    // One click starts editing, and losing the focus commits the text instead of discarding it, so
    // clicking elsewhere still ends in typeBound.
    field.setEditable (true, false, false);
    field.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xff3a3a48));
    field.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff0f0f14));
    field.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffa0aec0));
}
} // namespace

// Wires the canvas and fields to the shared edit path. No size is set here; setInterfaceScale does
// that.
ModCurveEditor::ModCurveEditor()
{
    // The curve itself stays in 0 .. 1; outMin and outMax are kept beside it and never change the
    // points' scale.
    canvas.minValue = 0.0;
    canvas.maxValue = 1.0;
    canvas.tiedEndpoints = false;
    canvas.gridColumns = 8;
    canvas.gridRows = 8;
    canvas.onChange = [this] {
        if (onCurveChanged)
            onCurveChanged();
        repaint();
    };
    setUpField (minEditor, 1.0f);
    setUpField (maxEditor, 1.0f);
    minEditor.onTextChange = [this] { typeBound (0, minEditor.getText()); };
    maxEditor.onTextChange = [this] { typeBound (1, maxEditor.getText()); };
    addAndMakeVisible (canvas);
    addAndMakeVisible (minEditor);
    addAndMakeVisible (maxEditor);
    // About 30 ticks a second for the live marker; timerCallback does nothing while no live input
    // is attached.
    startTimer (33);
}

ModCurveEditor::~ModCurveEditor() { stopTimer(); }

// zoom has to be stored before setSize, because resized divides by it. The card is 370 by 410 at
// 100 %, so at 1.5 it becomes 555 by 615, and a scale outside 1 .. 1.5 is clamped.
void ModCurveEditor::setInterfaceScale (float scale)
{
    zoom = std::clamp (scale, 1.0f, 1.5f);
    setUpField (minEditor, zoom);
    setUpField (maxEditor, zoom);
    setSize (juce::roundToInt (370.0f * zoom), juce::roundToInt (410.0f * zoom));
    resized(); // the same size again still lays the grown controls out
    repaint();
}

// Source 5 adds the controller number, so a route with CC 20 reads "CC 20". A source without a
// case falls back to "Input".
juce::String ModCurveEditor::inputLabelFor (const TriggerModRoute& r)
{
    switch (r.Src)
    {
        case 1: return "MPE Note Bend";
        case 2: return "Pressure";
        case 3: return "Slide (CC74)";
        case 4: return "Pitch Wheel";
        case 5: return "CC " + juce::String (r.CC);
        case 6: return "Velocity";
        default: return "Input";
    }
}

// Target 1 is the pitch target that paint also tests for to add the "st" units. Targets without a
// case, 4 among them, read "Output".
juce::String ModCurveEditor::outputLabelFor (const TriggerModRoute& r)
{
    switch (r.Tgt)
    {
        case 1: return "Pitch (st)";
        case 2: return "Pressure";
        case 3: return "Slide";
        case 5: return "Velocity";
        default: return "Output";
    }
}

// Loads a route without reporting it. The target comes from the argument, not from the route, and
// the labels, anchor and absoluteOutput are not touched here, so the caller sets those separately.
void ModCurveEditor::setRoute (const TriggerModRoute& route, int target)
{
    targetType = target;
    outMin = route.OutMin;
    outMax = route.OutMax;
    // The default curve is filled in on a copy, so the caller's route stays as it was.
    auto shown = route;
    shown.ensureDefaultCurve();
    // A moved-from std::function has no guaranteed state, so the hook is also cleared explicitly
    // before the points go in, then put back.
    const auto report = std::move (canvas.onChange);
    canvas.onChange = nullptr; // loading the route is not an edit
    canvas.setPoints (shown.Curve);
    canvas.onChange = report;
    minEditor.setText (td::boundText (outMin), juce::dontSendNotification);
    maxEditor.setText (td::boundText (outMax), juce::dontSendNotification);
    updateGridDivisions();
}

// Only the rows follow the target and the range; the columns stay at 8. Call it after outMin,
// outMax or targetType changes.
void ModCurveEditor::updateGridDivisions()
{
    canvas.gridRows = td::gridDivisions (targetType, outMin, outMax);
    canvas.repaint();
}

// Takes 0 for the lower bound and anything else for the upper one. The field is restored without a
// notification, which would otherwise call this method again.
void ModCurveEditor::typeBound (int which, const juce::String& text)
{
    // Text that is no finite number keeps the bound as it was.
    const auto v = td::parseNumber (text);
    if (! v.has_value())
    {
        (which == 0 ? minEditor : maxEditor).setText (td::boundText (which == 0 ? outMin : outMax), juce::dontSendNotification);
        return;
    }
    (which == 0 ? outMin : outMax) = *v;
    // The grid is refreshed before the owner is told, so both see the new range.
    updateGridDivisions();
    if (onCurveChanged)
        onCurveChanged();
    repaint();
}

void ModCurveEditor::resized()
{
    // Laid out at 100 % (rangeRowTop stays there, for the paint), shown grown by the scale.
    const auto grown = [z = zoom] (juce::Rectangle<int> r) { return r.toFloat() * z; };
    const int w = juce::roundToInt (static_cast<float> (getWidth()) / zoom), h = juce::roundToInt (static_cast<float> (getHeight()) / zoom);
    // The 210 is 42 above the graph plus 168 for the rows below it. At 370 by 410 the canvas is
    // 314 wide and min (200, 314) = 200 high, so it ends at 242 and the range row starts at 270.
    const int cw = w - 56, ch = std::min (h - 210, w - 56);
    canvas.setBounds (grown ({ 42, 42, cw, ch }).toNearestInt());
    const int bottom = 42 + ch;
    rangeRowTop = bottom + 28;
    minEditor.setBounds (grown ({ 110, rangeRowTop, 55, 24 }).toNearestInt());
    maxEditor.setBounds (grown ({ 205, rangeRowTop, 55, 24 }).toNearestInt());
    // Four buttons share the width with gaps of 4: at 370 each is 82 wide, starting at 14, 100,
    // 186 and 272, and the last ends at 354.
    const int f = (w - 40) / 4;
    for (int k = 0; k < 4; ++k)
        presetBounds[static_cast<size_t> (k)] = grown ({ 14 + k * (f + 4), bottom + 60, f, 26 });
    // Handed over in grown pixels, 4 design pixels above the buttons; paintOverChildren relies on
    // it for its clip.
    vt::frame::setFinishingRowTop (*this, juce::roundToInt (static_cast<float> (bottom + 90) * zoom));
    applyBounds = grown ({ w - 202, bottom + 94, 90, 30 });
    cancelBounds = grown ({ w - 104, bottom + 94, 90, 30 });
}

void ModCurveEditor::paint (juce::Graphics& g)
{
    // Drawn at 100 % and grown by the interface scale; the controls' bounds are grown.
    g.addTransform (juce::AffineTransform::scale (zoom));
    const float w = static_cast<float> (getWidth()) / zoom, h = static_cast<float> (getHeight()) / zoom;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220), 0.0f, 0.0f, juce::Colour (0xf2060a12), 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 5.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (semiBold (14.0f));
    g.drawText (inputLabel + "  " + juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92")) + "  " + outputLabel,
                juce::Rectangle<float> (14.0f, 8.0f, w - 28.0f, 20.0f), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0x40ffffff));
    for (float x : { w - 44.0f, w - 34.0f, w - 24.0f })
        for (float y : { 10.0f, 18.0f })
            g.fillEllipse (x, y, 4.0f, 4.0f);
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (regular (10.0f));
    g.drawText ("Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap", juce::Rectangle<float> (14.0f, 26.0f, w - 28.0f, 14.0f),
                juce::Justification::centredLeft, true);

    // Child bounds are grown, so they are brought back to 100 % before use under the scaled
    // transform.
    const auto c = canvas.getBounds().toFloat() / zoom;
    g.setFont (semiBold (9.0f));
    g.drawText (inputLabel, juce::Rectangle<float> (c.getX(), c.getBottom() + 1.0f, c.getWidth(), 12.0f), juce::Justification::centred, true);
    {
        // The saved state confines the quarter turn to this label; without it everything painted
        // afterwards would be rotated too.
        juce::Graphics::ScopedSaveState s (g);
        const float px = c.getX() - 16.0f, py = c.getCentreY();
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, px, py));
        g.drawText (outputLabel, juce::Rectangle<float> (px - 60.0f, py - 6.0f, 120.0f, 12.0f), juce::Justification::centred, true);
    }
    const bool pitch = targetType == 1;
    g.setColour (juce::Colour (0xffa0aec0));
    g.drawText (td::boundText (outMax) + (pitch ? " st" : ""), juce::Rectangle<float> (c.getX() - 30.0f, c.getY(), 28.0f, 12.0f),
                juce::Justification::centredRight, false);
    g.drawText (td::boundText (outMin) + (pitch ? " st" : ""), juce::Rectangle<float> (c.getX() - 30.0f, c.getBottom() - 12.0f, 28.0f, 12.0f),
                juce::Justification::centredRight, false);

    const float row = static_cast<float> (rangeRowTop);
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (regular (12.0f));
    g.drawText ("Output Range:", juce::Rectangle<float> (14.0f, row, 95.0f, 26.0f), juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (regular (11.0f));
    const auto minRight = static_cast<float> (minEditor.getRight()) / zoom, maxRight = static_cast<float> (maxEditor.getRight()) / zoom;
    if (pitch)
    {
        g.drawText ("st", juce::Rectangle<float> (minRight + 2.0f, row, 20.0f, 26.0f), juce::Justification::centredLeft, false);
        g.drawText ("st", juce::Rectangle<float> (maxRight + 2.0f, row, 20.0f, 26.0f), juce::Justification::centredLeft, false);
    }
    // With pitch units shown the word moves 18 further right to clear the "st" after the lower
    // field.
    g.drawText ("to", juce::Rectangle<float> (minRight + (pitch ? 22.0f : 4.0f), row, 20.0f, 26.0f), juce::Justification::centred, false);

    for (size_t k = 0; k < presetBounds.size(); ++k)
    {
        const auto b = presetBounds[k] / zoom;
        // hover holds raw mouse pixels, so it is compared with the grown bounds and not with the
        // divided ones.
        const bool over = presetBounds[k].contains (hover);
        g.setColour (juce::Colour (over ? 0xff1e293b : 0xff141a26));
        g.fillRoundedRectangle (b, 3.0f);
        g.setColour (juce::Colour (0xff475569));
        g.drawRoundedRectangle (b, 3.0f, 0.6f);
        g.setColour (over ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.setFont (semiBold (11.0f));
        g.drawText (presetNames[k], b, juce::Justification::centred, false);
    }
    const auto button = [&g, this] (juce::Rectangle<float> grownBounds, juce::Colour base, const char* text) {
        const auto b = grownBounds / zoom;
        g.setColour (base.withAlpha (grownBounds.contains (hover) ? 0.3f : 0.15f));
        g.fillRoundedRectangle (b, 4.0f);
        g.setColour (base.withAlpha (0.6f));
        g.drawRoundedRectangle (b, 4.0f, 0.8f);
        // Lightens a channel by shrinking its distance to 255: 34 becomes 255 - 221 / 1.2, cut to
        // 70, while 255 stays 255.
        const auto bright = [] (juce::uint8 v) { return static_cast<juce::uint8> (255.0f - (255.0f - v) / 1.2f); };
        g.setColour (juce::Colour (bright (base.getRed()), bright (base.getGreen()), bright (base.getBlue())));
        g.setFont (semiBold (12.0f));
        g.drawText (text, b, juce::Justification::centred, false);
    };
    button (applyBounds, juce::Colour (0xff22c55e), "Apply");
    button (cancelBounds, juce::Colour (0xffef4444), "Cancel");
}

// Runs after the children, so the crosshair lies on top of the canvas. Without a live input
// nothing is drawn.
void ModCurveEditor::paintOverChildren (juce::Graphics& g)
{
    if (! getLiveInput)
        return;
    // A parent that pins the finishing row over the graph keeps the marker and readout under it.
    vt::frame::clipToUnpinnedArea (g, *this);
    g.addTransform (juce::AffineTransform::scale (zoom));
    const auto c = canvas.getBounds().toFloat() / zoom;
    const double in = std::clamp (getLiveInput(), 0.0, 1.0);
    const auto& pts = canvas.points;
    // A curve of fewer than two points reads as 0.
    const double out01 = pts.size() < 2 ? 0.0 : std::clamp (evaluateCurve (pts, in), 0.0, 1.0);
    const float x = c.getX() + c.getWidth() * static_cast<float> (in);
    // Leaves a margin of 5 % at the top and bottom. With the graph at 42 and 200 high, an output
    // of 0 lands at 232, 0.5 at 142 and 1 at 52.
    const float y = c.getY() + c.getHeight() - c.getHeight() * static_cast<float> (out01) * 0.9f - c.getHeight() * 0.05f;
    g.setColour (juce::Colour (0x5022c55e));
    g.fillRect (x - 0.5f, c.getY(), 1.0f, c.getHeight());
    g.fillRect (c.getX(), y - 0.5f, c.getWidth(), 1.0f);
    g.setColour (juce::Colour (0x3022c55e));
    g.fillEllipse (x - 7.0f, y - 7.0f, 14.0f, 14.0f);
    g.setColour (juce::Colour (0xff22c55e));
    g.fillEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f);
    g.setColour (juce::Colours::white);
    g.drawEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f, 1.2f);
    g.setColour (juce::Colour (0xff22c55e));
    g.setFont (semiBold (11.0f));
    g.drawText (td::readoutText (pts, in, anchor, absoluteOutput, outMin, outMax, targetType),
                juce::Rectangle<float> (c.getX(), c.getBottom() + 13.0f, c.getWidth(), 14.0f), juce::Justification::centred, false);
}

bool ModCurveEditor::reachesEdgePoint (juce::Point<float> p) const
{
    // The first and last points stand on the graph's left and right edges, half of each outside
    // it: a press on that half grabs the point as one on the inner half does.
    const auto c = canvas.getBounds().toFloat();
    // Presses inside the canvas go to it as a child, and the empty check guards front and back
    // below.
    if (c.contains (p) || canvas.points.empty())
        return false;
    for (const auto* point : { &canvas.points.front(), &canvas.points.back() })
    {
        const juce::Point<float> at (c.getX() + canvas.xOf (point->t), c.getY() + canvas.yOf (point->value));
        if (at.getDistanceFrom (p) <= 10.0f * zoom)
            return true;
    }
    return false;
}

// The edge test comes first because the canvas starts at 42, inside the 44 high strip that moves
// the popup; a press beside a point there would otherwise drag the window.
void ModCurveEditor::mouseDown (const juce::MouseEvent& e)
{
    if (reachesEdgePoint (e.position))
    {
        draggingCanvas = true;
        canvas.mouseDown (e.getEventRelativeTo (&canvas));
        return;
    }
    if (e.position.y < 44.0f * zoom)
    {
        dragger.start (*this, e, juce::roundToInt (44.0f * zoom));
        movingPopup = true;
        return;
    }
    pressAt (e.position);
}

// A preset replaces the whole curve with the canvas hook still attached, so unlike setRoute it
// counts as an edit. Apply and Cancel do nothing here beyond calling their callbacks, and an unset
// one is ignored.
void ModCurveEditor::pressAt (juce::Point<float> p)
{
    for (size_t k = 0; k < presetBounds.size(); ++k)
        if (presetBounds[k].contains (p))
        {
            canvas.setPoints (td::presetPoints (static_cast<td::CurvePreset> (k), targetType, outMin, outMax));
            repaint();
            return;
        }
    if (applyBounds.contains (p))
    {
        if (onApply)
            onApply();
    }
    else if (cancelBounds.contains (p) && onCancel)
        onCancel();
}

// Follows whichever drag mouseDown began; the events are converted to canvas coordinates since
// this component, not the canvas, received the press.
void ModCurveEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingCanvas)
        canvas.mouseDrag (e.getEventRelativeTo (&canvas));
    else if (movingPopup)
        dragger.drag (*this, e);
}

void ModCurveEditor::mouseUp (const juce::MouseEvent& e)
{
    // The flag is cleared as it is read, so the canvas gets one release for each forwarded press.
    if (std::exchange (draggingCanvas, false))
        canvas.mouseUp (e.getEventRelativeTo (&canvas));
    movingPopup = false;
    dragger.release();
}

void ModCurveEditor::mouseMove (const juce::MouseEvent& e)
{
    hover = e.position;
    repaint();
}

void ModCurveEditor::timerCallback()
{
    if (getLiveInput)
        repaint();
}
