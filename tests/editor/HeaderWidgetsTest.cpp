/*
 * Drives the header's buttons, tempo display and output pill by calling their mouse handlers
 * directly with made-up events, and the status bar by stepping its fade by hand, so no window or
 * timer is involved. Callbacks that count or record stand in for the editor. Much of what is
 * checked is timing and edges: whether a press or a release fires, which coordinates still count
 * as inside, and what a widget reports when its value cannot change.
 */
#include "editor/HeaderButtons.h"
#include "services/HeaderPlate.h"
#include "editor/OutputModePill.h"
#include "editor/StatusBar.h"
#include "editor/TempoDisplay.h"
#include "generators/MouseEvents.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using vt::test::mouseAt;


TEST (HeaderButtons, PressButtonsFireOnPressWithAnyMouseButton)
{
    FileButton file;
    SettingsButton gear;
    FollowButton follow;
    RevealButton reveal;
    // The four types share the HeaderButton interface, so one loop holds them all to the same
    // rule.
    for (HeaderButton* b : std::initializer_list<HeaderButton*> { &file, &gear, &follow, &reveal })
    {
        int fired = 0;
        b->setSize (48, 28);
        b->onClick = [&fired] { ++fired; };
        // (200, 200) lies far outside the 48 by 28 button, which shows that a press is not tested
        // for position.
        b->mouseDown (mouseAt (*b, 200.0f, 200.0f, vt::test::right)); // outside and with the right button
        EXPECT_EQ (fired, 1);
        b->mouseUp (mouseAt (*b, 10.0f, 10.0f));
        EXPECT_EQ (fired, 1) << "the release fires nothing";
    }
}

TEST (HeaderButtons, UndoFiresOnReleaseInsideOnlyWhileEnabled)
{
    UndoRedoButton undo;
    undo.setSize (26, 28);
    int fired = 0;
    undo.onClick = [&fired] { ++fired; };
    undo.mouseDown (mouseAt (undo, 5, 5));
    EXPECT_EQ (fired, 0);
    undo.mouseUp (mouseAt (undo, 30, 5));
    EXPECT_EQ (fired, 0) << "released outside";
    // No new press comes before this release: its own position decides. (25, 27) is the last whole
    // pixel inside 26 by 28, while x = 30 above was outside.
    undo.mouseUp (mouseAt (undo, 25, 27));
    EXPECT_EQ (fired, 1);
    undo.enabled = false;
    undo.mouseUp (mouseAt (undo, 5, 5));
    EXPECT_EQ (fired, 1) << "disabled";
}

TEST (HeaderButtons, SynthTabAndRecordTellLeftFromRight)
{
    SynthTabButton tab;
    tab.setSize (100, 28);
    int left = 0, right = 0;
    tab.onClick = [&left] { ++left; };
    tab.onRightClick = [&right] { ++right; };
    // The tab answers a right click on the press, so the release that follows must add nothing to
    // either count.
    tab.mouseDown (mouseAt (tab, 5, 5, vt::test::right));
    tab.mouseUp (mouseAt (tab, 5, 5, vt::test::right));
    EXPECT_EQ (right, 1);
    EXPECT_EQ (left, 0) << "a right click fires on press only";
    tab.mouseDown (mouseAt (tab, 5, 5));
    tab.mouseUp (mouseAt (tab, 5, 5));
    EXPECT_EQ (left, 1);

    RecordButton record;
    record.setSize (28, 28);
    int arm = 0, options = 0;
    record.onClick = [&arm] { ++arm; };
    record.onRightClick = [&options] { ++options; };
    // Only a release is sent here: the record button opens its options on mouseUp, unlike the tab,
    // which does so on mouseDown.
    record.mouseUp (mouseAt (record, 5, 5, vt::test::right));
    EXPECT_EQ (options, 1);
    EXPECT_EQ (arm, 0);
    record.mouseUp (mouseAt (record, 28, 5));
    EXPECT_EQ (arm, 0) << "x = width is outside";
    record.mouseUp (mouseAt (record, 27, 27));
    EXPECT_EQ (arm, 1);
}

TEST (HeaderButtons, ChamferedShapeCutsTwoCornersAndRoundsTwo)
{
    const auto p = makeChamferedRectPath ({ 0.0f, 0.0f, 100.0f, 40.0f }, 4.0f, 7.0f);
    EXPECT_TRUE (p.contains (50.0f, 20.0f));
    // The point is 1 from the right edge and 1 from the top. 1 + 1 is less than the chamfer's 7,
    // so the diagonal cuts it off; the bottom-left point mirrors it.
    EXPECT_FALSE (p.contains (99.0f, 1.0f)) << "top-right chamfer";
    EXPECT_FALSE (p.contains (1.0f, 39.0f)) << "bottom-left chamfer";
    // A chamfer of 7 would cut this point too, as 2.5 + 2.5 is less than 7. The rounding keeps it:
    // it lies about 2.1 from the arc's centre at (96, 36), within the radius of 4.
    EXPECT_TRUE (p.contains (97.5f, 37.5f)) << "bottom-right is only rounded by 4";
    EXPECT_EQ (p.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 40.0f));
}

TEST (TempoDisplay, ArrowsStepAndClampAndShiftStepsATenth)
{
    BpmDisplay bpm;
    bpm.setSize (92, 28);
    std::vector<double> reported;
    bpm.onTempoChange = [&reported] (double v) { reported.push_back (v); };
    // The display is still linked, so the first step down gives 130 - 1 = 129 and unlinks it; the
    // shift step then adds 0.1 to that 129.
    bpm.hostBpm = 130.0;
    bpm.mouseDown (mouseAt (bpm, 5, 10));
    EXPECT_FALSE (bpm.linkedToHost);
    EXPECT_DOUBLE_EQ (reported.back(), 129.0) << "stepping from the linked state starts at the host's tempo";
    EXPECT_EQ (bpm.flashedArrow, -1);
    bpm.mouseDown (mouseAt (bpm, 85, 10, vt::test::left | vt::test::shift));
    EXPECT_NEAR (reported.back(), 129.1, 1e-9);

    // The steps above left the display unlinked, so the next one starts from manualBpm. 999 + 1 is
    // held at 999, and below 20 - 1 is held at 20.
    bpm.manualBpm = 999.0;
    bpm.mouseDown (mouseAt (bpm, 85, 10));
    EXPECT_DOUBLE_EQ (reported.back(), 999.0) << "clamped and still reported";
    bpm.manualBpm = 20.0;
    bpm.mouseDown (mouseAt (bpm, 22, 10));
    EXPECT_DOUBLE_EQ (reported.back(), 20.0) << "x = 22 is still the minus zone";

    bpm.mouseDown (mouseAt (bpm, 46, 10));
    EXPECT_TRUE (bpm.linkedToHost) << "a centre click links again";
    EXPECT_DOUBLE_EQ (reported.back(), 130.0);
}

TEST (TempoDisplay, WheelStepsFiveOrAHalf)
{
    BpmDisplay bpm;
    bpm.setSize (92, 28);
    double last = 0.0;
    bpm.onTempoChange = [&last] (double v) { last = v; };
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    bpm.mouseWheelMove (mouseAt (bpm, 40, 10), wheel);
    // A new display starts at 120, so one wheel notch gives 125, and one with shift then adds 0.5.
    EXPECT_DOUBLE_EQ (last, 125.0);
    bpm.mouseWheelMove (mouseAt (bpm, 40, 10, vt::test::shift), wheel);
    EXPECT_DOUBLE_EQ (last, 125.5);
}

TEST (TempoDisplay, PromptOffersTheValueAndTakesOnlyTempiInRange)
{
    EXPECT_EQ (vt::editor::tempoPromptText (120.0), "120.0");
    // All four decimals are offered, so confirming the prompt unchanged does not round the tempo.
    EXPECT_EQ (vt::editor::tempoPromptText (125.8026), "125.8026");

    BpmDisplay bpm;
    bpm.setSize (92, 28);
    int reports = 0;
    bpm.onTempoChange = [&reports] (double) { ++reports; };
    std::function<void (std::optional<juce::String>)> pending;
    juce::String offered;
    // Takes the place of the dialog: it keeps the offered text and the callback, and the test
    // answers by calling pending itself.
    bpm.promptPresenter = [&] (const juce::String& initial, std::function<void (std::optional<juce::String>)> done) {
        offered = initial;
        pending = std::move (done);
    };
    // 19.99 and 1000 fall just outside the range of 20 to 999 that the arrows are held to. A typed
    // value out of range is refused, not clamped.
    for (const char* rejected : { "abc", "19.99", "1000", "" })
    {
        bpm.mouseDown (mouseAt (bpm, 46, 10, vt::test::right));
        // Still 120.0 on each pass, so the answer refused before it left no trace.
        EXPECT_EQ (offered, "120.0");
        pending (juce::String (rejected));
        EXPECT_TRUE (bpm.linkedToHost) << rejected;
    }
    EXPECT_EQ (reports, 0) << "a right click only opens the prompt";
    bpm.showTempoPrompt();
    pending (juce::String ("125.8026"));
    EXPECT_DOUBLE_EQ (bpm.manualBpm, 125.8026);
    EXPECT_FALSE (bpm.linkedToHost);
    EXPECT_EQ (reports, 1);
}

TEST (TempoDisplay, APromptAnsweredAfterTheDisplayIsGoneIsDropped)
{
    // Declared outside the inner scope so that the callback outlives the display it was made by.
    std::function<void (std::optional<juce::String>)> pending;
    {
        BpmDisplay bpm;
        bpm.onTempoChange = [] (double) { FAIL() << "no report from a deleted display"; };
        bpm.promptPresenter = [&] (const juce::String&, std::function<void (std::optional<juce::String>)> done) { pending = std::move (done); };
        bpm.showTempoPrompt();
    }
    // Calling an empty std::function throws, so the test stops here if the prompt was never
    // presented.
    ASSERT_TRUE (pending);
    pending (juce::String ("140"));
}

TEST (OutputModePill, TextNamesTheModeAndRange)
{
    OutputModePill pill;
    EXPECT_EQ (pill.labelText() + pill.valueText(), "MPE: 48st");
    pill.pitchWheelMode = true;
    pill.bendRange = 12;
    EXPECT_EQ (pill.labelText() + pill.valueText(), "PW: 12st");
    const float pw = pill.textWidth();
    pill.pitchWheelMode = false;
    EXPECT_GT (pill.textWidth(), pw) << "the wider label makes a wider pill";
    int clicks = 0;
    pill.onClick = [&clicks] { ++clicks; };
    pill.setSize (80, 24);
    // The pill fires on the press, and a right click counts like a left one.
    pill.mouseDown (mouseAt (pill, 3, 3, vt::test::right));
    EXPECT_EQ (clicks, 1);
}

TEST (StatusBar, RepeatedMessagesKeepTheFadeAndAnEmptiedRequestFadesOutIn17Ticks)
{
    StatusBar bar;
    bar.setSize (300, 22);
    bar.showMessage ({}, "Pencil", {});
    EXPECT_FLOAT_EQ (bar.alpha, 1.0f);
    // Ends the request for the message; the fadeStep after it then lowers alpha.
    bar.clearRequest();
    bar.fadeStep();
    const float faded = bar.alpha;
    EXPECT_LT (faded, 1.0f);
    bar.showMessage ({}, "Pencil", {});
    EXPECT_FLOAT_EQ (bar.alpha, faded) << "the same message does not restart the fade";
    juce::Image icon (juce::Image::ARGB, 4, 4, true);
    bar.showMessage ({}, "Pencil", icon);
    EXPECT_FLOAT_EQ (bar.alpha, 1.0f) << "a different icon does";

    bar.clearRequest();
    int ticks = 0;
    // The limit of 100 makes a fade that never ends fail the count below instead of hanging the
    // test. The new icon has just put alpha back to 1, so the count covers a whole fade.
    while (bar.alpha > 0.0f && ticks < 100)
    {
        bar.fadeStep();
        ++ticks;
    }
    EXPECT_EQ (ticks, 17);
    EXPECT_TRUE (bar.text.isEmpty());
    EXPECT_TRUE (bar.icon.isValid()) << "the icon stays";
}
