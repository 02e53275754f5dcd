#include "pianoroll/RollTestSupport.h"
#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/view/SpectrogramLayer.h"

#include <gtest/gtest.h>

namespace
{
struct SpectrogramFixture : vt::test::RollFixture
{
    SpectrogramFixture()
    {
        roll.helpOverlayOpen = false;
        roll.scrollY = static_cast<float> (127 - 80); // rows around A4 (69) and C4 (60) in view
    }
    ~SpectrogramFixture() { roll.audioScan = nullptr; }

    juce::Image paint() { return vt::test::paintToImage (roll, 1000, 650); }
    juce::Point<int> at (double beat, int pitch) const
    {
        return { static_cast<int> (roll.beatToX (beat)), static_cast<int> (roll.pitchToY (pitch) + roll.getRowHeight() / 2.0f) };
    }
    static bool differs (const juce::Image& a, const juce::Image& b, juce::Point<int> p)
    {
        return a.getPixelAt (p.x, p.y).getARGB() != b.getPixelAt (p.x, p.y).getARGB();
    }

    vt::test::ScannedTone tone;
};
} // namespace

TEST (SpectrogramLayer, ScreenBoundsCentreTheBinsOnTheirPitches)
{
    // Rows of 8 px: the top edge an eighth of a row above 107.75's centre, 87 rows high.
    const auto r = vt::roll::spectrogramScreenBounds (100.0f, 300.0f, 40.0f, 8.0f);
    EXPECT_EQ (r, juce::Rectangle<float> (100.0f, 45.0f, 200.0f, 696.0f));
    EXPECT_TRUE (vt::roll::spectrogramScreenBounds (100.0f, 101.0f, 40.0f, 8.0f).isEmpty());
    EXPECT_TRUE (vt::roll::spectrogramScreenBounds (100.0f, 300.0f, 40.0f, 0.01f).isEmpty());
}

// The scanned 440 Hz tone shows in the A4 row for its four beats and nowhere else; the opacity
// setting fades it; a still view reuses the cache, a new scan image redraws it in place.
TEST (SpectrogramLayer, TheScanShowsUnderTheNotesWhereItsPitchIs)
{
    SpectrogramFixture f;
    const auto plain = f.paint();
    for (const auto p : { f.at (2.0, 69), f.at (2.0, 60), f.at (12.0, 69) })
        ASSERT_TRUE (f.roll.getGridBounds().contains (p.toFloat())) << p.toString();
    f.roll.audioScan = &f.tone.scan;
    ASSERT_TRUE (f.tone.scan.hasImage());
    const auto scanned = f.paint();

    EXPECT_TRUE (f.differs (plain, scanned, f.at (2.0, 69))) << "the tone's row";
    EXPECT_FALSE (f.differs (plain, scanned, f.at (2.0, 60))) << "an octave and more below it";
    EXPECT_FALSE (f.differs (plain, scanned, f.at (12.0, 69))) << "after the audio ends";

    const auto cached = f.roll.spectrogramCache.image;
    f.paint();
    EXPECT_TRUE (f.roll.spectrogramCache.image == cached) << "a still view blits the same cache";

    f.tone.scan.setOverlayOpacity (0.0f);
    const auto faded = f.paint();
    EXPECT_FALSE (f.differs (plain, faded, f.at (2.0, 69)));

    f.tone.scan.setOverlayOpacity (1.0f);
    f.tone.scan.setThresholdDb (-20.0f);
    f.tone.scan.rebuildImage();
    const auto before = f.roll.spectrogramCache.revision;
    f.paint();
    EXPECT_NE (f.roll.spectrogramCache.revision, before);
    EXPECT_TRUE (f.roll.spectrogramCache.image == cached) << "same size: redrawn without a new image";

    f.roll.scrollX = 20.0f; // the audio lies before the view
    const auto revision = f.roll.spectrogramCache.revision;
    f.paint();
    EXPECT_EQ (f.roll.spectrogramCache.revision, revision);
    EXPECT_FALSE (f.roll.spectrogramCache.image != cached);
}
