#include "support/SharedSettingsGuards.h"
#include "support/SketchPitches.h"
#include "core/VeltrancioAudioProcessor.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/commands/RollCommands.h"
#include "RepaintRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Two instances sharing notes through Link, each with its window or without: the windows'
// own ticks carry a change made on either side to the other, and each window shows what its
// instance holds, also while its roll's timer rests.

namespace linked_windows_test
{
struct Window
{
    explicit Window (VeltrancioAudioProcessor& p) : processor (p)
    {
        editor.reset (static_cast<VeltrancioAudioProcessorEditor*> (processor.createEditor()));
        editor->setSize (1200, 800);
        roll().stopTimer(); // only the window's heartbeat ticks here
    }
    ~Window()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    PianoRollEditor& roll() { return *editor->getPianoRoll(); }
    void tick() { editor->tick(); }

    std::vector<int> shownPitches()
    {
        std::vector<int> out;
        for (const auto& n : roll().notes)
            out.push_back (n.nn);
        std::sort (out.begin(), out.end());
        return out;
    }

    VeltrancioAudioProcessor& processor;
    std::unique_ptr<VeltrancioAudioProcessorEditor> editor;
};

using vt::test::pitchesOf;

/** Recorded notes landing in the sketch: one undo step for the take. */
void landTake (VeltrancioAudioProcessor& p, std::initializer_list<int> pitches)
{
    p.sketchStore.pushUndoSnapshot();
    double beat = 4.0;
    for (const int pitch : pitches)
    {
        p.sketchStore.addNote (pitch, beat, 0.5);
        beat += 0.5;
    }
}

struct LinkedInstances
{
    vt::test::ScopedGlobalSettings settingsBack;
    VeltrancioAudioProcessor lender, borrower;

    LinkedInstances()
    {
        auto& settings = GlobalSettings::getInstance();
        settings.showModeOnboarding = false;
        settings.showQuickStartOnOpen = false;
        lender.useBuiltInSynth = true;
        borrower.useBuiltInSynth = true;
        lender.sketchStore.addNote (40, 0.0, 1.0);
        lender.sketchStore.addNote (41, 1.0, 1.0);
        borrower.linkNotesFrom (&lender);
    }
};

TEST (LinkedWindows, EachWindowShowsChangesMadeOnTheOtherSide)
{
    LinkedInstances f;
    Window lenderWindow (f.lender), borrowerWindow (f.borrower);
    lenderWindow.tick();
    borrowerWindow.tick();

    landTake (f.lender, { 60, 62, 64 });
    borrowerWindow.tick();
    EXPECT_EQ (pitchesOf (f.borrower.sketchStore), (std::vector<int> { 40, 41, 60, 62, 64 }));
    EXPECT_EQ (borrowerWindow.shownPitches(), (std::vector<int> { 40, 41, 60, 62, 64 })) << "the take shows as the borrower's own";

    f.borrower.sketchStore.pushUndoSnapshot();
    f.borrower.sketchStore.addNote (90, 2.0, 1.0);
    borrowerWindow.tick();
    lenderWindow.tick();
    EXPECT_EQ (pitchesOf (f.lender.sketchStore), (std::vector<int> { 40, 41, 60, 62, 64, 90 }));
    EXPECT_EQ (lenderWindow.shownPitches(), (std::vector<int> { 40, 41, 60, 62, 64, 90 }))
        << "the lender's window draws what its instance now holds";

    // Undo in the lender takes back its take; the borrower's note stays.
    f.lender.sketchStore.undo();
    lenderWindow.tick();
    borrowerWindow.tick();
    EXPECT_EQ (borrowerWindow.shownPitches(), (std::vector<int> { 40, 41, 90 }));
    EXPECT_EQ (lenderWindow.shownPitches(), (std::vector<int> { 40, 41, 90 }));
}

TEST (LinkedWindows, UndoInEachWindowTakesBackItsOwnActionAndBothWindowsShowTheSame)
{
    LinkedInstances f;
    Window lenderWindow (f.lender), borrowerWindow (f.borrower);
    const auto both = [&] { lenderWindow.tick(); borrowerWindow.tick(); lenderWindow.tick(); };
    const auto undoIn = [&] (Window& w) { w.roll().commandTable.run (vt::roll::CommandId::undo, w.roll()); both(); };
    both();

    // A note drawn in the borrower while a take lands in the lender, exchanged once.
    f.borrower.sketchStore.pushUndoSnapshot();
    f.borrower.sketchStore.addNote (90, 2.0, 1.0);
    landTake (f.lender, { 60, 62, 64 });
    both();

    struct Step
    {
        const char* what;
        Window& window;
        std::vector<int> shown;
    };
    const Step steps[] = {
        { "undo in the borrower takes its note", borrowerWindow, { 40, 41, 60, 62, 64 } },
        { "undo in the borrower again stops at its first action", borrowerWindow, { 40, 41, 60, 62, 64 } },
        { "undo in the lender takes its take", lenderWindow, { 40, 41 } },
        { "undo in the lender again", lenderWindow, { 40, 41 } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        undoIn (step.window);
        EXPECT_EQ (lenderWindow.shownPitches(), step.shown);
        EXPECT_EQ (borrowerWindow.shownPitches(), step.shown);
        EXPECT_EQ (pitchesOf (f.lender.sketchStore), step.shown);
        EXPECT_EQ (pitchesOf (f.borrower.sketchStore), step.shown);
    }
}

TEST (LinkedWindows, AWindowDrawsTheOthersNotesAgainWhenOnlyTheyChanged)
{
    // The lender's window draws the borrower's notes over its own. After an undo in the lender
    // the borrower takes the change in at its own window's tick: the lender's window, whose own
    // notes did not change since, must draw again, or it keeps the undone note as the other's.
    LinkedInstances f;
    Window lenderWindow (f.lender), borrowerWindow (f.borrower);
    const auto both = [&] { lenderWindow.tick(); borrowerWindow.tick(); lenderWindow.tick(); };
    both();
    f.lender.sketchStore.pushUndoSnapshot();
    f.lender.sketchStore.addNote (67, 2.0, 1.0);
    both();
    ASSERT_EQ (pitchesOf (f.borrower.sketchStore), (std::vector<int> { 40, 41, 67 }));

    lenderWindow.editor->setVisible (true); // (a hidden component asks for no repaint)
    auto* recorder = new vt::test::RepaintRecorder (lenderWindow.roll());
    lenderWindow.roll().setCachedComponentImage (recorder); // the roll owns it
    lenderWindow.roll().commandTable.run (vt::roll::CommandId::undo, lenderWindow.roll());
    borrowerWindow.tick();
    ASSERT_EQ (pitchesOf (f.borrower.sketchStore), (std::vector<int> { 40, 41 })) << "the borrower took the undo in";
    recorder->asked.clear();
    lenderWindow.tick();
    const auto grid = lenderWindow.roll().getGridBounds().toNearestInt();
    juce::RectangleList<int> asked;
    for (const auto& area : recorder->asked)
        asked.add (area);
    EXPECT_TRUE (asked.containsRectangle (grid)) << "the lender's window still draws the borrower's old notes";

    // Nothing changed on either side since: no drawing is asked for the others' sake.
    recorder->asked.clear();
    lenderWindow.tick();
    juce::RectangleList<int> idle;
    for (const auto& area : recorder->asked)
        idle.add (area);
    EXPECT_FALSE (idle.containsRectangle (grid));
}

TEST (LinkedWindows, TheLendersWindowCarriesItsChangesToABorrowerWithoutAWindow)
{
    LinkedInstances f;
    Window lenderWindow (f.lender);
    landTake (f.lender, { 60, 62 });
    lenderWindow.tick();
    EXPECT_EQ (pitchesOf (f.borrower.sketchStore), (std::vector<int> { 40, 41, 60, 62 }));

    // The borrower, still without a window, changes the notes (a state loaded into it):
    // the lender's window brings that back too.
    f.borrower.sketchStore.pushUndoSnapshot();
    f.borrower.sketchStore.addNote (91, 3.0, 1.0);
    lenderWindow.tick();
    EXPECT_EQ (lenderWindow.shownPitches(), (std::vector<int> { 40, 41, 60, 62, 91 }));
}
} // namespace linked_windows_test
