#pragma once
#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** Transient texts and animations of the canvas. */
struct RollHintState
{
    juce::String hintTitle, hintSubtitle;
    bool hintVisible = false;
    float hintAlpha = 0.0f;
    float hintRise = 0.0f;
    juce::String linkStatusText;
    float linkStatusAlpha = 0.0f;
    juce::String canvasHoverHint, toolHoverHint;
    float helpOverlayPhase = 0.0f;
    bool scanWasRunning = false; ///< a scan (or its conversion to notes) ran at the last tick
    std::array<std::uint64_t, 2> heldInputMask {}; ///< keys held in the built-in synthesiser
    std::array<bool, 128> shownSoundingKeys {};     ///< keys lit for the notes under the playhead, as last served
    int instanceWatchTicks = 0;
    std::int64_t linkPushedChangeCount = -1;
};
