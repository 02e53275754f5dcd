// Space with "Space: DAW": which way the request reaches the host, and what the switch shows.
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/tools/ChromePressTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** The next processor made believes it runs in that wrapper. */
struct ScopedWrapperType
{
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    ~ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
    ScopedWrapperType (const ScopedWrapperType&) = delete;
    ScopedWrapperType& operator= (const ScopedWrapperType&) = delete;
};

/** The roll over a processor, wide enough to show the Space switch. */
struct RouteFixture : vt::test::ChromeFixture
{
    explicit RouteFixture (VeltrancioAudioProcessor& p)
    {
        roll.attachProcessor (p);
        roll.onTransportRequest = [this] (double) { ++localToggles; };
        paint();
    }

    void tapSpace()
    {
        EXPECT_TRUE (roll.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    }

    /** Runs the roll's timer until the count-in is over (a beat at a time). */
    void finishCountIn()
    {
        for (int i = 0; i < 10 && roll.countInActive; ++i)
        {
            world->nowMs += static_cast<std::int64_t> (roll.countInIntervalMs) + 1;
            roll.timerCallback();
        }
    }

    juce::String hoverOverSwitch()
    {
        roll.onMove (hover (roll.spaceModeToggleBounds.getCentreX(), roll.spaceModeToggleBounds.getCentreY()));
        return roll.hoverStatusText;
    }

    /** The brightness of the switch's face beside its label. */
    float switchBrightness()
    {
        const auto image = vt::test::paintToImage (roll, roll.getWidth(), roll.getHeight());
        const auto r = roll.spaceModeToggleBounds;
        return image.getPixelAt (static_cast<int> (r.getX() + 4.0f), static_cast<int> (r.getCentreY())).getBrightness();
    }

    int localToggles = 0;
};
} // namespace

TEST (HostTransportRoute, AHostThatTakesRequestsGetsTogglePlayForSpaceAndStartAfterTheCountIn)
{
    VeltrancioAudioProcessor p;
    std::vector<HostTransportRequest> requests;
    p.onHostTransportRequest = [&requests] (HostTransportRequest r) { requests.push_back (r); };
    RouteFixture f (p);
    f.roll.spaceBarDAW = true;

    f.tapSpace();
    EXPECT_EQ (requests, std::vector { HostTransportRequest::togglePlay });
    EXPECT_EQ (f.world->spaceForwards, 0) << "no key for a host that takes requests";
    EXPECT_EQ (f.localToggles, 0);

    f.roll.selectTool (RollTool::perform);
    f.tapSpace();
    EXPECT_TRUE (f.roll.countInActive);
    EXPECT_EQ (requests.size(), 1u) << "nothing is asked before the count-in ends";
    f.finishCountIn();
    EXPECT_FALSE (f.roll.countInActive);
    EXPECT_EQ (requests, (std::vector { HostTransportRequest::togglePlay, HostTransportRequest::start }));
    EXPECT_EQ (f.localToggles, 0);
    EXPECT_TRUE (f.hoverOverSwitch().startsWith ("DAW: Space asks the DAW to play/stop  |  PLUGIN"));

    // The switch off: Space is the sketch's own again.
    f.roll.selectTool (RollTool::pencil);
    f.roll.spaceBarDAW = false;
    f.tapSpace();
    EXPECT_EQ (requests.size(), 2u);
    EXPECT_EQ (f.localToggles, 1);
}

// A count-in meant for a host whose window has gone meanwhile: the sketch plays itself.
TEST (HostTransportRoute, CountInForAHostWindowThatWentAwayPlaysLocally)
{
    VeltrancioAudioProcessor p;
    RouteFixture f (p);
    f.roll.spaceBarDAW = true;
    f.roll.selectTool (RollTool::perform);
    f.tapSpace();
    ASSERT_TRUE (f.roll.countInActive);
    f.world->hostReachable = false;
    f.finishCountIn();
    EXPECT_EQ (f.world->spaceForwards, 0);
    EXPECT_EQ (f.localToggles, 1);
    EXPECT_TRUE (f.hoverOverSwitch().startsWith ("DAW: Space is sent to the DAW's window"));
}

TEST (HostTransportRoute, TheStandaloneAppHasNoHostSoTheSwitchStaysOffAndSpacePlaysHere)
{
    const float pluginFace = [] {
        VeltrancioAudioProcessor plugin;
        RouteFixture f (plugin);
        return f.switchBrightness();
    }();

    const ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
    VeltrancioAudioProcessor p;
    p.prepareToPlay (48000.0, 512); // an audio device is open
    RouteFixture f (p);
    f.roll.spaceBarDAW = true; // as a sketch saved in a host left it

    f.tapSpace();
    EXPECT_EQ (f.localToggles, 1);
    EXPECT_EQ (f.world->spaceForwards, 0) << "a window of our own is no host";

    f.pressAt (f.roll.spaceModeToggleBounds);
    EXPECT_TRUE (f.roll.spaceBarDAW) << "the sketch's stored choice stays for the next host";
    EXPECT_LT (f.switchBrightness(), pluginFace * 0.7f) << "the switch shows unlit";
    EXPECT_TRUE (f.hoverOverSwitch().contains ("DAW: off, no DAW in the standalone app"));
}

// The standalone application with no audio device open: Play and Space start nothing (a start
// would wait silently and sound by surprise once a device is chosen) and the banner says why and
// where to choose one. With a device, and in a host, they play as before.
TEST (HostTransportRoute, WithoutAnAudioDeviceTheStandalonesPlaySaysWhyInsteadOfWaiting)
{
    struct Case
    {
        const char* name;
        juce::AudioProcessor::WrapperType wrapper;
        bool prepared;
        bool plays;
    };
    const Case cases[] = {
        { "standalone, no device", juce::AudioProcessor::wrapperType_Standalone, false, false },
        { "standalone, device open", juce::AudioProcessor::wrapperType_Standalone, true, true },
        { "standalone, device closed again", juce::AudioProcessor::wrapperType_Standalone, true, false },
        { "plug-in", juce::AudioProcessor::wrapperType_Undefined, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedWrapperType wrapper (c.wrapper);
        VeltrancioAudioProcessor p;
        if (c.prepared)
            p.prepareToPlay (48000.0, 512);
        if (juce::String (c.name).contains ("closed again"))
            p.releaseResources();
        RouteFixture f (p);
        for (const bool bySpace : { false, true })
        {
            f.roll.hintVisible = false;
            f.localToggles = 0;
            if (bySpace)
                f.tapSpace();
            else
                f.roll.togglePreviewPlayback();
            EXPECT_EQ (f.localToggles, c.plays ? 1 : 0) << (bySpace ? "Space" : "Play");
            EXPECT_EQ (f.roll.hintVisible && f.roll.hintTitle == "No audio device is running", ! c.plays);
            if (! c.plays)
                EXPECT_TRUE (f.roll.hintSubtitle.contains ("Options > Audio/MIDI Settings"));
        }
    }
}
