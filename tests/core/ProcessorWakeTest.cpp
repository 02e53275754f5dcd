// What a plug-in wrapper hears from the processor when the user starts
// something while the host may have let the plug-in sleep.
#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

using vt::test::ProcessorRig;

TEST (ProcessorWake, LocalPlaybackAndPreviewsWakeTheWrapper)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    int wakes = 0;
    p.onWakeRequested = [&wakes] { ++wakes; };

    p.toggleLocalPlayback (0.0);
    EXPECT_EQ (wakes, 1) << "playback started";
    p.toggleLocalPlayback (0.0);
    EXPECT_EQ (wakes, 1) << "stopping needs no wake";

    EXPECT_TRUE (p.pushPreviewMidi (juce::MidiMessage::noteOn (16, 60, (juce::uint8) 80)));
    EXPECT_EQ (wakes, 2) << "a preview was queued";
    EXPECT_FALSE (p.pushPreviewMidi (juce::MidiMessage::createSysExMessage ("abcd", 4)));
    EXPECT_EQ (wakes, 2) << "nothing was queued";

    p.onWakeRequested = nullptr; // without a wrapper nothing is called
    p.toggleLocalPlayback (0.0);
    EXPECT_TRUE (p.localPlayActive.load());
}
