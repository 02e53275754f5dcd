/*
 * Drives the piano roll's floating scan panel with simulated presses, drags, paints and timer
 * ticks, then reads the outcome back from the scan, the roll and the note store. The text, parsing
 * and layout helpers are tested on their own, without an editor. Most panel tests share a fixture
 * that lends one scanned tone to the roll and finds controls through layoutScanPanel, so they aim
 * at named controls rather than fixed pixels. Painting refreshes the panel bounds kept in the
 * roll, so a test paints before it relies on them and again after changing the panel's state.
 */
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/ToolPressSupport.h"
#include "pianoroll/panels/ScanOverlayPanel.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vt::roll;

namespace
{
// Joins a roll to a scanned tone. Text prompts and menus do not open for real: the test holds
// their callbacks and answers them when it chooses, which makes the order of events exact.
struct ScanPanelFixture : vt::test::RollFixture
{
    ScanPanelFixture()
    {
        roll.helpOverlayOpen = false;
        roll.audioScan = &tone.scan;
        roll.scanPanelOffsetX = -100.0f; // clear of the side action bar at the grid's right edge
        // Stands in for the text dialog. It records what was asked and keeps the callback without
        // running it, so nothing is entered until a test calls answer, and a test may call it more
        // than once.
        roll.textPrompter = [this] (const juce::String& title, const juce::String&, const juce::String& initial,
                                    std::function<void (const juce::String&)> done) {
            promptTitles.add (title);
            promptInitial = initial;
            answer = std::move (done);
        };
    }
    // The tone belongs to this derived class and is destroyed before the base fixture's roll, so
    // the roll has to let go of its pointer here or it would dangle during teardown.
    ~ScanPanelFixture() { roll.audioScan = nullptr; }

    juce::Image paint() { return vt::test::paintToImage (roll, 1000, 650); }
    // Computes the layout afresh from the roll's current offsets, its collapsed flag and the width
    // of the resolution label. A copy taken earlier goes stale once one of these changes.
    ScanPanelLayout layout() const
    {
        return layoutScanPanel (roll.getGridBounds(), roll.scanPanelOffsetX, roll.scanPanelOffsetY, roll.scanPanelCollapsed,
                                scanFftTextWidth (tone.scan.getFftSizeLabel()));
    }
    void press (juce::Point<float> p, bool right = false)
    {
        roll.onPress ({ p, right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier, 1 });
    }
    // Press and release at one point, followed by a paint so that the roll's stored panel bounds
    // match what the click changed.
    void click (juce::Point<float> p)
    {
        press (p);
        roll.onRelease ({ p, {}, 1 });
        paint();
    }
    // Maps a slider value from 0 to 1 to a point on its track, at mid height. On a track starting
    // at x 100 and 80 wide, 0.25 gives x 120.
    juce::Point<float> at (const juce::Rectangle<float>& track, float v) const { return { track.getX() + track.getWidth() * v, track.getCentreY() }; }

    vt::test::ScannedTone tone;
    juce::StringArray promptTitles;
    juce::String promptInitial;
    std::function<void (const juce::String&)> answer;
};
} // namespace

TEST (ScanPanelTexts, ValueRows)
{
    // A tempo of zero or below means that none is set and is shown as dashes.
    EXPECT_EQ (scanBpmText (0.0), "--");
    EXPECT_EQ (scanBpmText (-1.0), "--");
    EXPECT_EQ (scanBpmText (128.5), "128.5");
    // An offset too small to show at two decimals collapses to a bare "0" without the unit, while
    // -1 keeps both decimals and the unit.
    EXPECT_EQ (scanOffsetText (0.0004), "0");
    EXPECT_EQ (scanOffsetText (-1.0), "-1.00 beats");
    EXPECT_EQ (scanOctaveText (-2), "-2");
    EXPECT_EQ (scanOctaveText (3), "+3");
    EXPECT_EQ (scanOctaveText (0), "0");
}

TEST (ScanPanelTexts, ProgressCardAndSliderPercentages)
{
    // The percentage is cut, not rounded: 99.9 shows as 99%, so 100% appears only when the work is
    // complete. A progress that is not a number counts as 0.
    EXPECT_EQ (scanProgressText (0.999f), "Analyzing... 99%");
    EXPECT_EQ (scanProgressText (0.0f), "Analyzing... 0%");
    EXPECT_EQ (scanProgressText (1.0f), "Analyzing... 100%");
    EXPECT_EQ (scanProgressText (std::numeric_limits<float>::quiet_NaN()), "Analyzing... 0%");
    // The bar shows once it is wider than 2 px of the 220 px track: from 0.01 (2.2 px).
    EXPECT_FLOAT_EQ (scanProgressBarWidth (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (scanProgressBarWidth (0.009f), 0.0f);
    EXPECT_NEAR (scanProgressBarWidth (0.01f), 2.2f, 1.0e-4f);
    EXPECT_FLOAT_EQ (scanProgressBarWidth (1.5f), 220.0f);
    // Brightness 4 is a full slider (value 1) at "100%"; values past the ends are clamped.
    EXPECT_EQ (scanPercentText (4.0f * 0.25f), "100%");
    EXPECT_EQ (scanPercentText (1.7f), "100%");
    EXPECT_EQ (scanPercentText (0.5f), "50%");
    EXPECT_EQ (scanPercentText (-0.2f), "0%");
}

TEST (ScanPanelTexts, TypedTempoAndOffset)
{
    struct Case
    {
        const char* text;
        bool taken;
        double bpm;
    };
    // Text without a usable positive number clears the tempo to -1, and large values are capped at
    // 999. Input that reads as infinite or not a number is refused: the function returns false and
    // the 90 set beforehand stays. "1e400" belongs there because it overflows a double.
    for (const auto& c : { Case { "", true, -1.0 }, Case { "0", true, -1.0 }, Case { "-5", true, -1.0 }, Case { "abc", true, -1.0 },
                           Case { " 128.5 ", true, 128.5 }, Case { "5000", true, 999.0 }, Case { "inf", false, 90.0 },
                           Case { "1e400", false, 90.0 }, Case { "nan", false, 90.0 } })
    {
        AudioScan scan;
        scan.setAudioBpm (90.0);
        EXPECT_EQ (applyAudioBpmText (scan, c.text), c.taken) << c.text;
        EXPECT_DOUBLE_EQ (scan.getAudioBpm(), c.bpm) << c.text;
    }
    struct Offset
    {
        const char* text;
        bool taken;
        double beats;
    };
    // Unlike the tempo, an offset may be negative, and text that is no number reads as 0. A huge
    // finite value is capped at 100000, while an infinite one is refused and leaves the starting 2
    // beats alone.
    for (const auto& c : { Offset { "-1", true, -1.0 }, Offset { "1e300", true, 1.0e5 }, Offset { "abc", true, 0.0 },
                           Offset { "inf", false, 2.0 }, Offset { "-1e400", false, 2.0 } })
    {
        AudioScan scan;
        scan.setAudioOffsetBeats (2.0);
        EXPECT_EQ (applyAudioOffsetText (scan, c.text), c.taken) << c.text;
        EXPECT_DOUBLE_EQ (scan.getAudioOffsetBeats(), c.beats) << c.text;
    }
}

TEST (ScanPanelLayout, HomeClampAndCollapse)
{
    const juce::Rectangle<float> grid (60.0f, 80.0f, 900.0f, 500.0f);
    const auto home = layoutScanPanel (grid, 0.0f, 0.0f, false, 40.0f);
    // The grid ends at x 960 and y 580, so the panel starts at 698, 138. Its right edge is then
    // 908, which leaves 40 px for the side bar plus the 12 px margin, and its bottom edge is 568.
    EXPECT_EQ (home.panel, juce::Rectangle<float> (grid.getRight() - 40.0f - 222.0f, grid.getBottom() - 442.0f, 210.0f, 430.0f))
        << "12 px inside the corner left of the side action bar";
    // Offsets far out of range stop at the grid's edges, so a dragged panel cannot leave the grid.
    EXPECT_FLOAT_EQ (layoutScanPanel (grid, 5000.0f, 5000.0f, false, 40.0f).panel.getRight(), grid.getRight());
    EXPECT_FLOAT_EQ (layoutScanPanel (grid, -5000.0f, -5000.0f, false, 40.0f).panel.getX(), grid.getX());
    // A grid narrower and lower than the panel: the left and top edges win.
    const juce::Rectangle<float> small (60.0f, 80.0f, 150.0f, 200.0f);
    const auto clamped = layoutScanPanel (small, 0.0f, 0.0f, false, 40.0f);
    EXPECT_FLOAT_EQ (clamped.panel.getX(), small.getX());
    EXPECT_FLOAT_EQ (clamped.panel.getY(), small.getY());
    const auto collapsed = layoutScanPanel (grid, 0.0f, 0.0f, true, 40.0f);
    EXPECT_FLOAT_EQ (collapsed.panel.getHeight(), 30.0f);
    // A collapsed panel keeps just its 30 px strip. Hidden controls get empty rectangles, which
    // contain no point and so cannot be hit.
    EXPECT_TRUE (collapsed.fftButton.isEmpty());
}

TEST (ScanPanel, AtItsHomeEveryControlLiesLeftOfTheSideBarAndTakesItsPress)
{
    ScanPanelFixture f;
    // Undoes the fixture's shift of -100, because the home position next to the side bar is what
    // is under test.
    f.roll.scanPanelOffsetX = 0.0f;
    f.paint();
    const auto l = f.layout();
    float sideBarLeft = std::numeric_limits<float>::max();
    for (const auto& r : f.roll.quickBarButtonBounds)
        if (! r.isEmpty())
            sideBarLeft = std::min (sideBarLeft, r.getX());
    // If no button had bounds, the minimum would still be the largest float and the comparisons
    // below would all pass without testing anything. This stops the test in that case.
    ASSERT_LT (sideBarLeft, static_cast<float> (f.roll.getWidth()));
    ASSERT_TRUE (l.panel.getY() < f.roll.quickBarButtonBounds[6].getBottom()) << "the panel reaches the side bar's height";
    const std::pair<const char*, juce::Rectangle<float>> controls[] = {
        { "panel", l.panel },           { "resolution", l.fftButton },  { "tempo", l.bpmBox },       { "offset", l.offsetBox },
        { "octave +", l.octavePlus },   { "tune +", l.tunePlus },       { "volume", l.volumeTrack }, { "clear", l.clearButton },
        { "threshold", l.sliderTracks[0] },
    };
    for (const auto& [name, r] : controls)
        EXPECT_LT (r.getRight(), sideBarLeft) << name;

    // The rightmost controls act on a press: the tuning step up and the far end of a slider.
    f.tone.scan.setReferenceHz (440.0f);
    f.click (l.tunePlus.getCentre());
    EXPECT_GT (f.tone.scan.getReferenceHz(), 440.0f);
    // The tuning step starts a new scan in the background. It is left to finish before the next
    // control is tried.
    f.tone.scan.waitForScan();
    f.click (f.at (l.sliderTracks[2], 1.0f));
    EXPECT_FLOAT_EQ (f.tone.scan.getBrightness(), 4.0f);
}

TEST (ScanPanel, PaintedWithTheScanAndGoneWithIt)
{
    ScanPanelFixture f;
    ASSERT_TRUE (f.tone.scan.hasImage());
    f.paint();
    EXPECT_EQ (f.roll.scanPanelBounds, f.layout().panel);
    f.roll.scanPanelCollapsed = true;
    f.paint();
    EXPECT_FLOAT_EQ (f.roll.scanPanelBounds.getHeight(), 30.0f);
    // Without a scan the next paint empties the stored bounds, so no stale area remains that could
    // still catch presses.
    f.roll.audioScan = nullptr;
    f.paint();
    EXPECT_TRUE (f.roll.scanPanelBounds.isEmpty());
}

TEST (ScanPanel, SlidersShowTheirValues)
{
    ScanPanelFixture f;
    const auto l = f.layout();
    // Repaints and reads one pixel a quarter of the way along the track, at mid height. That spot
    // is filled at full value and bare at the minimum, so the two colours must differ.
    const auto mid = [&] (int slider) {
        const auto t = l.sliderTracks[static_cast<size_t> (slider)];
        return f.paint().getPixelAt ((int) (t.getX() + t.getWidth() * 0.25f), (int) t.getCentreY());
    };
    f.tone.scan.setThresholdDb (-90.0f);
    const auto empty = mid (0);
    f.tone.scan.setThresholdDb (0.0f);
    EXPECT_NE (mid (0), empty);
    f.tone.scan.setBrightness (4.0f);
    const auto full = mid (2);
    f.tone.scan.setBrightness (0.0f);
    EXPECT_NE (mid (2), full);
}

TEST (ScanPanel, LookSlidersAndSteppers)
{
    ScanPanelFixture f;
    f.paint();
    const auto l = f.layout();
    f.click (f.at (l.sliderTracks[0], 0.25f));
    // The threshold track spans -90 to 0 dB, so a quarter of the way is -90 + 0.25 * 90 = -67.5.
    EXPECT_NEAR (f.tone.scan.getThresholdDb(), -67.5f, 0.01f);
    EXPECT_EQ (f.tone.scan.rebuilds, 1);
    f.click (f.at (l.sliderTracks[2], 1.0f));
    EXPECT_FLOAT_EQ (f.tone.scan.getBrightness(), 4.0f);

    // -4 is the lowest octave shift, so a step down leaves it there. With the two slider clicks
    // before it that makes three rebuilds and no rescan: these settings only change how the
    // existing analysis is drawn.
    f.tone.scan.setOctaveShift (-4);
    f.click (l.octaveMinus.getCentre());
    EXPECT_EQ (f.tone.scan.getOctaveShift(), -4);
    EXPECT_EQ (f.tone.scan.rebuilds, 3);
    EXPECT_EQ (f.tone.scan.rescans, 0);
    // 460 Hz is the upper tuning limit, so the step up leaves it unchanged. Tuning affects the
    // analysis itself and is therefore counted as a rescan, not a rebuild.
    f.tone.scan.setReferenceHz (460.0f);
    f.click (l.tunePlus.getCentre());
    EXPECT_FLOAT_EQ (f.tone.scan.getReferenceHz(), 460.0f);
    EXPECT_EQ (f.tone.scan.rescans, 1);
    f.tone.scan.waitForScan();
}

TEST (ScanPanel, DraggedLookSliderRendersOncePerTick)
{
    ScanPanelFixture f;
    f.paint();
    const auto track = f.layout().sliderTracks[1];
    f.press (f.at (track, 0.1f));
    // The count after the press is the baseline, so the test does not depend on whether the press
    // itself rebuilt the image.
    const int atPress = f.tone.scan.rebuilds;
    // Fifty moves end at 0.1 + 0.49 = 0.59. The opacity follows each move at once, but the costly
    // image rebuild waits for the timer.
    for (int i = 0; i < 50; ++i)
        f.roll.onDrag ({ f.at (track, 0.1f + 0.01f * (float) i), juce::ModifierKeys::leftButtonModifier, 1 });
    EXPECT_EQ (f.tone.scan.rebuilds, atPress);
    EXPECT_NEAR (f.tone.scan.getOverlayOpacity(), 0.59f, 0.01f);
    // Calling the timer directly keeps the test independent of real time. The first tick renders
    // the fifty moves as one rebuild, and the second finds nothing pending.
    f.roll.timerCallback();
    EXPECT_EQ (f.tone.scan.rebuilds, atPress + 1);
    f.roll.timerCallback();
    EXPECT_EQ (f.tone.scan.rebuilds, atPress + 1);
    f.roll.onRelease ({ f.at (track, 0.5f), {}, 1 });
}

TEST (ScanPanel, ReferenceVolumeFollowsThePaintedTrack)
{
    ScanPanelFixture f;
    f.paint();
    const auto l = f.layout();
    f.click (l.audioSwitch.getCentre());
    // Playback has to be on at this point, otherwise the later check that Clear switches it off
    // would prove nothing.
    ASSERT_TRUE (f.tone.scan.isReferencePlaybackOn());
    f.press (f.at (l.volumeTrack, 0.5f));
    EXPECT_NEAR (f.tone.scan.getReferenceGain(), 0.5f, 0.01f);
    f.roll.onDrag ({ f.at (l.volumeTrack, 0.75f), juce::ModifierKeys::leftButtonModifier, 1 });
    EXPECT_NEAR (f.tone.scan.getReferenceGain(), 0.75f, 0.01f);
    f.roll.onRelease ({ f.at (l.volumeTrack, 0.75f), {}, 1 });

    f.click (l.traceSwitch.getCentre());
    EXPECT_TRUE (f.roll.scanTraceOn);
    // Smoothing and quantize are stored in the roll, not in the scan, unlike the look sliders
    // above them.
    f.click (f.at (l.sliderTracks[3], 0.5f));
    EXPECT_NEAR (f.roll.scanSmoothing, 0.5f, 0.01f);
    f.click (f.at (l.sliderTracks[4], 1.0f));
    EXPECT_FLOAT_EQ (f.roll.scanQuantize, 1.0f);

    // Clear cancels any running work, drops the scan and stops reference playback. The paint
    // inside click then finds no scan to show and empties the panel bounds.
    f.click (l.clearButton.getCentre());
    EXPECT_EQ (f.tone.scan.clears, 1);
    EXPECT_EQ (f.tone.scan.cancels, 1);
    EXPECT_FALSE (f.tone.scan.isReferencePlaybackOn());
    EXPECT_TRUE (f.roll.scanPanelBounds.isEmpty());
}

TEST (ScanPanel, ResolutionMenu)
{
    ScanPanelFixture f;
    f.paint();
    // The timer is stopped first, so finding it running afterwards shows that choosing a
    // resolution started it.
    f.roll.stopTimer();
    f.click (f.layout().fftButton.getCentre());
    ASSERT_EQ (f.world->menusShown, 1);
    int ticked = 0;
    for (juce::PopupMenu::MenuItemIterator it (f.world->lastMenu); it.next();)
        if (it.getItem().isTicked)
            ticked = it.getItem().itemID;
    // Menu item ids are the size index plus one, since a popup menu reports 0 when it is
    // dismissed. Answering 5 below therefore selects index 4.
    EXPECT_EQ (ticked, f.tone.scan.getFftSizeIndex() + 1);
    f.world->answerLastMenu (5);
    EXPECT_EQ (f.tone.scan.getFftSizeIndex(), 4);
    EXPECT_EQ (f.tone.scan.rescans, 1);
    EXPECT_TRUE (f.roll.isTimerRunning());
    EXPECT_EQ (f.roll.getTimerInterval(), 33);
    f.world->answerLastMenu (5); // the current size again: nothing
    EXPECT_EQ (f.tone.scan.rescans, 1);
    f.tone.scan.waitForScan();
}

TEST (ScanPanel, LockedPanelPassesLeftPressesButKeepsItsMenu)
{
    ScanPanelFixture f;
    f.paint();
    f.press (f.roll.scanPanelBounds.getCentre(), true);
    ASSERT_EQ (f.world->menusShown, 1);
    // In the panel's menu, answer 2 toggles the lock and answer 1, used at the end of this test,
    // collapses the panel.
    f.world->answerLastMenu (2);
    EXPECT_TRUE (f.roll.scanPanelLocked);
    f.paint();
    const auto track = f.layout().sliderTracks[0];
    const float before = f.tone.scan.getThresholdDb();
    // False means that the panel did not take the press, which lets the caller offer it to the
    // active tool.
    EXPECT_FALSE (pressScanPanel (f.roll, { f.at (track, 1.0f), juce::ModifierKeys::leftButtonModifier, 1 }));
    EXPECT_FLOAT_EQ (f.tone.scan.getThresholdDb(), before);
    // The press goes on to the tool beneath: the Pencil places a note there.
    vt::test::pickTool (f.roll, RollTool::pencil);
    f.click (f.at (track, 0.5f));
    EXPECT_FLOAT_EQ (f.tone.scan.getThresholdDb(), before);
    EXPECT_EQ (f.store.getNumNotes(), 1u);
    // A right press must still reach a locked panel, because its menu is the way to unlock it.
    f.press (f.roll.scanPanelBounds.getCentre(), true);
    EXPECT_EQ (f.world->menusShown, 2);
    f.world->answerLastMenu (1);
    EXPECT_TRUE (f.roll.scanPanelCollapsed);
}

TEST (ScanPanel, HeaderDragMovesThePanel)
{
    ScanPanelFixture f;
    f.paint();
    // A point 30 px in and 10 px down lies in the header strip, clear of the controls, so the
    // press starts a move.
    const auto start = f.roll.scanPanelBounds.getTopLeft() + juce::Point<float> (30.0f, 10.0f);
    f.press (start);
    f.roll.onDrag ({ start + juce::Point<float> (-100.0f, -50.0f), juce::ModifierKeys::leftButtonModifier, 1 });
    f.roll.onRelease ({ start, {}, 1 });
    // The drag distance is added to the offset at the press: -100 - 100 = -200 across and 0 - 50 =
    // -50 down. Releasing back at the start does not undo it, since only drags move the panel.
    EXPECT_FLOAT_EQ (f.roll.scanPanelOffsetX, -200.0f);
    EXPECT_FLOAT_EQ (f.roll.scanPanelOffsetY, -50.0f);
    // The collapsed panel has no resolution button to press.
    f.roll.scanPanelCollapsed = true;
    f.paint();
    // Laid out as if expanded, to find where the button would be. The real layout has an empty
    // rectangle there.
    const auto fft = layoutScanPanel (f.roll.getGridBounds(), f.roll.scanPanelOffsetX, f.roll.scanPanelOffsetY, false,
                                      scanFftTextWidth (f.tone.scan.getFftSizeLabel()))
                         .fftButton;
    f.click (fft.getCentre());
    EXPECT_EQ (f.world->menusShown, 0);
}

TEST (ScanPanel, TempoAndOffsetPrompts)
{
    ScanPanelFixture f;
    f.paint();
    f.roll.stopTimer();
    f.click (f.layout().bpmBox.getCentre());
    ASSERT_EQ (f.promptTitles, juce::StringArray { "Set Audio BPM" });
    // The tempo is still unset, so the field starts empty instead of showing -1.
    EXPECT_EQ (f.promptInitial, "");
    f.answer ("128.5");
    EXPECT_DOUBLE_EQ (f.tone.scan.getAudioBpm(), 128.5);
    EXPECT_EQ (f.tone.scan.rescans, 1);
    EXPECT_EQ (f.roll.getTimerInterval(), 33);
    // The same callback answered again with a refused value: the tempo stays and no scan is
    // started for it.
    f.answer ("1e400");
    EXPECT_DOUBLE_EQ (f.tone.scan.getAudioBpm(), 128.5);
    EXPECT_EQ (f.tone.scan.rescans, 1);

    f.click (f.layout().offsetBox.getCentre());
    EXPECT_EQ (f.promptTitles[1], "Set Audio Offset");
    EXPECT_EQ (f.promptInitial, "0.00");
    f.answer ("-1");
    EXPECT_DOUBLE_EQ (f.tone.scan.getAudioOffsetBeats(), -1.0);
    EXPECT_EQ (f.tone.scan.rescans, 2);
    f.tone.scan.waitForScan();
}

TEST (ScanPanelTexts, TempoAndOffsetAskWithAQuestionAndANamedLabelledField)
{
    struct Case
    {
        PromptSpec spec;
        juce::String title, field, initial;
    };
    // The field is filled with a plain number that can be edited and read back: one decimal for
    // the tempo, so 128.54 becomes 128.5, and two for the offset, without the unit.
    const Case cases[] = { { makeAudioBpmPrompt (-1.0), "Set Audio BPM", "bpm", "" },
                           { makeAudioBpmPrompt (128.54), "Set Audio BPM", "bpm", "128.5" },
                           { makeAudioOffsetPrompt (-1.0), "Set Audio Offset", "offset", "-1.00" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.initial);
        EXPECT_EQ (c.spec.title, c.title);
        EXPECT_EQ (c.spec.icon, juce::MessageBoxIconType::QuestionIcon);
        EXPECT_EQ (c.spec.fieldName, c.field);
        EXPECT_EQ (c.spec.initial, c.initial);
    }
    EXPECT_EQ (makeAudioBpmPrompt (0.0).fieldLabel, "BPM");
    EXPECT_EQ (makeAudioOffsetPrompt (0.0).fieldLabel, "Beats");
}

TEST (ScanPanel, LateAnswersAfterTheRollIsGoneDoNothing)
{
    // The tone and the three callbacks are declared outside the inner block so that they outlive
    // the roll, which is destroyed at its end.
    vt::test::ScannedTone tone;
    std::function<void (const juce::String&)> answer;
    std::function<void (int)> fftAnswer, panelAnswer;
    const int fftIndex = tone.scan.getFftSizeIndex();
    {
        SketchStore store;
        PianoRollEditor roll (store);
        const auto world = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
        roll.setEnvironment (std::make_unique<vt::test::FakeRollEnvironment> (world));
        roll.setSize (1000, 650);
        roll.helpOverlayOpen = false;
        roll.audioScan = &tone.scan;
        roll.textPrompter = [&answer] (const juce::String&, const juce::String&, const juce::String&, std::function<void (const juce::String&)> done) {
            answer = std::move (done);
        };
        vt::test::paintToImage (roll, 1000, 650);
        const auto l = layoutScanPanel (roll.getGridBounds(), 0.0f, 0.0f, false, scanFftTextWidth (tone.scan.getFftSizeLabel()));
        roll.onPress ({ l.bpmBox.getCentre(), juce::ModifierKeys::leftButtonModifier, 1 });
        roll.onPress ({ l.fftButton.getCentre(), juce::ModifierKeys::leftButtonModifier, 1 });
        // Copied now because the next menu replaces the stored answer.
        fftAnswer = world->answerLastMenu;
        roll.onPress ({ l.panel.getCentre(), juce::ModifierKeys::rightButtonModifier, 1 });
        panelAnswer = world->answerLastMenu;
        ASSERT_EQ (world->menusShown, 2);
        roll.stopTimer();
    }
    ASSERT_NE (answer, nullptr);
    answer ("140");
    // The tempo is still unset: the late answer must notice that its roll has gone and leave even
    // the living scan untouched.
    EXPECT_DOUBLE_EQ (tone.scan.getAudioBpm(), -1.0);
    fftAnswer (5); // "512"
    EXPECT_EQ (tone.scan.getFftSizeIndex(), fftIndex);
    panelAnswer (2); // "Lock": the roll is gone, nothing to lock
    EXPECT_EQ (tone.scan.rescans, 0);
}

// The panel's convert button turns the scanned 440 Hz tone into notes (one undo step, the new
// notes selected).
TEST (ScanPanel, ConvertButtonTurnsTheScanIntoNotes)
{
    ScanPanelFixture f;
    f.paint();
    const auto l = f.layout();
    ASSERT_FALSE (l.convertButton.isEmpty());
    EXPECT_LT (l.convertButton.getBottom(), l.clearButton.getY());
    EXPECT_GT (l.convertButton.getY(), l.sliderTracks[4].getBottom() + 8.0f);
    // The depth before the click is the reference for checking that the whole conversion is a
    // single undo step, however many notes it adds.
    const auto depth = f.store.getUndoDepth();
    f.click (l.convertButton.getCentre());

    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    // The notes arrive later, through the message loop, so it is run in slices of 10 ms until they
    // appear. The limit of 20 seconds makes a stuck conversion fail instead of hanging the run.
    while (f.store.getNumNotes() == 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_GT (f.store.getNumNotes(), 0u);
    bool hasA4 = false;
    // Key 69 is A4 in MIDI numbering. One match is enough, as this test does not fix how many
    // notes the tone yields.
    for (const auto& n : f.store.getNotes())
        hasA4 = hasA4 || n.nn == 69;
    EXPECT_TRUE (hasA4) << "the 440 Hz tone becomes A4";
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    EXPECT_EQ (f.roll.selectedNoteIds.size(), f.store.getNumNotes());
    f.store.undo();
    EXPECT_EQ (f.store.getNumNotes(), 0u);
}

// Convert on a scanned melody (C4, E4, G4 and C5 with a second harmonic, at the scan's default
// settings) adds exactly its four notes, each held on its key: no glide joins them and no
// octave chirps at their ends.
TEST (ScanPanel, ConvertTurnsAScannedMelodyIntoItsNotes)
{
    ScanPanelFixture f;
    const auto file = f.tone.folder.file ("melody.wav");
    vt::test::analysis::writeWav (file, { vt::test::analysis::melody ({ 60, 64, 67, 72 }, 44100.0, 0.3, 0.01) }, 44100.0);
    // Replaces the fixture's tone with the melody. The scan must finish before the button is
    // pressed, or there would be no complete image to convert.
    f.tone.scan.startScan (file.getFullPathName(), 120.0, 0.0);
    f.tone.scan.waitForScan();
    f.paint();
    f.click (f.layout().convertButton.getCentre());

    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (f.store.getNumNotes() == 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    auto notes = f.store.getNotes();
    // Sorted by start time, because the keys are compared with the melody in playing order.
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
    std::vector<int> keys;
    for (const auto& n : notes)
    {
        keys.push_back (n.nn);
        // Each pitch point must stay within one unit of the note's own key, so a glide to a
        // neighbour or an octave jump would show up here.
        for (const auto& p : n.PP)
            EXPECT_LT (std::abs (p.value), 1.0) << "note " << n.nn << " at " << p.t;
    }
    // An exact comparison, so a missing, extra or split note fails. It also catches a timeout,
    // where the list is empty and the loop above checked nothing.
    EXPECT_EQ (keys, (std::vector<int> { 60, 64, 67, 72 }));
}
