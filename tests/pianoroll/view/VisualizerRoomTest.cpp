#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "pianoroll/view/VisualizerState.h"

#include <gtest/gtest.h>

// The visualizer stands in the roll's room (below the toolbar, above the bottom bar) as the
// roll's dialogs do: where it opens, after the window shrinks, and wherever the user drags or
// resizes it; its close control is inside and closes it at every size.

// Named, not anonymous: a unity batch puts other test files' helpers beside these.
namespace visualizer_room_test
{
using vt::test::defaultSize;
using vt::test::smallest100;
using vt::test::WindowSize;

/** A left-button mouse event at a point of a component. */
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false };
}

/** A roll on a processor (the visualizer reads its output), sized as the editor sizes it. */
struct VisualizerRig : vt::test::RollFixture
{
    explicit VisualizerRig (const WindowSize& w)
    {
        roll.attachProcessor (processor);
        roll.setVisible (true);
        setWindow (w);
    }
    ~VisualizerRig()
    {
        if (roll.isVisualizerShown())
            roll.toggleVisualizer();
    }

    void setWindow (const WindowSize& w)
    {
        world->options.uiScalePercent = w.percent;
        roll.updateLayoutMetrics();
        roll.timerCallback(); // the bottom bar's height follows the scale here
        roll.setSize (w.rollWidth, w.rollHeight);
    }

    Oscilloscope& visualizer() { return *roll.visualizer; }
    /** Where the visualizer is on the roll. */
    juce::Rectangle<int> shown() { return roll.getLocalArea (&visualizer(), visualizer().getLocalBounds()); }
    /** The centre of its close control, on the roll. */
    juce::Point<int> closeCentre() { return roll.getLocalPoint (&visualizer(), juce::Point<int> (visualizer().getWidth() - 18, 16)); }

    /** A drag on the visualizer from a point of it by a distance, as the mouse sends it. */
    void dragBy (juce::Point<int> from, juce::Point<int> by)
    {
        auto& v = visualizer();
        v.mouseDown (mouseAt (v, from.toFloat()));
        v.mouseDrag (mouseAt (v, (from + by).toFloat()));
        v.mouseUp (mouseAt (v, (from + by).toFloat()));
    }

    /** It stands in the room, and a press at the centre of its close control closes it. */
    void expectInRoomAndClosable()
    {
        const auto room = roll.cardRoom();
        EXPECT_TRUE (room.contains (shown())) << shown().toString() << " is not in the room " << room.toString();
        const auto close = closeCentre();
        auto* target = roll.getComponentAt (close);
        ASSERT_EQ (target, &visualizer()) << "the close control at " << close.toString() << " is not the visualizer's";
        const auto local = target->getLocalPoint (&roll, close).toFloat();
        target->mouseDown (mouseAt (*target, local));
        target->mouseUp (mouseAt (*target, local));
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (roll.isVisualizerShown() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_FALSE (roll.isVisualizerShown()) << "its close control did not close it";
    }

    VeltrancioAudioProcessor processor;
};
} // namespace visualizer_room_test

using namespace visualizer_room_test;

TEST (VisualizerRoom, OpensInTheRoomAtEverySizeAndItsCloseControlCloses)
{
    for (const auto& window : vt::test::windowSizes)
    {
        SCOPED_TRACE (window.name);
        VisualizerRig f (window);
        f.roll.toggleVisualizer();
        ASSERT_TRUE (f.roll.isVisualizerShown());
        if (window.width == defaultSize.width && window.height == defaultSize.height)
            EXPECT_EQ (f.shown(), vt::roll::visualizerBounds (f.roll.getWidth(), f.roll.keyboardWidth, f.roll.gridTop))
                << "where it fits it opens where it always has";
        f.expectInRoomAndClosable();
    }
}

TEST (VisualizerRoom, ComesIntoTheRoomWhenTheWindowShrinks)
{
    // Opened at the default size, as it opens and after the user made it as large as the roll.
    for (const bool enlarged : { false, true })
    {
        SCOPED_TRACE (enlarged ? "enlarged by its grip" : "as it opens");
        VisualizerRig f (defaultSize);
        f.roll.toggleVisualizer();
        ASSERT_TRUE (f.roll.isVisualizerShown());
        if (enlarged)
        {
            auto& v = f.visualizer();
            f.dragBy ({ v.getWidth() - 10, v.getHeight() - 10 }, { 3000, 3000 });
            EXPECT_EQ (f.shown().getBottom(), f.roll.cardRoom().getBottom()) << "the grip pulled it under the bottom bar";
        }
        f.setWindow (smallest100);
        f.expectInRoomAndClosable();
    }
}

TEST (VisualizerRoom, ItsDragAndItsGripStopAtTheRoomsEdges)
{
    for (const auto& window : { smallest100, defaultSize })
    {
        SCOPED_TRACE (window.name);
        VisualizerRig f (window);
        f.roll.toggleVisualizer();
        ASSERT_TRUE (f.roll.isVisualizerShown());
        auto& v = f.visualizer();
        const auto room = f.roll.cardRoom();
        // Taken by a free spot of its view, below its control rows.
        const juce::Point<int> body (v.getWidth() / 2, v.getHeight() - 30);
        f.dragBy (body, { 0, -2000 });
        EXPECT_EQ (f.shown().getY(), room.getY()) << "the drag up did not stop at the toolbar";
        f.dragBy (body, { 0, 2000 });
        EXPECT_EQ (f.shown().getBottom(), room.getBottom()) << "the drag down did not stop at the bottom bar";
        // The grip makes it as tall as the room at most (moving it up, as it always has at the
        // roll's edge), never under the bottom bar.
        f.dragBy ({ v.getWidth() - 10, v.getHeight() - 10 }, { 0, 2000 });
        EXPECT_TRUE (room.contains (f.shown())) << f.shown().toString() << " is not in the room " << room.toString();
        EXPECT_EQ (f.shown().getHeight(), room.getHeight());
        f.expectInRoomAndClosable();
    }
}
