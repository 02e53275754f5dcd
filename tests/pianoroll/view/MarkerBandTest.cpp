#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/RollTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct BandFixture : vt::test::RollFixture
{
    BandFixture() { roll.helpOverlayOpen = false; }
    juce::Image paint() { return vt::test::paintToImage (roll, 1000, 650); }
    juce::Colour rulerPixel (const juce::Image& image, double beat) const
    {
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
    f.roll.markerBeat = 100.0; // past the visible 32 beats
    const auto image = f.paint();
    f.roll.markerBeat = -50.0;
    EXPECT_TRUE (image.getPixelAt (990, f.roll.gridTop + 100) == f.paint().getPixelAt (990, f.roll.gridTop + 100));

    f.roll.markerBeat = 8.0;
    const auto shown = f.paint();
    const auto tip = shown.getPixelAt (static_cast<int> (f.roll.beatToX (8.0)), f.roll.gridTop - 2);
    EXPECT_GT (tip.getRed(), 200) << "the marker's triangle points onto the grid in the playhead colour";
}

TEST (MarkerBand, CuesOnlyInTriggerModeAndDisabledOnesHidden)
{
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
    f.roll.playbackMode = 0;
    const auto automatic = f.paint();
    f.roll.playbackMode = 1;
    const auto trigger = f.paint();
    EXPECT_NE (diamond (trigger, 4.0), diamond (automatic, 4.0));
    EXPECT_EQ (diamond (trigger, 12.0), diamond (automatic, 12.0));
}
