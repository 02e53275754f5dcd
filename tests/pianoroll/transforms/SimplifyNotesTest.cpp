#include "pianoroll/RollTestSupport.h"

#include "pianoroll/transforms/PointReduction.h"

#include <gtest/gtest.h>

#include <cmath>

using vt::test::RollFixture;

namespace
{
/** Two notes with densely recorded bends (as the recorder leaves them) and one plain note. */
struct SimplifyRig : RollFixture
{
    SimplifyRig()
    {
        for (int k = 0; k < 2; ++k)
        {
            NoteData n;
            n.nn = 60 + k;
            n.start = k * 2.0;
            n.len = 2.0;
            for (int i = 0; i < 40 + k * 10; ++i)
            {
                const double t = i / (39.0 + k * 10);
                n.PP.emplace_back (t, (1.0 + k) * std::sin (t * 6.0));
            }
            bent.push_back (store.insertNote (n));
        }
        plain = store.addNote (64, 5.0, 1.0);
        roll.syncFromStore();
        roll.selectedNoteIds = { bent[0], bent[1], plain };
        originals = store.getNotes();
    }

    std::vector<PitchPoint> curveOf (int id) const
    {
        for (const auto& n : store.getNotes())
            if (n.id == id)
                return n.PP;
        return {};
    }

    /** The controller's selection menu, answered with `item`. */
    void chooseFromSelectionMenu (int item)
    {
        roll.showSelectionMenu();
        ASSERT_TRUE (world->answerLastMenu != nullptr) << "the menu goes through the roll's environment";
        world->answerLastMenu (item);
    }

    std::vector<int> bent;
    int plain = 0;
    std::vector<NoteData> originals;
};
} // namespace

// "Simplify Pitch Points" from the controller's menu opens the dialog over the roll, centred,
// and previews at once: every bent note is rebuilt from about half its points.
TEST (SimplifyNotes, SelectionMenuOpensTheDialogAndPreviews)
{
    SimplifyRig rig;
    rig.chooseFromSelectionMenu (4);
    EXPECT_EQ (rig.world->menusShown, 1);
    ASSERT_NE (rig.roll.simplifyDialog, nullptr);
    auto& dialog = *rig.roll.simplifyDialog;
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getParentComponent(), &rig.roll);
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (330, 227, 340, 196));
    EXPECT_EQ (dialog.maxPoints, 50) << "the largest curve";
    EXPECT_EQ (dialog.points, 25);
    EXPECT_EQ (dialog.noteCount, 2);
    EXPECT_EQ (dialog.totalPoints, 90);

    for (const int id : rig.bent)
    {
        const auto now = rig.curveOf (id);
        EXPECT_LT (now.size(), 30u) << "note " << id << " was reduced";
        EXPECT_GE (now.size(), 2u);
    }
    EXPECT_TRUE (rig.curveOf (rig.plain).empty()) << "a note without a curve is left alone";
    for (const auto& n : rig.roll.notes)
    {
        if (n.id == rig.bent[0])
        {
            EXPECT_EQ (n.PP, rig.curveOf (rig.bent[0])) << "the roll shows the preview";
        }
    }

    // Previews start from the originals, so going back up restores more points.
    dialog.onPreview (3);
    const auto three = rig.curveOf (rig.bent[1]);
    EXPECT_LE (three.size(), 5u);
    dialog.onPreview (40);
    EXPECT_GT (rig.curveOf (rig.bent[1]).size(), three.size());

    dialog.roundToSemitone = true;
    dialog.onPreview (6);
    for (const auto& p : rig.curveOf (rig.bent[1]))
        EXPECT_EQ (p.value, std::round (p.value));
}

// Cancel writes the saved curves back and closes; Apply keeps the preview, and one undo
// brings the recorded curves back.
TEST (SimplifyNotes, CancelRestoresAndApplyIsOneUndoStep)
{
    {
        SimplifyRig rig;
        const int children = rig.roll.getNumChildComponents();
        rig.chooseFromSelectionMenu (4);
        ASSERT_NE (rig.roll.simplifyDialog, nullptr);
        EXPECT_EQ (rig.roll.getNumChildComponents(), children + 1);
        auto cancel = rig.roll.simplifyDialog->onCancel;
        cancel();
        EXPECT_EQ (rig.roll.simplifyDialog, nullptr);
        EXPECT_TRUE (rig.roll.simplifyPitchOriginals.empty());
        EXPECT_EQ (rig.roll.getNumChildComponents(), children);
        EXPECT_EQ (rig.curveOf (rig.bent[0]), rig.originals[0].PP);
        EXPECT_EQ (rig.curveOf (rig.bent[1]), rig.originals[1].PP);
    }
    {
        SimplifyRig rig;
        rig.chooseFromSelectionMenu (4);
        ASSERT_NE (rig.roll.simplifyDialog, nullptr);
        rig.roll.simplifyDialog->onPreview (4);
        const auto kept = rig.curveOf (rig.bent[0]);
        auto apply = rig.roll.simplifyDialog->onApply;
        apply();
        EXPECT_EQ (rig.roll.simplifyDialog, nullptr);
        EXPECT_EQ (rig.curveOf (rig.bent[0]), kept);
        ASSERT_TRUE (rig.store.canUndo());
        rig.store.undo();
        EXPECT_EQ (rig.curveOf (rig.bent[0]), rig.originals[0].PP);
        EXPECT_EQ (rig.curveOf (rig.bent[1]), rig.originals[1].PP);
        EXPECT_FALSE (rig.store.canUndo()) << "one step for the whole transform";
    }
}

// Nothing opens when no selected note has more than two pitch points.
TEST (SimplifyNotes, NothingToSimplifyOpensNothing)
{
    RollFixture f;
    const int id = f.store.addNote (60, 0.0, 1.0);
    f.store.setPitchCurve (id, { PitchPoint (0.0, 0.0), PitchPoint (1.0, 2.0) });
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { id };
    f.roll.onSelectionMenuResult (4);
    EXPECT_EQ (f.roll.simplifyDialog, nullptr);
    EXPECT_FALSE (f.store.canUndo());
}
