#include "pianoroll/ToolPressSupport.h"
#include "pianoroll/view/ChromeTestSupport.h"
#include "pianoroll/view/ToolArtwork.h"
#include "pianoroll/view/PitchLabel.h"
#include "pianoroll/view/ToolHints.h"

#include <gtest/gtest.h>

TEST (ToolHints, PencilHintFollowsTheRightClickMode)
{
    vt::test::RollFixture f;
    juce::String text;
    const juce::Image* icon = nullptr;
    f.roll.getToolHintText (text, icon);
    EXPECT_TRUE (text.startsWith ("(V) Pencil  |  LClick: Draw")) << text;
    EXPECT_TRUE (text.contains ("RDrag: Erase"));
    ASSERT_NE (icon, nullptr);
    EXPECT_TRUE (icon->isValid());

    f.world->options.rightClickMode = 1;
    f.roll.getToolHintText (text, icon);
    EXPECT_TRUE (text.contains ("  |  RClick: Erase  |  Esc: Stop all notes")) << text;

    f.roll.toolKeyLookup = [] (RollTool) { return juce::juce_wchar ('m'); };
    f.roll.getToolHintText (text, icon);
    EXPECT_TRUE (text.startsWith ("(M) Pencil"));
}

TEST (ToolHints, HoverTextsReplaceTheToolHint)
{
    vt::roll::ToolHintInputs in;
    in.tool = RollTool::brush;
    in.toolHoverHint = "Drag: bend";
    auto hint = vt::roll::toolHint (in);
    EXPECT_EQ (hint.text, "Drag: bend");
    EXPECT_EQ (hint.icon, vt::roll::HintIcon::brush);
    in.tool = RollTool::cut;
    EXPECT_EQ (vt::roll::toolHint (in).icon, vt::roll::HintIcon::pencil);
    in.canvasHoverHint = "Loop end";
    hint = vt::roll::toolHint (in);
    EXPECT_EQ (hint.text, "Loop end");
    EXPECT_EQ (hint.icon, vt::roll::HintIcon::none);
    in.canvasHoverHint = in.toolHoverHint = {};
    EXPECT_EQ (vt::roll::toolHint (in).text, "() Cut  |  Drag: Slice  |  Shift: Snap  |  Alt: Free")
        << "no key known";
}

TEST (ToolHints, PerformAndStampHintsFollowTheirState)
{
    vt::roll::ToolHintInputs in;
    in.tool = RollTool::perform;
    in.performRecording = true;
    EXPECT_EQ (vt::roll::toolHint (in).text, "REC  |  Release to place note  |  +RClick: Lock to note  |  Esc: Cancel");
    in.performTarget = 2;
    in.performValue = 0.456;
    const auto rec = vt::roll::toolHint (in);
    EXPECT_TRUE (rec.text.endsWith ("  |  Wheel: 45%")) << rec.text;
    EXPECT_EQ (rec.icon, vt::roll::HintIcon::none);
    in.performRecording = false;
    EXPECT_TRUE (vt::roll::toolHint (in).text.endsWith ("drag to record sliding pitch  |  Scroll: Slide"));

    vt::test::RollFixture f;
    vt::test::pickTool (f.roll, RollTool::stamp);
    f.roll.chordFamily = 3;
    juce::String text;
    const juce::Image* icon = nullptr;
    f.roll.getToolHintText (text, icon);
    EXPECT_TRUE (text.contains ("Scroll: Type [7ths > Dom7]")) << text;
    f.roll.chordIndex = 5;
    f.roll.chordInversion = 1;
    f.roll.chordFamily = 2;
    f.roll.getToolHintText (text, icon);
    EXPECT_TRUE (text.contains ("Scroll: Type [Triads > Sus4]  |  ")) << text;
    f.roll.chordIndex = 2;
    f.roll.chordFamily = 99;
    f.roll.getToolHintText (text, icon);
    EXPECT_TRUE (text.contains ("[Single > Single]")) << text;
    EXPECT_FALSE (text.contains ("Hold RClick"));
    f.world->options.rightClickMode = 1;
    f.roll.getToolHintText (text, icon);
    EXPECT_TRUE (text.endsWith ("  |  Shift: Inv  |  Hold RClick: Menu"));
    ASSERT_NE (icon, nullptr);
    EXPECT_EQ (icon->getWidth(), 49);
    EXPECT_EQ (icon->getHeight(), 55);

    f.roll.selectTool (RollTool::camera);
    f.roll.getToolHintText (text, icon);
    EXPECT_EQ (text, "Camera  |  Click: Add pt  |  Drag: Move  |  RClick: Delete");
    ASSERT_NE (icon, nullptr);
    EXPECT_EQ (icon->getWidth(), 32);
}

TEST (ToolArtwork, CursorsHaveTheirTipAtTheHotSpotAndMissingArtStaysEmpty)
{
    struct Case { const char* name; int x, y; };
    for (const auto c : { Case { "cursor-pencil.svg", 3, 3 }, Case { "cursor-point.svg", 4, 4 }, Case { "cursor-select.svg", 3, 0 },
                          Case { "cursor-cut.svg", 2, 4 }, Case { "cursor-brush.svg", 10, 8 }, Case { "cursor-stamp.svg", 3, 0 },
                          Case { "cursor-camera-point.svg", 9, 2 }, Case { "cursor-hover.svg", 9, 2 }, Case { "cursor-grab.svg", 12, 12 } })
    {
        const auto image = vt::roll::artwork::render (c.name, 24, 24);
        ASSERT_TRUE (image.isValid()) << c.name;
        int opaque = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                opaque += image.getPixelAt (c.x + dx, c.y + dy).getAlpha() > 100 ? 1 : 0;
        EXPECT_GT (opaque, 0) << c.name << ": the hot spot lies on the drawing";
    }
    EXPECT_EQ (vt::roll::artwork::loadDrawable ("no-such-icon.svg"), nullptr);
    EXPECT_FALSE (vt::roll::artwork::render ("no-such-icon.svg", 24, 24).isValid());
    EXPECT_EQ (vt::roll::artwork::cursor ("no-such-icon.svg", 1, 1), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (ToolArtwork, RollSetsTheToolCursors)
{
    vt::test::RollFixture f;
    EXPECT_EQ (f.roll.getMouseCursor(), f.roll.toolCursors[0]);
    EXPECT_NE (f.roll.toolCursors[0], juce::MouseCursor (juce::MouseCursor::NormalCursor));
    vt::test::pickTool (f.roll, RollTool::point);
    EXPECT_EQ (f.roll.getMouseCursor(), f.roll.toolCursors[1]);
    EXPECT_NE (f.roll.toolCursors[1], f.roll.toolCursors[0]);
    vt::test::pickTool (f.roll, RollTool::perform);
    EXPECT_EQ (f.roll.getMouseCursor(), f.roll.toolCursors[4]) << "Perform shares the Brush cursor";
    EXPECT_EQ (f.roll.getToolCursor(), f.roll.toolCursors[4]) << "and keeps it after a drag";
    f.roll.selectTool (RollTool::camera);
    EXPECT_EQ (f.roll.getToolCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    for (size_t i = 0; i < 6; ++i)
        EXPECT_TRUE (f.roll.toolHintIcons[i].isValid()) << i;
    EXPECT_FALSE (f.roll.toolHintIcons[6].isValid()) << "Perform has no hint icon";
}

TEST (ToolArtwork, EveryRollSharesOnePreparedSetForTheWholeProcess)
{
    juce::Image hint;
    juce::MouseCursor pointer;
    {
        const vt::test::RollFixture first, second;
        for (size_t i = 0; i < first.roll.toolIcons.size(); ++i)
            EXPECT_EQ (first.roll.toolIcons[i].get(), second.roll.toolIcons[i].get()) << "button " << i << ": one parsed drawing";
        for (size_t i = 0; i < 6; ++i)
            EXPECT_TRUE (first.roll.toolHintIcons[i] == second.roll.toolHintIcons[i]) << "hint " << i << ": one set of pixels";
        for (size_t i = 0; i < first.roll.toolCursors.size(); ++i)
            EXPECT_EQ (first.roll.toolCursors[i], second.roll.toolCursors[i]) << "cursor " << i << ": one platform cursor";
        hint = first.roll.toolHintIcons[0];
        pointer = first.roll.toolCursors[0];
    }
    // A roll opened after every other one has closed still finds the set made for the first.
    const vt::test::RollFixture later;
    EXPECT_TRUE (later.roll.toolHintIcons[0] == hint);
    EXPECT_EQ (later.roll.toolCursors[0], pointer);
}

TEST (ToolOverlays, PitchLabelsCarryRoundedCents)
{
    EXPECT_EQ (vt::roll::pitchLabel (60, 0.0), "C5");
    EXPECT_EQ (vt::roll::pitchLabel (60, 0.3), "C5");
    EXPECT_EQ (vt::roll::pitchLabel (60, -0.49), "C5");
    EXPECT_EQ (vt::roll::pitchLabel (60, 25.0), "C5 +25" + juce::String::charToString (0xa2));
    EXPECT_EQ (vt::roll::pitchLabel (60, -12.0), "C5 -12" + juce::String::charToString (0xa2));
    EXPECT_EQ (vt::roll::pitchLabel (61, 0.5), "C#5 +1" + juce::String::charToString (0xa2)) << "halves round away from zero";
    EXPECT_EQ (vt::roll::pitchLabel (61, -2.5), "C#5 -3" + juce::String::charToString (0xa2));
}

TEST (ToolOverlays, PerformPillTextsFollowTheState)
{
    vt::test::RollFixture f;
    EXPECT_EQ (f.roll.getPerformPillText(), "Press Space, then click+drag to paint pitch live");
    f.roll.isPlaying = true;
    EXPECT_EQ (f.roll.getPerformPillText(), "Click+drag to paint pitch at the playhead");
    f.roll.performRecording = true;
    EXPECT_EQ (f.roll.getPerformPillText(), "REC - Painting pitch at playhead");
}

TEST (ToolOverlays, PerformOverlayOnlyForThePerformTool)
{
    vt::test::RollFixture f;
    auto pillPixels = [&f] {
        const auto image = vt::test::paintLayers (f.roll, { RollLayer::performOverlay });
        return vt::test::countPixels (image, { 400.0f, static_cast<float> (f.roll.gridTop) + 6.0f, 200.0f, 22.0f },
                                      [] (juce::Colour c) { return c.getBrightness() > 0.8f; });
    };
    EXPECT_EQ (pillPixels(), 0);
    vt::test::pickTool (f.roll, RollTool::perform);
    EXPECT_GT (pillPixels(), 20);
}

TEST (ToolOverlays, BrushPreviewNeverCoversKeyboardRulerOrPanel)
{
    vt::test::RollFixture f;
    f.roll.brushStrokeActive = true;
    // A stroke from far left of the keyboard, up through the ruler and down into the panel.
    f.roll.brushStroke = { { -20.0, 60.0 }, { 4.0, 140.0 }, { 8.0, -30.0 }, { 12.0, 64.25 } };
    const auto image = vt::test::paintLayers (f.roll, { RollLayer::strokePreview });
    const auto grid = f.roll.getGridBounds();
    const auto bg = f.roll.currentBackgroundColour();
    auto touched = [&] (juce::Rectangle<float> r) { return vt::test::countPixels (image, r, [bg] (juce::Colour c) { return c != bg; }); };
    EXPECT_EQ (touched ({ 0.0f, 0.0f, grid.getX(), 650.0f }), 0) << "keyboard";
    EXPECT_EQ (touched ({ 0.0f, 0.0f, 1000.0f, grid.getY() }), 0) << "toolbar and ruler";
    EXPECT_EQ (touched ({ 0.0f, grid.getBottom(), 1000.0f, 650.0f - grid.getBottom() }), 0) << "expression panel";
    EXPECT_GT (touched (grid), 100);
    f.roll.brushStroke.resize (1);
    const auto single = vt::test::paintLayers (f.roll, { RollLayer::strokePreview });
    EXPECT_EQ (vt::test::countPixels (single, single.getBounds().toFloat(), [bg] (juce::Colour c) { return c != bg; }), 0) << "one point draws nothing";
}
