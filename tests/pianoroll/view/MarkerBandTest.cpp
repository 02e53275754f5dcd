/*
 * Compares painted images of the roll to check the strip above the grid: the time range, the play
 * start marker and the trigger cues. Cues come from the processor's list while no dialog is
 * attached, and from the dialog's own list while one is. The tests paint a reference image, change
 * some fields, paint again and compare the two, mostly at a single pixel.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/tools/TriggerCueEditing.h"

#include <gtest/gtest.h>

namespace
{
struct BandFixture : vt::test::RollFixture
{
    BandFixture() { roll.helpOverlayOpen = false; }
    juce::Image paint() { return vt::test::paintToImage (roll, 1000, 650); }
    juce::Colour rulerPixel (const juce::Image& image, double beat) const
    {
        // The probe sits 2 px right of the beat, so a one-pixel line drawn exactly on the beat is
        // missed.
        return image.getPixelAt (static_cast<int> (roll.beatToX (beat)) + 2, roll.gridTop - 15);
    }
};
} // namespace

TEST (MarkerBand, TimeRangeOnlyWhenOrdered)
{
    BandFixture f;
    const auto plain = f.paint();
    f.roll.timeRangeOn = true;
    f.roll.timeRangeStart = 2.5;
    f.roll.timeRangeEnd = 5.5;
    const auto ranged = f.paint();
    EXPECT_NE (f.rulerPixel (ranged, 3.0), f.rulerPixel (plain, 3.0));
    EXPECT_GT (f.rulerPixel (ranged, 3.0).getRed(), f.rulerPixel (plain, 3.0).getRed());

    // An empty range at beat 3 and a reversed one that would span beat 3 if its ends were swapped;
    // neither may tint the ruler.
    for (const auto& [start, end] : { std::pair { 3.0, 3.0 }, std::pair { 5.5, 2.5 } })
    {
        f.roll.timeRangeStart = start;
        f.roll.timeRangeEnd = end;
        EXPECT_EQ (f.rulerPixel (f.paint(), 3.0), f.rulerPixel (plain, 3.0)) << start << " " << end;
    }
}

TEST (MarkerBand, PlayStartMarkerOutOfViewDrawsNothing)
{
    BandFixture f;
    f.roll.playStartBeat = 100.0; // past the visible 32 beats
    const auto image = f.paint();
    f.roll.playStartBeat = -50.0;
    // One start lies past the right edge and the other before the left; a marker clamped to the
    // right edge would make the two images differ near it.
    EXPECT_TRUE (image.getPixelAt (990, f.roll.gridTop + 100) == f.paint().getPixelAt (990, f.roll.gridTop + 100));

    f.roll.playStartBeat = 8.0;
    const auto shown = f.paint();
    const auto tip = shown.getPixelAt (static_cast<int> (f.roll.beatToX (8.0)), f.roll.gridTop - 2);
    EXPECT_GT (tip.getRed(), 200) << "the marker's triangle points onto the grid in the playhead colour";
}

TEST (MarkerBand, CuesOnlyInTriggerModeAndDisabledOnesHidden)
{
    // Declared before the fixture, so it is destroyed after the roll that is attached to it.
    VeltrancioAudioProcessor processor;
    BandFixture f;
    f.roll.attachProcessor (processor);
    f.roll.setPreviewSink (&f.sink);
    TriggerCue on, off;
    on.beat = 4.0;
    off.beat = 12.0;
    off.enabled = false;
    processor.triggerCues = { on, off };
    const auto diamond = [&f] (const juce::Image& image, double beat) {
        return image.getPixelAt (static_cast<int> (f.roll.beatToX (beat)), f.roll.gridTop - 6);
    };
    // In this mode no cues are drawn, which makes the image the reference for both diamonds.
    f.roll.playbackMode = 0;
    const auto automatic = f.paint();
    f.roll.playbackMode = 1;
    const auto trigger = f.paint();
    EXPECT_NE (diamond (trigger, 4.0), diamond (automatic, 4.0));
    EXPECT_EQ (diamond (trigger, 12.0), diamond (automatic, 12.0));
}

namespace
{
/** The open trigger dialog as the roll sees it: its own cue list and a selection. */
struct OpenTriggerDialog final : TriggerCueEditing
{
    std::vector<TriggerCue> cues;
    // An index into the cue list; -1 means that no cue is selected.
    int selected = -1;
    // Hands out the list itself rather than a copy, so whoever calls it works on the same cues as
    // the test.
    std::vector<TriggerCue>& editedCues() override { return cues; }
    int selectedCueIndex() const override { return selected; }
    void selectCue (int index) override { selected = index; }
    void cuesEdited() override {}
};

struct DialogBandFixture : BandFixture
{
    OpenTriggerDialog dialog;
    DialogBandFixture()
    {
        roll.playbackMode = 1;
        // The first cue covers beats 2 to 6. The second is given no end, which is the case of a
        // region that runs on to the loop end.
        TriggerCue first, second;
        first.beat = 2.0;
        first.endBeat = 6.0;
        second.beat = 10.0;
        second.colorIndex = 3;
        dialog.cues = { first, second };
        // The roll gets the dialog's address, so a test can change cues or the selection between
        // two paints without attaching it again.
        roll.midiTriggerDialog = &dialog;
    }
    bool same (const juce::Image& a, const juce::Image& b) const
    {
        // Only the first image's size is walked, so both must be equally large, as the images from
        // paint() are.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
};
} // namespace

TEST (MarkerBand, OpenDialogDrawsTheSelectedCuesRegionLargerAndToTheLoopEndWhenItHasNoEnd)
{
    DialogBandFixture f;
    const auto noneSelected = f.paint();
    f.dialog.selected = 0;
    const auto selected = f.paint();
    EXPECT_NE (f.rulerPixel (selected, 4.0), f.rulerPixel (noneSelected, 4.0)) << "the region tints the ruler";
    EXPECT_EQ (f.rulerPixel (selected, 8.0), f.rulerPixel (noneSelected, 8.0)) << "only up to the cue's end";
    // The diamond's centre is 6 px above the grid. A half-size of 7 reaches up to 13 px, a
    // half-size of 5 only to 11, so this pixel changes only for the larger one.
    const int aboveSmallDiamond = f.roll.gridTop - 13;
    const int x = static_cast<int> (f.roll.beatToX (2.0));
    EXPECT_NE (selected.getPixelAt (x, aboveSmallDiamond), noneSelected.getPixelAt (x, aboveSmallDiamond)) << "half-size 7, not 5";

    f.dialog.selected = 1; // no end of its own: the region runs to the sketch's loop end
    f.roll.loopMarkerDisabled = true; // playback would run on far past it
    ASSERT_GT (f.roll.getPlaybackEndBeat(), 1000.0);
    const auto open = f.paint();
    const double end = f.roll.getLoopEndBeat();
    // There are no notes, so the loop end is the default 16: beat 15 below is still tinted and
    // beat 17 is not.
    ASSERT_DOUBLE_EQ (end, 16.0);
    EXPECT_NE (f.rulerPixel (open, 11.0), f.rulerPixel (noneSelected, 11.0));
    EXPECT_NE (f.rulerPixel (open, end - 1.0), f.rulerPixel (noneSelected, end - 1.0));
    EXPECT_EQ (f.rulerPixel (open, end + 1.0), f.rulerPixel (noneSelected, end + 1.0)) << "the region stops at the loop end";
}

TEST (MarkerBand, UnnamedCueIsLabelledByItsPositionAndAnEarlyLoopBackIsNotDrawn)
{
    DialogBandFixture f;
    f.dialog.selected = 0;
    const auto unnamed = f.paint();
    f.dialog.cues[0].name = "Trigger 1";
    // The fallback name counts from one, so index 0 reads as 1. The whole image is compared, since
    // any changed letter would show somewhere in it.
    EXPECT_TRUE (f.same (f.paint(), unnamed)) << "an empty name reads \"Trigger 1\"";
    f.dialog.cues[0].name = "Trigger 2";
    EXPECT_FALSE (f.same (f.paint(), unnamed));
    // The name is emptied again, so the loop-back point is the only difference from the reference
    // image below.
    f.dialog.cues[0].name = {};

    f.dialog.cues[0].loopBack = 2.0; // at the cue's start
    EXPECT_TRUE (f.same (f.paint(), unnamed));
    // Beat 4 lies inside the cue's region from 2 to 6, after its start, so now the loop-back is
    // drawn.
    f.dialog.cues[0].loopBack = 4.0;
    EXPECT_FALSE (f.same (f.paint(), unnamed));
}

TEST (MarkerBand, OpenDialogShowsDisabledCuesGreyWhereTheClosedOneHidesThem)
{
    DialogBandFixture f;
    f.dialog.cues[1].enabled = false;
    const auto open = f.paint();
    const auto centre = open.getPixelAt (static_cast<int> (f.roll.beatToX (10.0)), f.roll.gridTop - 6);
    // The tolerance of 24 per channel leaves room for blending at the diamond's centre.
    EXPECT_NEAR (centre.getRed(), 0x47, 24);
    EXPECT_NEAR (centre.getBlue(), 0x69, 24);

    VeltrancioAudioProcessor processor;
    f.roll.attachProcessor (processor);
    f.roll.setPreviewSink (&f.sink);
    // The processor gets a copy of the same cues, so the only change is where the roll takes them
    // from once the dialog is detached.
    processor.triggerCues = f.dialog.cues;
    f.roll.midiTriggerDialog = nullptr;
    f.roll.playbackMode = 0;
    const auto automatic = f.paint();
    f.roll.playbackMode = 1;
    const auto closed = f.paint();
    const auto at = [&f] (const juce::Image& image) { return image.getPixelAt (static_cast<int> (f.roll.beatToX (10.0)), f.roll.gridTop - 6); };
    // The enabled cue at beat 2 may differ between the two images; only the place of the disabled
    // one is compared.
    EXPECT_EQ (at (closed), at (automatic));
}
