/*
 * Checks where transform dialogs open in the roll and how they close. A table drives the placement
 * function without a roll, and an LFO dialog opened in a real roll must land on one of the table's
 * rectangles. The other tests follow that dialog out: Escape restores the curve the preview
 * replaced and leaves the undo depth alone, while Apply detaches the dialog at once and leaves its
 * deletion to the message loop.
 */
#include "../tools/CurveTestSupport.h"

#include "model/SketchStore.h"
#include "pianoroll/transforms/TransformProtocol.h"

using namespace vt::test;
using vt::transforms::TransformKind;

TEST (TransformProtocol, DialogsSitAtTheirPlaceAtTheRollsScale)
{
    struct Case
    {
        TransformKind kind;
        int W, H, percent;
        juce::Rectangle<int> expected;
        const char* what;
    };
    // Ramp and LFO sit at x = W - 20 - width and y = H - 70 - height, but not below 10 and 30.
    // Ramp at 150 % is 720 x 735, so x = 2000 - 20 - 720 = 1260 and y = 1200 - 70 - 735 = 395.
    const Case cases[] = {
        { TransformKind::ramp, 1000, 650, 100, { 500, 90, 480, 490 }, "bottom right, 20 from the side, 70 from the bottom" },
        { TransformKind::ramp, 2000, 1200, 150, { 1260, 395, 720, 735 }, "Ramp at 150 %" },
        { TransformKind::lfo, 2000, 1200, 150, { 1260, 275, 720, 855 }, "LFO at 150 %" },
        { TransformKind::lfo, 1000, 800, 90, { 500, 160, 480, 570 }, "90 counts as 100 %" },
        { TransformKind::lfo, 1000, 800, 200, { 260, 30, 720, 855 }, "200 counts as 150 %" },
        { TransformKind::ramp, 300, 200, 100, { 10, 30, 480, 490 }, "a roll smaller than the dialog" },
        { TransformKind::arp, 2000, 1200, 150, { 1540, 770, 440, 360 }, "the Arp dialog does not scale" },
        { TransformKind::unison, 1000, 650, 125, { 430, 118, 550, 462 }, "scaled sizes are truncated" },
        { TransformKind::tune, 1000, 700, 150, { 520, 110, 460, 480 }, "Tune: right, vertically centred" },
        { TransformKind::simplify, 1000, 700, 150, { 330, 252, 340, 196 }, "Simplify: centred" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vt::transforms::placeTransformDialog (c.kind, c.W, c.H, vt::transforms::dialogScale (c.percent)), c.expected) << c.what;
}

TEST (TransformProtocol, PitchLfoDialogOpensAtItsPlaceAndScale)
{
    CurveFixture f;
    // Scale and roll size are set before opening, to match the table's LFO row at 150 %.
    f.world->options.uiScalePercent = 150;
    f.roll.setSize (2000, 1200);
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    f.roll.showPitchLfoDialog (id, 0, 1);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    EXPECT_EQ (f.roll.lfoDialog->getBounds(), juce::Rectangle<int> (1260, 275, 720, 855));
    EXPECT_EQ (f.roll.lfoDialog->getParentComponent(), &f.roll);
}

TEST (TransformProtocol, EscapeCancelsAnOpenDialogBeforeAnythingElse)
{
    CurveFixture f;
    const std::vector<PitchPoint> curve { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } };
    const int id = f.curvedNote (60, 0.0, 4.0, curve);
    // Read before the dialog opens, so that an undo step left behind by the preview would show.
    const auto depth = f.store.getUndoDepth();
    f.roll.showPitchLfoDialog (id, 0, 2);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    ASSERT_NE (f.store.findNote (id)->PP, curve) << "the preview is in the note";

    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (f.roll.lfoDialog, nullptr);
    EXPECT_EQ (f.store.findNote (id)->PP, curve);
    EXPECT_EQ (f.store.getUndoDepth(), depth);
    EXPECT_FALSE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "no dialog, no processor: nothing takes it";
}

TEST (TransformProtocol, AClosedDialogIsDestroyedOnlyAfterItsCallbackReturns)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    f.roll.showPitchLfoDialog (id, 0, 1);
    // Watches without owning: it turns null when the component is deleted, which tells closed from
    // destroyed once lfoDialog is empty.
    juce::Component::SafePointer<juce::Component> dialog (f.roll.lfoDialog.get());
    f.roll.lfoDialog->onApply();
    EXPECT_EQ (f.roll.lfoDialog, nullptr);
    ASSERT_NE (dialog.getComponent(), nullptr) << "still alive: the Apply button's handler is running";
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (dialog->getParentComponent(), nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (dialog.getComponent(), nullptr) << "the posted call destroyed it";
}
