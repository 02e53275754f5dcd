#pragma once
#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/** The navigator's rectangles as last painted, its cached pitch range and its cached map
    of notes (keyed by the sketch copy's change counter, the map size and range). */
struct NavigatorState
{
    juce::Rectangle<float> navigatorStripMapBounds, navigatorPopOutBounds;
    juce::Rectangle<float> navigatorStripBackBounds, navigatorStripForwardBounds;
    juce::Rectangle<float> navigatorDockBounds, navigatorMapBounds;
    juce::Rectangle<float> navigatorFloatBackBounds, navigatorFloatForwardBounds;
    juce::Rectangle<float> navigatorViewBox;
    int navigatorButtonHover = 0; ///< -1 back, 1 forward, 0 none

    int navigatorPitchLow = 0, navigatorPitchHigh = 127;
    std::int64_t navigatorRangeKey = -1;

    struct MapCache
    {
        juce::Image image;
        std::int64_t key = -1;
        int width = 0, height = 0, low = -1, high = -1, beats = 0;
        std::uint32_t accent = 0;
    };
    MapCache dockedMapCache, floatingMapCache;
};
