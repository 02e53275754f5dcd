#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/FittedText.h"
#include "support/TextRecorder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vt::test;

namespace
{
juce::Font fittingFont() { return juce::Font (juce::Font::getDefaultSansSerifFontName(), 20.0f, juce::Font::plain); }

/** A component that paints whatever the test gives it. */
struct Canvas final : juce::Component
{
    std::function<void (juce::Graphics&)> painter;
    void paint (juce::Graphics& g) override { painter (g); }
};
} // namespace

TEST (FittedText, WholeThenSqueezedThenShortenedHoweverShort)
{
    const auto font = fittingFont();
    struct Case
    {
        const char* text;
        float widthOfWhole; ///< the box's width as a share of the whole text's width
        const char* drawn;  ///< "" for nothing drawn
        bool squeezed;
    };
    const Case cases[] = {
        { "Random", 1.0f, "Random", false },
        { "Random", 0.9f, "Random", true },      // a slight squeeze keeps it whole
        { "Random", 0.6f, "Ran...", true },      // too narrow: shortened, with its ellipsis
        { "Dow", 0.7f, "D...", true },           // three letters still get one
        { "Up", 0.6f, "...", true },             // nothing of it fits beside the ellipsis
        { "Up", 0.1f, "", false },               // not even the ellipsis fits
        { "1/16 beats", 0.6f, "1/16...", false }, // no space kept before the ellipsis
    };
    for (const auto& c : cases)
    {
        const float width = font.getStringWidthFloat (c.text) * c.widthOfWhole;
        const auto line = vt::widgets::fitLine (font, c.text, width);
        EXPECT_EQ (line.text, juce::String (c.drawn)) << c.text << " in " << width;
        if (line.text.isEmpty())
            continue;
        EXPECT_EQ (line.horizontalScale < 1.0f, c.squeezed) << c.text;
        EXPECT_GE (line.horizontalScale, vt::widgets::minimumTextSqueeze) << c.text;
        const auto drawnWidth = font.withHorizontalScale (line.horizontalScale).getStringWidthFloat (line.text);
        EXPECT_LE (drawnWidth, width + 1.0f) << c.text;
    }
}

TEST (FittedText, DrawsWithinItsBoxAndLeavesTheFontAlone)
{
    Canvas canvas;
    canvas.setSize (200, 40);
    const juce::Rectangle<int> box (10, 5, 40, 30);
    canvas.painter = [box] (juce::Graphics& g) {
        g.setFont (fittingFont());
        g.setColour (juce::Colours::white);
        vt::widgets::drawFittedText (g, "Maintain", box, juce::Justification::centred);
        EXPECT_EQ (g.getCurrentFont(), fittingFont());
        g.drawText ("Extend", 100, 5, 90, 30, juce::Justification::centred);
    };
    const auto record = recordPaint (canvas);
    ASSERT_EQ (record.runs.size(), 2u);
    EXPECT_TRUE (record.runs[0].text.endsWith ("...")) << describe (record.runs[0]);
    EXPECT_TRUE (box.toFloat().expanded (0.5f).contains (record.runs[0].ink)) << describe (record.runs[0]);
    EXPECT_EQ (record.runs[1].text, "Extend");
    EXPECT_EQ (record.runs[1].font.getHorizontalScale(), 1.0f);
}

TEST (DialogFrame, TheKeyHintGivesWayToTheTitleAndTheHintLine)
{
    GeneratorLook look;
    look.primaryKey = [] (int) -> juce::juce_wchar { return 'g'; };
    DialogFrameSpec spec;
    spec.title = "Strum Generator";
    spec.titleBox = { 14, 10, 0, 28 };
    spec.keyAction = vt::actions::strum;
    spec.keyHintBox = { 0, 26, 0, 14 };
    spec.hintLine = vt::frame::canvasHintWithBezier;
    spec.hintLineBox = { 14, 42, 0, 18 };

    Canvas canvas;
    const auto hintsAt = [&] (int width, const DialogFrameSpec& s) {
        canvas.setSize (width, 120);
        canvas.painter = [&s, &look, width] (juce::Graphics& g) {
            auto placed = s;
            placed.hintLineBox.setWidth (width - 28);
            vt::frame::paintFrame (g, width, 120, placed, look);
        };
        juce::StringArray hints;
        for (const auto& run : recordPaint (canvas).runs)
            if (run.text.startsWith ("Quick") || run.text.startsWith ("Settings"))
                hints.add (run.text);
        return hints;
    };

    EXPECT_EQ (hintsAt (600, spec), juce::StringArray ("Quick Apply: G Settings: Ctrl+G"));
    EXPECT_EQ (hintsAt (300, spec), juce::StringArray ("Quick Apply: G")); // the short form beside the title
    EXPECT_TRUE (hintsAt (200, spec).isEmpty());                           // no room at all beside it

    // The same hint where the line under the header would run into its glyphs; a short line
    // that ends before the hint begins leaves it be.
    auto crowded = spec;
    crowded.hintLineBox.setY (30);
    EXPECT_TRUE (hintsAt (600, crowded).isEmpty());
    crowded.hintLine = "Click: add";
    EXPECT_EQ (hintsAt (600, crowded), juce::StringArray ("Quick Apply: G Settings: Ctrl+G"));
}
