/*
 * Paints a whole roll into an image and checks which layers ran, in what order, and what pixels
 * they left. The roll hands the layers it runs to layerHook, so one test records the sequence,
 * another draws two panels itself, and the last reads pixels with no hook set. Flags on the roll
 * choose the optional layers and must be set before the paint that is to show them.
 */
#include "pianoroll/RollTestSupport.h"

#include <gtest/gtest.h>

namespace
{
std::vector<RollLayer> recordLayers (PianoRollEditor& roll)
{
    std::vector<RollLayer> seen;
    roll.layerHook = [&seen] (juce::Graphics&, RollLayer layer) {
        seen.push_back (layer);
        // Answering false leaves the drawing to the roll; the hook just takes note of the layer.
        return false;
    };
    vt::test::paintToImage (roll, 1000, 650);
    // The lambda refers to the local vector, so it must be gone before the roll paints again.
    roll.layerHook = nullptr;
    return seen;
}
} // namespace

TEST (PaintPipeline, LayersFollowTheTableForEachSetOfFlags)
{
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;

    // Nothing open: every unconditional layer in order, the docked navigator, corner buttons.
    auto seen = recordLayers (f.roll);
    std::vector<RollLayer> expected;
    for (int i = 0; i < numRollLayers; ++i)
    {
        const auto l = static_cast<RollLayer> (i);
        // Four layers are named one by one; from customChordEditor on, all count as conditional.
        // This leans on the enum order, which is also the expected paint order.
        const bool conditional = l == RollLayer::spectrogram || l == RollLayer::imageOverlay || l == RollLayer::gamepadCursor
                                 || l == RollLayer::crosshair || l >= RollLayer::customChordEditor;
        if (! conditional)
            expected.push_back (l);
    }
    EXPECT_EQ (seen, expected);

    // Help open, navigator floating, two panels and the veil.
    std::atomic<bool> suspended { true };
    f.roll.outputDisabledFlag = &suspended;
    f.roll.helpOverlayOpen = true;
    f.roll.navigatorFloating = true;
    f.roll.designPanelOpen = true;
    f.roll.playbackSettingsPanelOpen = true;
    f.roll.keyboardMidiActive = true; // hidden by the Design panel
    seen = recordLayers (f.roll);
    const auto has = [&seen] (RollLayer l) { return std::find (seen.begin(), seen.end(), l) != seen.end(); };
    EXPECT_FALSE (has (RollLayer::dockedNavigator));
    EXPECT_TRUE (has (RollLayer::floatingNavigator));
    EXPECT_FALSE (has (RollLayer::cornerButtons));
    EXPECT_FALSE (has (RollLayer::keyboardWarning));
    // The last five layers show the stacking: the veil covers the Design panel, while help, the
    // floating navigator and the playback settings stay above the veil.
    const std::vector<RollLayer> tail (seen.end() - 5, seen.end());
    const std::vector<RollLayer> wantTail { RollLayer::designPanel, RollLayer::disabledVeil, RollLayer::helpOverlay,
                                            RollLayer::floatingNavigator, RollLayer::playbackSettingsPanel };
    EXPECT_EQ (tail, wantTail);
    // The roll holds a pointer to a local that is destroyed before the fixture, so it is cleared
    // first.
    f.roll.outputDisabledFlag = nullptr;
}

TEST (PaintPipeline, ALaterPanelPaintsOverAnEarlierOne)
{
    vt::test::RollFixture f;
    f.roll.designPanelOpen = true;
    f.roll.linkPanelOpen = true;
    const juce::Rectangle<int> overlap (300, 200, 100, 100);
    f.roll.layerHook = [overlap] (juce::Graphics& g, RollLayer layer) {
        if (layer == RollLayer::designPanel)
            g.setColour (juce::Colours::red);
        else if (layer == RollLayer::linkPanel)
            g.setColour (juce::Colours::blue);
        else
            return false;
        g.fillRect (overlap);
        return true;
    };
    const auto image = vt::test::paintToImage (f.roll, 1000, 650);
    // The sample is the centre of the shared square. Red here would mean that the Design panel was
    // painted last.
    EXPECT_EQ (image.getPixelAt (350, 250).getARGB(), juce::Colours::blue.getARGB());
}

TEST (PaintPipeline, PaintsGridKeyboardToolbarAndNotesWhereTheyBelong)
{
    vt::test::RollFixture f;
    f.roll.helpOverlayOpen = false;
    f.store.addNote (72, 0.0, 4.0); // top visible row, beats 0..4
    const auto image = vt::test::paintToImage (f.roll, 1000, 650);
    const auto bg = f.roll.currentBackgroundColour();

    const auto toolbar = image.getPixelAt (500, 10);
    const auto keyboardWhite = image.getPixelAt (10, f.roll.gridTop + 2 * 25); // a white key row
    EXPECT_NE (toolbar, bg);
    EXPECT_NE (keyboardWhite, bg);
    EXPECT_NE (toolbar, keyboardWhite);

    const float noteY = f.roll.pitchToY (72) + f.roll.getRowHeight() * 0.5f;
    // Beat 2 is the middle of the note. Beat 10.5 is sampled in the same row, so row shading
    // cannot explain a difference.
    const auto noteX = static_cast<int> (f.roll.beatToX (2.0));
    const auto note = image.getPixelAt (noteX, static_cast<int> (noteY));
    const auto besideNote = image.getPixelAt (static_cast<int> (f.roll.beatToX (10.5)), static_cast<int> (noteY));
    EXPECT_NE (note, besideNote) << "the note is drawn over the grid";
}
