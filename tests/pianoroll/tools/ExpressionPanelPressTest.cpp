#include "CurveTestSupport.h"

using namespace vt::test;

namespace
{
/** An active note (beats 0..2) whose pressure carries an LFO over its middle half, with the
    expression panel open on pressure. */
struct ExprPanelFixture : CurveFixture
{
    ExprPanelFixture()
    {
        NoteData n;
        n.nn = 60;
        n.len = 2.0;
        n.PressP = { { 0.0, 0.2 }, { 0.5, 0.2 }, { 1.0, 0.2 } };
        n.SlideP = { { 0.0, 0.5 }, { 1.0, 0.5 } };
        ExprLfoSegment lfo;
        lfo.type = ExprLfoTarget::pressure;
        lfo.t0 = 0.25;
        lfo.t1 = 0.75;
        lfo.EAP = { { 0.25, 0.9 }, { 0.5, 0.1 }, { 0.75, 0.9 } };
        n.ExprLFO = { lfo };
        id = store.insertNote (n);
        roll.syncFromStore();
        roll.activeNoteId = id;
        roll.exprPanelExpanded = true;
        roll.exprLaneMode = 1;
        roll.transformLauncher = [this] (const juce::String& name, int note, int first, int last) {
            launched = name + " " + juce::String (note) + " " + juce::String (first) + " " + juce::String (last);
        };
    }

    /** A right press in the value area, high above the points, at a fraction of the note. */
    void rightPressAt (double t)
    {
        const auto area = roll.getVelocityLaneBounds();
        roll.onPress ({ { xAt (2.0 * t), area.getY() + 4.0f }, rightButton, 1 });
    }

    int id = -1;
    juce::String launched;
};
} // namespace

TEST (ExpressionPanelPress, RightPressOnTheCurvesLfoOpensItsMenu)
{
    ExprPanelFixture f;
    ASSERT_GT (f.roll.getVelocityLaneBounds().getHeight(), 0.0f);
    f.rightPressAt (0.5);
    EXPECT_EQ (f.lastMenuItems(), (std::vector<juce::String> { "Edit LFO", "Bake LFO to Points", "Delete LFO" }));
    f.menus->answer (3);
    EXPECT_TRUE (f.stored (f.id).ExprLFO.empty());
    EXPECT_EQ (f.store.getUndoDepth(), 1u);
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "the press did not reach the grid's right button";
}

TEST (ExpressionPanelPress, RightPressBetweenPointsOffersAnLfoOnThatSegment)
{
    ExprPanelFixture f;
    f.rightPressAt (0.1); // before the LFO: between pressure points 0 and 1
    EXPECT_EQ (f.lastMenuItems(), (std::vector<juce::String> { "Add LFO..." }));
    f.menus->answer (1);
    EXPECT_EQ (f.launched, "showExpressionLfoDialog " + juce::String (f.id) + " 0 1");

    // On the slide curve the pressure LFO is not there: its segment menu opens instead.
    f.roll.exprLaneMode = 2;
    f.rightPressAt (0.5);
    EXPECT_EQ (f.lastMenuItems(), (std::vector<juce::String> { "Add LFO..." }));
}

TEST (ExpressionPanelPress, WithoutAnActiveNoteNothingOpens)
{
    ExprPanelFixture f;
    f.roll.activeNoteId = -1;
    f.rightPressAt (0.5);
    EXPECT_TRUE (f.menus->menus.empty()) << "no active note: no curve to read";
    EXPECT_EQ (f.store.getNumNotes(), 1u);
}
