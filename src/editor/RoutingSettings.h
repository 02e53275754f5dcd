#pragma once
#include <juce_core/juce_core.h>

#include <functional>

class VeltrancioAudioProcessor;

/** The output routing, mode and bend ranges the MIDI settings dialog and the output-mode
    chooser change, and the one way they reach the processor. */
namespace vt::editor
{
struct RoutingValues
{
    bool midiOutputEnabled = true;
    bool internalAudioEnabled = true;
    int mpePitchBendRange = 48;
    int midiOutputMode = 0; ///< 0 MPE, 1 pitch wheel
    int monoBendRange = 12;
};

RoutingValues readRouting (const VeltrancioAudioProcessor&);

/** What a change of routing does beyond the processor's fields: configure the hosted
    instrument's MPE zone (15 member channels or 0) and reset the output engine. */
struct RoutingEffects
{
    std::function<void (int memberChannels)> configureHost;
    std::function<void()> resetEngine;
};
/** The processor's own effects: the hosted instrument and a reset request that the audio
    thread serves on its next block (the engine belongs to that thread). */
RoutingEffects processorRoutingEffects (VeltrancioAudioProcessor&);

enum class RoutingChange
{
    none,
    rangeOnly, ///< the engine was reset
    mode       ///< the hosted instrument was configured and the engine reset
};

/** Writes the values into the processor (atomic exchanges, in a fixed order); a changed
    output mode configures the hosted instrument and resets the engine, a changed range
    only resets the engine. */
RoutingChange applyRouting (VeltrancioAudioProcessor&, const RoutingValues&, const RoutingEffects&);

/** The saved default for an MPE range: the next of 12, 24, 48 and 96 at or above it. */
int settingsBendRangeFor (int mpeRange) noexcept;

/** A typed range: the leading integer (white space skipped, optional sign; no digits: 0),
    clamped to 1..96. */
int parseBendRangeText (const juce::String&);
} // namespace vt::editor
