#include "pianoroll/view/ChromeLayout.h"
#include "pianoroll/WindowSizes.h"
#include "pianoroll/RollTestSupport.h"
#include "support/TextRecorder.h"

#include <gtest/gtest.h>

#include <map>

// The toolbar's texts (AUTO | TRIGGER, the Playback and Space labels and their toggles) grow with
// the interface scale as the buttons they sit in do, and stay whole inside those buttons, in the
// smallest window of each scale and in the default one.

// Named, not anonymous: a unity batch puts other test files' helpers beside these.
namespace toolbar_text_scale_test
{
/** Where a text was drawn, in the roll's pixels: the ink of it and its shadow. */
struct Drawn
{
    juce::Rectangle<float> ink;
};

/** The toolbar of a roll sized as the editor sizes it in that window, recorded at two physical
    pixels per roll pixel (so the toolbar's cached pictures are painted, and recorded, directly).
    The texts are keyed by what they say, spaces left out; the boxes they belong in by the same. */
struct ToolbarTexts
{
    std::map<juce::String, Drawn> texts;
    std::map<juce::String, juce::Rectangle<float>> boxes;
};

ToolbarTexts recordToolbar (const vt::test::WindowSize& window)
{
    vt::test::RollFixture f;
    f.world->options.uiScalePercent = window.percent;
    f.roll.updateLayoutMetrics();
    f.roll.setSize (window.rollWidth, window.rollHeight);

    constexpr float physical = 2.0f;
    vt::test::PaintRecord record;
    const int rows = f.roll.toolbarHeight + 8; // the toolbar and its controls' shadows
    juce::Image image (juce::Image::ARGB, window.rollWidth * 2, rows * 2, true);
    {
        vt::test::TextRecordingRenderer renderer (image, record);
        juce::Graphics g (renderer);
        g.addTransform (juce::AffineTransform::scale (physical));
        f.roll.layerHook = [] (juce::Graphics&, RollLayer l) { return l != RollLayer::toolbar; };
        f.roll.paintEntireComponent (g, false);
        f.roll.layerHook = nullptr;
    }

    ToolbarTexts out;
    for (const auto& run : record.runs)
    {
        if (run.ink.isEmpty())
            continue;
        const auto ink = run.ink.transformedBy (juce::AffineTransform::scale (1.0f / physical));
        auto& d = out.texts[run.text.removeCharacters (" ")];
        d.ink = d.ink.isEmpty() ? ink : d.ink.getUnion (ink); // the text and its shadow
    }
    const auto l = f.roll.currentToolbarLayout();
    out.boxes = { { "AUTO", l.autoSegment },       { "TRIGGER", l.triggerSegment }, { "Playback:", l.playbackLabel },
                  { "ON", l.midiToggle },          { "Space:", l.spaceLabel },       { "PLUGIN", l.spaceToggle } };
    return out;
}

TEST (ToolbarText, GrowsWithTheInterfaceScaleAndStaysWholeInItsButton)
{
    using vt::test::windowSize;
    // The smallest window at each scale, then the default window at each scale.
    const std::array<std::array<vt::test::WindowSize, 3>, 2> rows { {
        { windowSize ("608 x 434 at 100 %", 608, 434, 100), windowSize ("758 x 534 at 125 %", 758, 534, 125),
          windowSize ("908 x 634 at 150 %", 908, 634, 150) },
        { windowSize ("1400 x 850 at 100 %", 1400, 850, 100), windowSize ("1400 x 850 at 125 %", 1400, 850, 125),
          windowSize ("1400 x 850 at 150 %", 1400, 850, 150) },
    } };
    for (const auto& row : rows)
    {
        std::map<juce::String, float> heightAt100;
        for (const auto& window : row)
        {
            SCOPED_TRACE (window.name);
            const float scale = static_cast<float> (window.percent) / 100.0f;
            const auto shown = recordToolbar (window);
            int compared = 0;
            for (const auto& [text, box] : shown.boxes)
            {
                const bool always = text == "AUTO" || text == "TRIGGER";
                if (box.isEmpty())
                {
                    EXPECT_FALSE (always) << text << " was dropped";
                    continue; // this group is not shown in a roll this narrow
                }
                const auto it = shown.texts.find (text);
                ASSERT_NE (it, shown.texts.end()) << "\"" << text << "\" is not drawn whole";
                const auto& d = it->second;
                EXPECT_TRUE (box.expanded (1.0f).contains (d.ink)) << "\"" << text << "\" at " << d.ink.toString() << " leaves its box "
                                                                   << box.toString();
                if (window.percent == 100)
                    heightAt100[text] = d.ink.getHeight();
                else if (const auto base = heightAt100.find (text); base != heightAt100.end())
                {
                    ++compared;
                    EXPECT_GE (d.ink.getHeight(), base->second * scale - 1.0f)
                        << "\"" << text << "\" is " << d.ink.getHeight() << " px tall, " << base->second << " px at 100 %";
                }
            }
            if (window.percent != 100)
                EXPECT_GE (compared, 2) << "AUTO and TRIGGER are drawn at every scale";
        }
    }
}
} // namespace toolbar_text_scale_test
