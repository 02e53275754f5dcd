#include "core/VeltrancioAudioProcessor.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

// The editor paints headless: a background and its header band, not an empty image.
TEST (EditorPaint, PaintsBackgroundAndTitleWithoutAWindow)
{
    VeltrancioAudioProcessor processor;
    auto editor = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    ASSERT_NE (editor, nullptr);

    const auto image = vt::test::paintToImage (*editor, 800, 500);
    const auto background = image.getPixelAt (790, 490);
    EXPECT_EQ (background.getAlpha(), 255);

    int differing = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
            if (image.getPixelAt (x, y) != background)
                ++differing;
    EXPECT_GT (differing, 50) << "the header band is drawn across the top";

    processor.editorBeingDeleted (editor.get());
    editor.reset();
}
