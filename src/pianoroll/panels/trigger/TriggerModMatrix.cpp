// The modulation matrix at the bottom of the trigger dialog: routes from live controllers
// through a response curve onto the notes the cues play. Routes live in the processor and
// are addressed by their ids, never by their place in the list.
#include "core/VeltrancioAudioProcessor.h"
#include "model/CurveEvaluation.h"
#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/panels/trigger/MidiTriggerDialog.h"
#include "pianoroll/panels/trigger/ModCurveEditor.h"
#include "pianoroll/panels/trigger/TriggerDialogLogic.h"

#include <algorithm>

namespace td = vt::trigger::dialog;

namespace
{
// The accent is read from the skin on each call, so a skin change shows at the next paint.
juce::Colour accentColour() { return juce::Colour (SkinManager::getInstance().getAccentColour()); }
juce::Font regular (float h) { return vt::fonts::make (vt::fonts::Weight::regular, h); }
juce::Font semiBold (float h) { return vt::fonts::make (vt::fonts::Weight::semiBold, h); }
// Row spacing and the greatest height of the visible list. 130 / 34 is a little under four rows,
// so the list scrolls from the fourth route on (4 * 34 = 136).
constexpr float routePitch = 34.0f, listHeight = 130.0f;
// Gives routes() an empty list to refer to when there is no processor.
const std::vector<TriggerModRoute> noRoutes;
} // namespace

// Returns a reference to the processor's own list, not a copy, so references and indices taken
// from it must not be relied on after a route is added or removed. Keep the id instead and look it
// up again with routeIndexOf.
const std::vector<TriggerModRoute>& MidiTriggerDialog::routes() const
{
    return processor != nullptr ? processor->triggerModRoutes : noRoutes;
}

bool MidiTriggerDialog::matrixOpen() const
{
    return processor != nullptr && processor->triggerModMatrixOpen;
}

float MidiTriggerDialog::matrixPanelHeight() const
{
    if (! matrixOpen())
        return 36.0f;
    // The 54 is the 48 above the first row in paintMatrix plus 6 below the list. Two routes give
    // 68 + 54 = 122; six give min (204, 130) + 54 = 184, and the rest is reached by scrolling.
    return std::min (routePitch * static_cast<float> (routes().size()), listHeight) + 54.0f;
}

// Turns a route id into its present place in the list, or -1. Ids of 0 or less never match, so the
// -1 that learnRoute and curveEditorRoute hold when idle finds nothing.
int MidiTriggerDialog::routeIndexOf (int id) const
{
    const auto& r = routes();
    for (size_t i = 0; i < r.size(); ++i)
        if (id > 0 && r[i].id == id)
            return static_cast<int> (i);
    return -1;
}

// The dialog's usual way to change a route: the processor applies the edit by id, and changed()
// runs only when it reports success. An edit for a route that has since gone needs no extra check
// by the caller.
void MidiTriggerDialog::editRoute (int id, const std::function<void (TriggerModRoute&)>& edit)
{
    if (processor != nullptr && processor->editTriggerModRoute (id, edit))
        changed();
}

// Draws the panel from y = L down to the dialog's bottom edge and, as it goes, rebuilds the
// rectangles that pressMatrix and dragTo test against. Hit testing therefore reflects the last
// paint, not the current route list.
void MidiTriggerDialog::paintMatrix (juce::Graphics& g, float L)
{
    const float w = designWidth(), h = designHeight();
    juce::Path panel;
    // Only the two bottom corners are rounded; the top edge stays square.
    panel.addRoundedRectangle (1.0f, L, w - 2.0f, h - L - 1.0f, 5.0f, 5.0f, false, false, true, true);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf5080c16), 0.0f, L, juce::Colour (0xf5050910), 0.0f, h, false));
    g.fillPath (panel);
    g.setColour (juce::Colour (0xff1e293b));
    g.fillRect (20.0f, L + 4.0f, w - 40.0f, 1.0f);

    const bool open = matrixOpen();
    matrixHeaderBounds = { 20.0f, L + 6.0f, w - 40.0f, 18.0f };
    g.setColour (matrixHeaderBounds.contains (hover) ? juce::Colour (0xffcbd5e1) : juce::Colour (0xff94a3b8));
    g.setFont (semiBold (10.0f));
    g.drawText (juce::String (juce::CharPointer_UTF8 (open ? "\xe2\x96\xbc" : "\xe2\x96\xb6")) + "  MOD MATRIX",
                juce::Rectangle<float> (20.0f, L + 6.0f, w - 40.0f, 16.0f), juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xff475569));
    g.setFont (regular (9.0f));
    g.drawText ("All Triggers", juce::Rectangle<float> (w - 100.0f, L + 6.0f, 80.0f, 16.0f), juce::Justification::centredRight, false);
    // The six lists are parallel: entry j of each belongs to route j. They are emptied before the
    // early return below, so a closed matrix leaves no rows behind.
    for (auto* list : { &routeSourceBounds, &routeTargetBounds, &routeCurveBounds, &routeModeBounds, &routeAnchorBounds, &routeDeleteBounds })
        list->clear();
    addRouteBounds = {};
    if (! open)
        return;

    const int n = static_cast<int> (routes().size());
    // A full list only dims the button here; pressMatrix makes the same comparison before it adds
    // a route.
    const bool full = n >= TriggerModRoute::maxRoutes;
    addRouteBounds = { 20.0f, L + 26.0f, 80.0f, 18.0f };
    g.setColour (juce::Colour (full ? 0xff0a0d14 : 0xff141a26));
    g.fillRoundedRectangle (addRouteBounds, 3.0f);
    g.setColour (juce::Colour (full ? 0xff1e293b : 0xff475569));
    g.drawRoundedRectangle (addRouteBounds, 3.0f, 0.6f);
    g.setColour (juce::Colour (full ? 0xff334155 : 0xff94a3b8));
    g.setFont (semiBold (9.0f));
    g.drawText ("+ Add Route", addRouteBounds, juce::Justification::centred, false);

    const float content = routePitch * static_cast<float> (n), v = std::min (content, listHeight);
    // Clamped at every paint because deleting a route can leave the offset past the new end. Five
    // routes are 170 high, so the offset may run from 0 to 40; up to three routes force it to 0.
    routeScroll = std::clamp (routeScroll, 0.0f, std::max (content - listHeight, 0.0f));
    const juce::Rectangle<float> area (20.0f, L + 48.0f, w - 40.0f, v);
    {
        // Rows at the top and bottom may be only partly in view, so drawing is clipped to the list
        // area. The saved state ends with this block, which lets the scroll bar be drawn
        // unclipped.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (area.toNearestInt());
        for (int j = 0; j < n; ++j)
        {
            const float r = L + 48.0f + routePitch * static_cast<float> (j) - routeScroll;
            // A row wholly outside the area still adds an empty rectangle to each list. Without it
            // the later rows would move up one entry and presses would reach the wrong route.
            if (r + routePitch <= area.getY() || r >= area.getBottom())
            {
                for (auto* list : { &routeSourceBounds, &routeTargetBounds, &routeCurveBounds, &routeModeBounds, &routeAnchorBounds, &routeDeleteBounds })
                    list->push_back ({});
                continue;
            }
            paintRouteRow (g, j, r);
        }
    }
    if (content > listHeight)
    {
        // The thumb takes the same share of the track as the view takes of the content: for six
        // routes 130 * 130 / 204 is about 83, leaving about 47 of travel for the scroll offset.
        const float t = v * v / content;
        const float y = L + 48.0f + routeScroll / (content - listHeight) * (v - t);
        g.setColour (juce::Colour (0xff475569).withAlpha (0.5f));
        g.fillRoundedRectangle (w - 23.0f, y, 3.0f, t, 1.5f);
    }
}

// Draws row j with its top at r and must add exactly one rectangle to each of the six lists, even
// for a control it does not show, to keep them aligned with the routes.
void MidiTriggerDialog::paintRouteRow (juce::Graphics& g, int j, float r)
{
    const float w = designWidth();
    const auto accent = accentColour();
    const auto& route = routes()[static_cast<size_t> (j)];
    const auto cell = [this, &g] (juce::Rectangle<float> box) {
        g.setColour (juce::Colour (box.contains (hover) ? 0xff1e293b : 0xff141a26));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colour (0xff475569));
        g.drawRoundedRectangle (box, 4.0f, 0.7f);
    };
    const juce::String down (juce::CharPointer_UTF8 ("\xe2\x96\xbe"));

    const juce::Rectangle<float> source (20.0f, r + 3.0f, 168.0f, 28.0f);
    routeSourceBounds.push_back (source);
    cell (source);
    g.setColour (route.En ? juce::Colours::white : juce::Colour (0xff64748b));
    g.setFont (regular (11.0f));
    g.drawText (td::sourceLabel (route) + "  " + down, source.reduced (8.0f, 0.0f), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff475569));
    g.setFont (regular (13.0f));
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92")), juce::Rectangle<float> (188.0f, r, 20.0f, 34.0f), juce::Justification::centred, false);

    const juce::Rectangle<float> target (208.0f, r + 3.0f, 90.0f, 28.0f);
    routeTargetBounds.push_back (target);
    cell (target);
    g.setColour (route.En ? accent : juce::Colour (0xff64748b));
    g.setFont (regular (11.0f));
    g.drawText (td::targetLabel (route) + " " + down, target.reduced (6.0f, 0.0f), juce::Justification::centred, true);

    const juce::Rectangle<float> thumb (304.0f, r + 4.0f, 38.0f, 26.0f);
    routeCurveBounds.push_back (thumb);
    g.setColour (juce::Colour (thumb.contains (hover) ? 0xff1a2030 : 0xff0a0e16));
    g.fillRoundedRectangle (thumb, 3.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (thumb, 3.0f, 0.6f);
    // An empty curve is drawn as the diagonal it will become; painting never writes the route.
    auto shown = route;
    shown.ensureDefaultCurve();
    if (shown.Curve.size() >= 2)
    {
        juce::Path p;
        for (int k = 0; k <= 37; ++k)
        {
            // Value 0 lies at r + 28 and value 1 at r + 6. The 38 samples fall one unit apart
            // across the thumbnail, and the clamp keeps a curve that leaves 0..1 inside the box.
            const float y = r + 28.0f - 22.0f * static_cast<float> (std::clamp (evaluateCurve (shown.Curve, k / 37.0), 0.0, 1.0));
            k == 0 ? p.startNewSubPath (304.0f, y) : p.lineTo (304.0f + static_cast<float> (k), y);
        }
        g.setColour (route.En ? accent : juce::Colour (0xff64748b));
        g.strokePath (p, juce::PathStrokeType (1.4f));
        if (route.En && processor != nullptr)
        {
            // The dot sits on the curve at the present input: an input of 0.5 puts its centre at x
            // = 304 + 18.5. It reads the same curve copy, so it also works for a route with no
            // curve stored yet.
            const double in = td::liveSourceValue (route, &processor->triggerInput);
            const float y = r + 28.0f - 22.0f * static_cast<float> (std::clamp (evaluateCurve (shown.Curve, in), 0.0, 1.0));
            g.setColour (juce::Colour (0xff22c55e));
            g.fillEllipse (304.0f + 37.0f * static_cast<float> (in) - 3.0f, y - 3.0f, 6.0f, 6.0f);
        }
    }

    // Both halves share one hit rectangle. pressMatrix tells them apart by its centre, x = 390,
    // which is where the right half begins.
    const juce::Rectangle<float> mode (348.0f, r + 5.0f, 84.0f, 24.0f), left (348.0f, r + 5.0f, 42.0f, 24.0f), right (390.0f, r + 5.0f, 42.0f, 24.0f);
    routeModeBounds.push_back (mode);
    const auto half = [&g] (juce::Rectangle<float> box, bool leftSide, bool lit, juce::Colour c, const char* text) {
        juce::Path p;
        p.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), box.getHeight(), 4.0f, 4.0f, leftSide, ! leftSide, leftSide, ! leftSide);
        g.setColour (lit ? c.withAlpha (0.25f) : juce::Colour (0xff0e1220));
        g.fillPath (p);
        g.setColour (lit ? c.withAlpha (0.5f) : juce::Colour (0xff334155));
        g.strokePath (p, juce::PathStrokeType (0.6f));
        g.setColour (lit ? c : juce::Colour (0xff64748b));
        g.setFont (semiBold (9.0f));
        g.drawText (text, box, juce::Justification::centred, false);
    };
    half (left, true, route.Ovr, accent, "Ovr");
    half (right, false, ! route.Ovr, juce::Colour (0xff22c55e), "Add");
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRect (390.0f, r + 7.0f, 1.0f, 20.0f);

    // The slider starts at x = 438 and ends at least 4 units before the delete button at w - 40.
    // It is at most 52 wide, and is left out for an Ovr route or when the dialog is 506 wide or
    // less.
    const float sw = std::min (w - 482.0f, 52.0f);
    if (! route.Ovr && w - 482.0f > 24.0f)
    {
        routeAnchorBounds.push_back ({ 438.0f, r + 5.0f, sw, 24.0f });
        const float a = static_cast<float> (std::clamp (route.Anchor, 0.0, 1.0));
        g.setColour (juce::Colour (0xff1a2030));
        g.fillRoundedRectangle (438.0f, r + 14.5f, sw, 5.0f, 2.5f);
        g.setColour (juce::Colour (0xff22c55e).withAlpha (0.3f));
        g.fillRoundedRectangle (438.0f, r + 14.5f, a * sw, 5.0f, 2.5f);
        g.setColour (juce::Colour (0xff334155));
        for (float f : { 0.0f, 0.5f, 1.0f })
            g.fillRect (std::trunc (438.0f + sw * f), r + 13.5f, 1.0f, 7.0f);
        g.setColour (juce::Colour (0xff22c55e));
        g.fillEllipse (438.0f + a * sw - 3.0f, r + 12.5f, 6.0f, 9.0f);
    }
    else
        routeAnchorBounds.push_back ({});

    const juce::Rectangle<float> del (w - 40.0f, r + 4.0f, 20.0f, 26.0f);
    routeDeleteBounds.push_back (del);
    g.setColour (juce::Colour (del.contains (hover) ? 0xffef4444 : 0xff475569));
    g.setFont (semiBold (12.0f));
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x95")), del, juce::Justification::centred, false);
}

// Tries the header, then the add button, then the rows, and returns true when the press was used.
// A press between the cells of a row returns false.
bool MidiTriggerDialog::pressMatrix (juce::Point<float> p, juce::ModifierKeys mods)
{
    if (matrixHeaderBounds.contains (p))
    {
        if (processor != nullptr)
            processor->triggerModMatrixOpen = ! processor->triggerModMatrixOpen;
        changed();
        return true;
    }
    // Past this point processor is not null, because matrixOpen() is false without one.
    if (! matrixOpen())
        return false;
    if (addRouteBounds.contains (p) && static_cast<int> (routes().size()) < TriggerModRoute::maxRoutes)
    {
        if (processor->addTriggerModRoute (td::newRoute()) > 0)
            changed();
        return true;
    }
    const auto& list = routes();
    // A route added since the last paint has no rectangles yet, so the loop also stops at the end
    // of the bounds. Checking one list is enough because all six have the same length.
    for (size_t j = 0; j < list.size() && j < routeSourceBounds.size(); ++j)
    {
        // Copied out before anything is changed: after the removal below, list[j] would be another
        // route or lie past the end. Each handled case returns without going on through the
        // altered list.
        const int id = list[j].id;
        const auto in = [&p, j] (const std::vector<juce::Rectangle<float>>& rects) { return ! rects[j].isEmpty() && rects[j].contains (p); };
        if (in (routeDeleteBounds))
        {
            processor->removeTriggerModRoute (id);
            if (id == curveEditorRoute)
                closeCurveEditor(); // its route is gone
            // A learn still waiting for this route is no longer tied to one, so serveLearnedSource
            // will put the learned source into a new route.
            if (id == learnRoute)
                learnRoute = -1;
            changed();
        }
        else if (in (routeSourceBounds))
            showSourceMenu (static_cast<int> (j), p);
        else if (in (routeTargetBounds))
            showTargetMenu (static_cast<int> (j), p);
        else if (in (routeCurveBounds))
            openCurveEditor (static_cast<int> (j));
        else if (in (routeModeBounds))
        {
            const bool ovr = p.x < routeModeBounds[j].getCentreX();
            editRoute (id, [ovr] (TriggerModRoute& r) { r.Ovr = ovr; });
        }
        else if (in (routeAnchorBounds))
        {
            // The press counts as the first drag step, so the anchor jumps to the pointer at once.
            anchorDragRoute = id;
            dragTo (p, mods);
        }
        else
            continue;
        return true;
    }
    return false;
}

// Finds the slider through the route id on every move, so the drag stays with its route if the
// list shifts. It does nothing when the route is gone or its slider was not drawn.
void MidiTriggerDialog::dragTo (juce::Point<float> p, juce::ModifierKeys mods)
{
    const int j = routeIndexOf (anchorDragRoute);
    if (j < 0 || j >= static_cast<int> (routeAnchorBounds.size()) || routeAnchorBounds[static_cast<size_t> (j)].isEmpty())
        return;
    const auto slider = routeAnchorBounds[static_cast<size_t> (j)];
    // On a slider 52 wide starting at 438, a pointer at x = 451 gives 13 / 52 = 0.25. The fraction
    // passes below 0 or above 1 when the pointer leaves the slider.
    const double a = td::anchorFromFraction ((p.x - slider.getX()) / slider.getWidth(), mods.isShiftDown());
    editRoute (anchorDragRoute, [a] (TriggerModRoute& r) { r.Anchor = a; });
}

void MidiTriggerDialog::showSourceMenu (int j, juce::Point<float> at)
{
    if (! showMenu || processor == nullptr)
        return;
    const auto& route = routes()[static_cast<size_t> (j)];
    const int id = route.id;
    // The answer may come after the dialog has closed or the routes have moved. The callback
    // therefore holds a SafePointer and the id, and checks both before it acts; item 0 means the
    // menu was dismissed.
    juce::Component::SafePointer<MidiTriggerDialog> safe (this);
    showMenu (td::buildSourceMenu (route, processor->triggerInput.learnSourceArmed.load(), processor->triggerCues), at, [safe, id] (int item) {
        if (safe == nullptr || item == 0 || safe->processor == nullptr || safe->routeIndexOf (id) < 0)
            return;
        if (item == td::srcLearn)
        {
            auto& in = safe->processor->triggerInput;
            // The learn item is a toggle. Choosing it while learning is armed, even from another
            // route, disarms it and clears learnRoute; otherwise this route becomes the one that
            // waits.
            const bool wasArmed = in.learnSourceArmed.exchange (! in.learnSourceArmed.load());
            in.learnedSourceType.exchange (-1);
            safe->learnRoute = wasArmed ? -1 : id;
            safe->repaint();
            return;
        }
        safe->editRoute (id, [item] (TriggerModRoute& r) { td::applySourceMenuResult (r, item); });
    });
}

// Works like showSourceMenu, with the id and the SafePointer standing in for the row and the
// dialog.
void MidiTriggerDialog::showTargetMenu (int j, juce::Point<float> at)
{
    if (! showMenu || processor == nullptr)
        return;
    const auto& route = routes()[static_cast<size_t> (j)];
    const int id = route.id;
    juce::Component::SafePointer<MidiTriggerDialog> safe (this);
    showMenu (td::buildTargetMenu (route), at, [safe, id] (int item) {
        // No processor check is needed here: routes() is then empty, so routeIndexOf gives -1.
        if (safe == nullptr || item == 0 || safe->routeIndexOf (id) < 0)
            return;
        safe->editRoute (id, [item] (TriggerModRoute& r) { td::applyTargetMenuResult (r, item); });
    });
}

// Hands a source captured by the learn mode to the waiting route, or to a new route when none
// waits. The caller must have made sure that processor is set.
void MidiTriggerDialog::serveLearnedSource()
{
    auto& in = processor->triggerInput;
    if (in.learnedSourceType.load() < 0)
        return;
    // The exchange takes the captured value and leaves -1, so one capture is served once. The test
    // after it covers a value that was cleared between the load and the exchange.
    const int c = in.learnedSourceType.exchange (-1);
    const int d = in.learnedSourceCC.load();
    if (c < 0)
        return;
    // Only source type 5 brings a controller number; for other types the route keeps the CC it
    // had.
    if (routeIndexOf (learnRoute) >= 0)
        processor->editTriggerModRoute (learnRoute, [c, d] (TriggerModRoute& r) {
            r.Src = c;
            if (c == 5)
                r.CC = d;
        });
    else if (static_cast<int> (routes().size()) < TriggerModRoute::maxRoutes)
    {
        // With no route waiting, the source gets a route of its own, with CC set to 1 unless the
        // type is 5. When the list is full the capture is dropped.
        auto r = td::newRoute();
        r.Src = c;
        r.CC = c == 5 ? d : 1;
        processor->addTriggerModRoute (r);
    }
    learnRoute = -1;
    changed();
}

// Opens the editor for route j and connects its callbacks to the route's id. Edits reach the
// processor while the user draws, so applying only closes the editor and cancelling writes the old
// values back.
void MidiTriggerDialog::openCurveEditor (int j)
{
    if (processor == nullptr || j < 0 || j >= static_cast<int> (routes().size()))
        return;
    // Comes first because it resets curveEditorRoute to -1, which would wipe the id assigned
    // below.
    closeCurveEditor();
    const int id = routes()[static_cast<size_t> (j)].id;
    // The route takes its default curve when it is edited, never while it is painted.
    processor->editTriggerModRoute (id, [] (TriggerModRoute& r) { r.ensureDefaultCurve(); });
    // A copy taken after the default curve is in place, so cancelling restores that curve rather
    // than an empty one.
    const auto before = routes()[static_cast<size_t> (j)];

    curveEditor = std::make_unique<ModCurveEditor>();
    curveEditorRoute = id;
    auto& ed = *curveEditor;
    ed.setRoute (before, before.Tgt);
    ed.inputLabel = ModCurveEditor::inputLabelFor (before);
    ed.outputLabel = ModCurveEditor::outputLabelFor (before);
    ed.anchor = before.Anchor;
    ed.absoluteOutput = before.Ovr;
    juce::Component::SafePointer<MidiTriggerDialog> safe (this);
    ed.getLiveInput = [safe, id] {
        if (safe == nullptr || safe->processor == nullptr)
            return 0.0;
        // Looked up at every call, since the route may have moved or been deleted while the editor
        // is open.
        const int k = safe->routeIndexOf (id);
        return k < 0 ? 0.0 : td::liveSourceValue (safe->routes()[static_cast<size_t> (k)], &safe->processor->triggerInput);
    };
    ed.onCurveChanged = [safe, id] {
        if (safe == nullptr || safe->curveEditor == nullptr)
            return;
        const auto pts = safe->curveEditor->canvas.points;
        const double lo = safe->curveEditor->outMin, hi = safe->curveEditor->outMax;
        // The edit refers to the locals above by reference, so it has to run before editRoute
        // returns. The same holds for `before` in onCancel.
        safe->editRoute (id, [&] (TriggerModRoute& r) {
            r.Curve = pts;
            r.OutMin = lo;
            r.OutMax = hi;
        });
    };
    ed.onApply = [safe] {
        if (safe != nullptr)
            safe->closeCurveEditor();
    };
    ed.onCancel = [safe, id, before] {
        if (safe == nullptr)
            return;
        // Restores only what the editor can write. A source, mode or anchor changed in the matrix
        // meanwhile is kept.
        safe->editRoute (id, [&before] (TriggerModRoute& r) {
            r.Curve = before.Curve;
            r.OutMin = before.OutMin;
            r.OutMax = before.OutMax;
        });
        safe->closeCurveEditor();
        safe->changed();
    };
    ed.setInterfaceScale (zoom);
    // A showFloating handler takes over the placing of the editor. Without one it is centred in
    // the dialog's parent, or in the dialog itself if it has no parent.
    if (showFloating)
    {
        showFloating (ed);
        return;
    }
    auto* parent = getParentComponent() != nullptr ? getParentComponent() : static_cast<juce::Component*> (this);
    ed.setBounds (parent->getLocalBounds().withSizeKeepingCentre (ed.getWidth(), ed.getHeight()));
    parent->addAndMakeVisible (ed);
}

// Detaches the editor now and destroys it from a later message. The move leaves curveEditor null,
// so a repeated call does nothing and a new editor can be made at once. A shared_ptr carries it
// because the posted callback must be copyable.
void MidiTriggerDialog::closeCurveEditor()
{
    if (curveEditor == nullptr)
        return;
    if (auto* parent = curveEditor->getParentComponent())
        parent->removeChildComponent (curveEditor.get());
    // The editor may be inside its own button handler: it goes once that has returned.
    juce::MessageManager::callAsync ([editor = std::shared_ptr<ModCurveEditor> (std::move (curveEditor))] {});
    curveEditorRoute = -1;
    repaint();
}
