#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::test
{
/** Counts the frames of a window's frame clock (the framework's, slow while a repaint pump
    exists): what waited for a frame shows as one counted. */
struct FrameCount
{
    explicit FrameCount (juce::Component& window) : attachment (&window, [this] { ++frames; }) {}
    int frames = 0;
    juce::VBlankAttachment attachment;
};
} // namespace vt::test
