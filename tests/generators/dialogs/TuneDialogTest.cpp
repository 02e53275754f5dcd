/*
 * Tests the tuning dialog from its opening category through root, reference pitch and scrolling to
 * the import and deletion of tuning files. The fixture replaces the file chooser, warning and
 * confirmation with lambdas that answer at once from its own fields, so a press has taken full
 * effect when pressAt returns. Each test calls open() first, and sets answer or confirmAnswer
 * before the press that reads them. Files live in a temporary folder, and warnings and questions
 * are recorded for checking.
 */
#include "generators/TuningFiles.h"
#include "generators/dialogs/TuneDialog.h"
#include "../MouseEvents.h"
#include "../TempAppData.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
NoteData note (int pitch, double start, int id)
{
    NoteData n;
    n.nn = pitch;
    n.start = start;
    n.id = id;
    return n;
}

struct TuneDialogFixture : ::testing::Test
{
    TempAppData dir;
    juce::File answer;
    bool confirmAnswer = true;
    juce::StringArray warnings, questions;
    // Declared last so that it is destroyed first, while the fields its service lambdas point to
    // still exist.
    std::unique_ptr<TuneDialog> dialog;

    void open()
    {
        DialogServices s;
        // The lambdas read answer and confirmAnswer through this when called, so a test can change
        // them after the dialog is open.
        s.chooseFile = [this] (const FileDialogRequest& r, std::function<void (const juce::File&)> done) {
            EXPECT_EQ (r.title, "Import Scala Tuning File");
            EXPECT_EQ (r.pattern, "*.scl");
            done (answer);
        };
        s.warn = [this] (const juce::String&, const juce::String& m) { warnings.add (m); };
        s.confirm = [this] (const juce::String&, const juce::String& m, std::function<void (bool)> done) {
            questions.add (m);
            done (confirmAnswer);
        };
        dialog = std::make_unique<TuneDialog> (GeneratorLook {}, s);
        dialog->setSize (460, 480);
    }

    juce::File scala (const juce::String& name, const juce::String& text)
    {
        auto f = dir.root.getChildFile (name);
        f.replaceWithText (text);
        return f;
    }

    // Sends press and release at the same point, in dialog coordinates; mods picks the mouse
    // button.
    void pressAt (juce::Point<int> p, int mods = left)
    {
        dialog->mouseDown (mouseAt (*dialog, static_cast<float> (p.x), static_cast<float> (p.y), mods));
        dialog->mouseUp (mouseAt (*dialog, static_cast<float> (p.x), static_cast<float> (p.y), mods));
    }

    void pickTab (const juce::String& name)
    {
        const int i = dialog->categories.indexOf (name);
        // A failed ASSERT leaves just this helper, not the calling test. The check also keeps -1
        // from being cast into a huge index below.
        ASSERT_GE (i, 0) << name;
        pressAt (dialog->tabBounds[static_cast<size_t> (i)].getCentre());
    }

    // Finds the position of a tuning within the current category, as rowBounds expects it. The
    // entries are indexes into allTunings, so the two numbers must not be mixed; a name outside
    // the category gives -1.
    int rowOf (const juce::String& name) const
    {
        const auto entries = dialog->categoryEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (dialog->allTunings[static_cast<size_t> (entries[i])].name == name)
                return static_cast<int> (i);
        return -1;
    }
};
} // namespace

TEST_F (TuneDialogFixture, OpensOnTheCategoryOfTheSelectedTuning)
{
    open();
    EXPECT_EQ (dialog->categories, juce::StringArray ({ "EDO", "Historical", "Just Intonation", "Special", "World" }));
    EXPECT_EQ (dialog->categories[dialog->selectedCategory], "Just Intonation");
    ASSERT_NE (dialog->getSelectedTuning(), nullptr);
    EXPECT_EQ (dialog->getSelectedTuning()->name, "5-Limit Major");
    EXPECT_EQ (dialog->categoryEntries().front(), dialog->selectedTuning);
    EXPECT_EQ (dialog->tabBounds.size(), 5u);
    EXPECT_EQ (dialog->tabBounds[0].getPosition(), juce::Point<int> (12, 48));

    // The lit row shows in the accent colour.
    const auto image = paintToImage (*dialog, 460, 480);
    const auto row = dialog->rowBounds (0);
    const auto c = image.getPixelAt (row.getRight() - 4, row.getCentreY());
    EXPECT_GT (c.getBlue(), c.getGreen() + 20);
}

TEST_F (TuneDialogFixture, EqualTemperamentHidesTheRootRow)
{
    open();
    // The notes are passed out of order; afterwards the lowest one comes first, and the preview
    // text below follows the same rising order.
    dialog->setNotes ({ note (64, 0, 1), note (60, 0, 2), note (67, 0, 3) });
    EXPECT_EQ (dialog->notes.front().nn, 60);
    pickTab ("EDO");
    pressAt (dialog->rowBounds (rowOf ("12-EDO")).getCentre());
    EXPECT_EQ (dialog->getSelectedTuning()->name, "12-EDO");
    EXPECT_FALSE (dialog->rootLabel.isVisible());
    EXPECT_FALSE (dialog->rootBox.isVisible());
    EXPECT_TRUE (dialog->autoBounds.isEmpty());
    // With the root row gone, the reference label moves to the left margin at x 12.
    EXPECT_EQ (dialog->refLabel.getX(), 12);
    EXPECT_EQ (dialog->previewEditor.getText(), "C5   no change\nE5   no change\nG5   no change\n");
}

TEST_F (TuneDialogFixture, AutoToggleShowsTheRootOfTheNotes)
{
    open();
    dialog->setNotes ({ note (64, 0, 1), note (67, 0, 2), note (62, 0, 3) });
    EXPECT_FALSE (dialog->rootBox.isVisible());
    pressAt (dialog->autoBounds.getCentre());
    EXPECT_FALSE (dialog->autoRoot);
    EXPECT_TRUE (dialog->rootBox.isVisible());
    EXPECT_EQ (dialog->rootBox.getText(), "D");
    // The lowest note is 62, passed last; 62 mod 12 is 2, which is D. Neither the order of the
    // notes nor their equal start times decide the root.
    EXPECT_EQ (dialog->getRoot(), 2);
    EXPECT_TRUE (dialog->previewEditor.getText().startsWith ("D5   no change\n"));
}

TEST_F (TuneDialogFixture, ReferenceCommitsClamped)
{
    open();
    dialog->setNotes ({ note (60, 0, 1) });
    dialog->referenceField.setText ("432");
    dialog->commitReference();
    EXPECT_EQ (dialog->referenceHz, 432.0);
    EXPECT_EQ (dialog->referenceField.getText(), "432.0");
    // 1200 * log2 (432 / 440) is about -31.8 cents. The single C is the root and has no offset of
    // its own, so the lower reference accounts for the whole shift.
    EXPECT_TRUE (dialog->previewEditor.getText().contains ("-31.8"));
    dialog->referenceField.setText ("1000");
    dialog->commitReference();
    // 1000 is above the permitted range and is replaced by its upper limit of 600, in the text
    // field too.
    EXPECT_EQ (dialog->referenceField.getText(), "600.0");
}

TEST_F (TuneDialogFixture, WheelScrollsWithinTheList)
{
    open();
    pickTab ("EDO");
    ASSERT_EQ (dialog->categoryEntries().size(), 8u);
    juce::MouseWheelDetails wheel {};
    // Far more than the list can scroll, so both ends of the range are tested by the clamp and not
    // by the wheel step.
    wheel.deltaY = -10.0f;
    const auto inList = dialog->listBounds.getCentre().toFloat();
    dialog->mouseWheelMove (mouseAt (*dialog, inList.x, inList.y), wheel);
    // Eight rows of 24 make 192; less the 90 visible and plus 4 of padding, the furthest scroll is
    // 106.
    EXPECT_EQ (dialog->listScroll, 8.0f * 24.0f - 90.0f + 4.0f);
    wheel.deltaY = 10.0f;
    dialog->mouseWheelMove (mouseAt (*dialog, inList.x, inList.y), wheel);
    EXPECT_EQ (dialog->listScroll, 0.0f);
}

TEST_F (TuneDialogFixture, ImportSelectsTheNewTuningAndDeleteAsksFirst)
{
    open();
    answer = scala ("fifth.scl", "! fifth.scl\nFifth\n12\n3/2\n");
    pressAt (dialog->importBounds.getCentre());
    ASSERT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");
    EXPECT_EQ (dialog->categories[dialog->selectedCategory], "Custom");
    // The new category is put in front, which shifts the other tabs by one, so the selection must
    // be found again after an import.
    EXPECT_EQ (dialog->categories[0], "Custom");
    ASSERT_NE (dialog->getSelectedTuning(), nullptr);
    EXPECT_EQ (dialog->getSelectedTuning()->name, "Fifth");
    // Taken as a separate File now, because the tuning entry it comes from disappears with the
    // deletion.
    const auto file = juce::File (dialog->getSelectedTuning()->filePath);
    EXPECT_TRUE (file.existsAsFile());

    // Declined: nothing is deleted.
    confirmAnswer = false;
    // A right click on the row asks the same question as the cross does.
    pressAt (dialog->rowBounds (0).getCentre(), right);
    EXPECT_EQ (questions.size(), 1);
    EXPECT_TRUE (file.existsAsFile());

    confirmAnswer = true;
    const auto cross = dialog->rowBounds (0);
    // The cross sits about 13 pixels in from the right edge of the row.
    pressAt ({ cross.getRight() - 13, cross.getCentreY() });
    EXPECT_FALSE (file.existsAsFile());
    EXPECT_EQ (dialog->categories.indexOf ("Custom"), -1);
    // Deleting the last custom tuning removes its tab, so the selected index must be moved back
    // into the shorter list.
    EXPECT_GE (dialog->selectedCategory, 0);
    EXPECT_LT (dialog->selectedCategory, dialog->categories.size());
}

TEST_F (TuneDialogFixture, FailedImportWarns)
{
    open();
    // The file declares zero notes, which the import refuses; the warning has to name the file,
    // and no category may appear for it.
    answer = scala ("bad.scl", "Bad\n0\n");
    pressAt (dialog->importBounds.getCentre());
    ASSERT_EQ (warnings.size(), 1);
    EXPECT_TRUE (warnings[0].contains ("bad.scl"));
    EXPECT_EQ (dialog->categories.indexOf ("Custom"), -1);
}

TEST_F (TuneDialogFixture, ButtonsCallBackOnce)
{
    open();
    int applied = 0;
    dialog->onApply = [&] { ++applied; };
    dialog->onCancel = [this] { dialog.reset(); };
    clickChild (dialog->applyButton);
    EXPECT_EQ (applied, 1);
    clickChild (dialog->cancelButton);
    EXPECT_EQ (dialog, nullptr);
}
