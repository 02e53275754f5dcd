#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "pianoroll/panels/trigger/MidiTriggerDialog.h"
#include "pianoroll/panels/trigger/ModCurveEditor.h"
#include "pianoroll/panels/trigger/TriggerDialogLogic.h"
#include "pianoroll/view/DialogRoom.h"
#include "pianoroll/view/WindowSizedRoll.h"
#include "support/DesktopWindows.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

// A dialog that a press on another dialog opens (the trigger routes' curve editor, which the
// Trigger Setup card opens over itself) stands over that dialog and takes the presses that
// follow, at the default size and at the smallest ones. The presses go through the window as
// the mouse sends them: the roll hears a press on one of its children after the child's own
// handler has had it.

namespace dialog_over_dialog_test
{
using vt::test::WindowSize;

/** A roll in its own window on the desktop, sized as the main window gives it, in trigger mode
    on a processor, driven through its window as the mouse would. */
struct WindowRig : vt::test::WindowSizedRoll<vt::test::RollFixture>
{
    explicit WindowRig (const WindowSize& w) : WindowSizedRoll (w)
    {
        roll.attachProcessor (processor);
        roll.setPlaybackModeFromControl (1);
        roll.helpOverlayOpen = false;
    }

    void send (juce::Point<float> p, bool down)
    {
        time += 20;
        roll.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p,
                                          down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }
    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        time += 1000; // never part of a double click
        send (from, false);
        send (from, true);
        for (int i = 1; i <= 8; ++i)
            send (from + (to - from) * static_cast<float> (i) / 8.0f, true);
        send (to, false);
        paintAll();
    }
    void click (juce::Point<float> p) { drag (p, p); }
    void wheelDown (juce::Point<float> p)
    {
        time += 1000;
        send (p, false);
        juce::MouseWheelDetails w {};
        w.deltaY = -0.5f;
        roll.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p, time, w);
        paintAll();
    }
    void paintAll()
    {
        vt::test::paintToImage (roll, roll.getWidth(), roll.getHeight());
        for (auto* c : { static_cast<juce::Component*> (roll.triggerDialog.get()), trigger() != nullptr ? static_cast<juce::Component*> (trigger()->curveEditor.get()) : nullptr })
            if (c != nullptr)
                vt::test::paintToImage (*c, c->getWidth(), c->getHeight());
    }
    MidiTriggerDialog* trigger() { return roll.triggerDialog.get(); }

    /** Where a rectangle of a dialog's own layout shows on the roll. */
    juce::Rectangle<float> onRoll (const juce::Component& dialog, juce::Rectangle<float> inDialog)
    {
        return vt::roll::shownOnRoll (roll, dialog, inDialog.toNearestInt()).toFloat();
    }
    /** The component a press at a point of the roll reaches is this one or one of its children. */
    bool reaches (juce::Point<float> p, const juce::Component& c)
    {
        auto* hit = roll.getComponentAt (p.toInt());
        return hit == &c || c.isParentOf (hit);
    }

    /** Opens Trigger Setup with one route in its matrix, brings the route's curve thumbnail
        into view by the wheel where the card scrolls, and returns the thumbnail's centre on the
        roll (ASSERTs end the caller's round through ASSERT_NO_FATAL_FAILURE). */
    void openRouteThumbnail (std::function<juce::Point<float>()>& thumbnail)
    {
        roll.toggleMidiTriggerDialog();
        ASSERT_NE (trigger(), nullptr);
        auto& d = *trigger();
        processor.triggerModMatrixOpen = true;
        paintAll();
        d.pressAt (d.addRouteBounds.getCentre());
        paintAll();
        ASSERT_EQ (d.routes().size(), 1u);
        thumbnail = [this, dialog = &d] { return onRoll (*dialog, dialog->routeCurveBounds.at (0)).getCentre(); };
        for (int notch = 0; notch < 40 && ! (roll.cardRoom().toFloat().contains (thumbnail()) && reaches (thumbnail(), d)); ++notch)
            wheelDown (vt::roll::standIn (d).getBounds().toFloat().getCentre());
        ASSERT_TRUE (reaches (thumbnail(), d));
    }

    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST (DialogOverDialog, TheCurveEditorATriggerRoutePressOpensStandsOverTheCardAndShapesTheCurve)
{
    VT_SKIP_WITHOUT_DESKTOP()
    for (const auto& size : vt::test::windowSizes)
    {
        SCOPED_TRACE (size.name);
        WindowRig r (size);
        ASSERT_TRUE (vt::test::showOnDesktop (r.roll));
        ASSERT_NE (r.roll.getPeer(), nullptr);
        // The route's curve thumbnail, brought into view where the card scrolls.
        std::function<juce::Point<float>()> thumbnail;
        ASSERT_NO_FATAL_FAILURE (r.openRouteThumbnail (thumbnail));
        auto& d = *r.trigger();

        r.click (thumbnail());
        ASSERT_NE (d.curveEditor, nullptr);
        auto& ed = *d.curveEditor;
        const auto before = d.routes().at (0).Curve;
        ASSERT_GE (before.size(), 2u);

        // The editor's end point (just inside the canvas's edge, where it is drawn) takes the
        // press: the card does not stand over the editor.
        const auto endPoint = r.roll.getLocalPoint (&ed.canvas, juce::Point<float> (ed.canvas.xOf (1.0) - 3.0f, ed.canvas.yOf (before.back().value) + 2.0f));
        ASSERT_TRUE (r.roll.cardRoom().toFloat().contains (endPoint));
        EXPECT_TRUE (r.reaches (endPoint, ed.canvas)) << "the card stands over the editor it opened";
        EXPECT_EQ (&vt::roll::standIn (ed), r.roll.getChildren().getLast()) << "the editor is the roll's front child";

        // A drag on it shapes the route's curve.
        r.drag (endPoint, endPoint + juce::Point<float> (0.0f, 40.0f));
        ASSERT_NE (d.curveEditor, nullptr);
        EXPECT_LT (d.routes().at (0).Curve.back().value, before.back().value - 0.05) << "the drag did not reach the curve";

        // A press on the card beside the editor, where it has no control, brings the card back
        // over it; its thumbnail then opens the editor over it once more.
        const auto card = r.onRoll (d, d.getLocalBounds().toFloat()).getIntersection (r.roll.cardRoom().toFloat());
        const auto editor = vt::roll::standIn (ed).getBounds().toFloat();
        const auto inert = [&d] (juce::Point<float> p) {
            for (const auto& rect : { d.closeBounds, d.loopWhileHeldBounds, d.modeSwitchBounds, d.addTriggerBounds, d.cueListBounds,
                                      d.matrixHeaderBounds, d.addRouteBounds })
                if (rect.expanded (4.0f).contains (p))
                    return false;
            for (const auto* list : { &d.routeSourceBounds, &d.routeTargetBounds, &d.routeCurveBounds, &d.routeModeBounds,
                                      &d.routeAnchorBounds, &d.routeDeleteBounds })
                for (const auto& rect : *list)
                    if (rect.expanded (4.0f).contains (p))
                        return false;
            return true;
        };
        std::optional<juce::Point<float>> beside;
        for (float y = card.getY() + 4.0f; y < card.getBottom() - 4.0f && ! beside.has_value(); y += 6.0f)
            for (float x = card.getX() + 4.0f; x < card.getRight() - 4.0f && ! beside.has_value(); x += 6.0f)
                if (! editor.contains (x, y) && r.roll.getComponentAt (juce::Point<float> (x, y).toInt()) == &d
                    && inert (d.getLocalPoint (&r.roll, juce::Point<float> (x, y))))
                    beside = juce::Point<float> (x, y);
        ASSERT_TRUE (beside.has_value()) << "no part of the card without a control lies beside the editor";
        r.click (*beside);
        ASSERT_NE (d.curveEditor, nullptr);
        const auto overlap = editor.getIntersection (card);
        ASSERT_FALSE (overlap.isEmpty());
        EXPECT_TRUE (r.reaches (overlap.getCentre(), d)) << "a press on the card no longer brings it to the front";

        ASSERT_TRUE (r.reaches (thumbnail(), d));
        r.click (thumbnail());
        ASSERT_NE (d.curveEditor, nullptr);
        const auto& canvas = d.curveEditor->canvas;
        EXPECT_TRUE (r.reaches (r.roll.getLocalPoint (&canvas, canvas.getLocalBounds().getCentre().toFloat()), canvas));
    }
}

// The editor's body is a faint glass over the card it opened from: once it scrolls in the room,
// what the card paints under it (its route row's boxes, the curve's thumbnail, the footer's
// hint) must not show through the editor nor through its pinned finishing row.
TEST (DialogOverDialog, TheCardUnderAScrolledCurveEditorShowsNothingThroughIt)
{
    VT_SKIP_WITHOUT_DESKTOP()
    for (const auto& size : { vt::test::smallest100, vt::test::smallest125, vt::test::smallest150 })
    {
        SCOPED_TRACE (size.name);
        WindowRig r (size);
        ASSERT_TRUE (vt::test::showOnDesktop (r.roll));
        std::function<juce::Point<float>()> thumbnail;
        ASSERT_NO_FATAL_FAILURE (r.openRouteThumbnail (thumbnail));
        auto& d = *r.trigger();
        r.click (thumbnail());
        ASSERT_NE (d.curveEditor, nullptr);
        auto& ed = *d.curveEditor;
        r.wheelDown (vt::roll::standIn (ed).getBounds().toFloat().getCentre());
        ASSERT_GT (vt::roll::dialogScroll (ed), 0) << "the editor fits: nothing scrolls to try";

        // Inside the editor's rounded corners, where its body is.
        const auto area = vt::roll::standIn (ed).getBounds().reduced (6).getIntersection (vt::roll::standIn (d).getBounds());
        ASSERT_FALSE (area.isEmpty());
        const auto withCard = r.roll.createComponentSnapshot (area, true, 1.0f);
        vt::roll::standIn (d).setVisible (false);
        const auto withoutCard = r.roll.createComponentSnapshot (area, true, 1.0f);
        vt::roll::standIn (d).setVisible (true);

        int worst = 0;
        juce::Point<int> at;
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto a = withCard.getPixelAt (x, y), b = withoutCard.getPixelAt (x, y);
                const int diff = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                             std::abs (a.getBlue() - b.getBlue()) });
                if (diff > worst)
                {
                    worst = diff;
                    at = area.getPosition() + juce::Point<int> (x, y);
                }
            }
        EXPECT_LE (worst, 2) << "the card shows through the editor at " << at.toString() << " on the roll by " << worst;
    }
}
} // namespace dialog_over_dialog_test
