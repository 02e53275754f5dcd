#include "pianoroll/tools/PointerTestSupport.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/ChromeTestSupport.h"

using namespace vt::test;

namespace
{
/** Whether a clearly coloured pixel of the hue lies within 2 px of (x, y). */
bool hueNear (const juce::Image& image, float x, float y, juce::Colour hue)
{
    return countPixels (image, { x - 2.0f, y - 2.0f, 5.0f, 5.0f }, [hue] (juce::Colour c) { return nearHue (c, hue); }) > 0;
}
} // namespace

// A live Brush stroke and a live Perform take are drawn as lines through all their points,
// not only as the marker at their end.
TEST (ToolTrails, TheBrushStrokeAndThePerformTakeAreDrawnAlongTheirWholeLength)
{
    struct Case
    {
        const char* what;
        RollTool tool;
        RollLayer layer;
        juce::Colour hue;
    };
    const Case cases[] = {
        { "brush stroke", RollTool::brush, RollLayer::strokePreview, vt::roll::chrome::accent() },
        { "perform take", RollTool::perform, RollLayer::performOverlay, juce::Colour (0xffef4444) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PointerFixture f;
        f.roll.selectTool (c.tool);
        f.roll.isPlaying = true;
        // A line rising three pixels every tenth of a beat, from beat 1 to beat 3.
        const auto yAtStep = [&f] (int k) { return f.yAt (60) - 3.0f * static_cast<float> (k); };
        f.roll.playheadBeat = 1.0;
        f.world->mouse = { f.xAt (1.0), yAtStep (0) };
        f.press (f.xAt (1.0), yAtStep (0));
        for (int k = 1; k <= 20; ++k)
        {
            const double beat = 1.0 + 0.1 * k;
            f.roll.playheadBeat = beat;
            f.world->mouse = { f.xAt (beat), yAtStep (k) };
            if (c.tool == RollTool::brush)
                f.drag (f.xAt (beat), yAtStep (k));
            else
                f.roll.timerCallback();
        }
        const auto image = paintLayers (f.roll, { c.layer });
        // Halfway between points, well before the end marker and its label.
        for (int k = 0; k < 15; ++k)
        {
            const float x = (f.xAt (1.0 + 0.1 * k) + f.xAt (1.0 + 0.1 * (k + 1))) * 0.5f;
            const float y = (yAtStep (k) + yAtStep (k + 1)) * 0.5f;
            EXPECT_TRUE (hueNear (image, x, y, c.hue)) << "between points " << k << " and " << k + 1;
        }
        EXPECT_FALSE (hueNear (image, f.xAt (2.0), yAtStep (10) - 40.0f, c.hue)) << "nothing away from the line";
    }
}
